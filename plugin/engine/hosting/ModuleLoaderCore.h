#pragma once

// Every bundle of one resources folder that has been tried, and instance
// creation by type name. The process-wide DspLoader runs one of these on its
// scan thread; tests and the bundle harness use it directly.

#include "FxInstance.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class ModuleLoaderCore
{
public:
    // master: the callback handed to modules (the engine's audioMaster when null).
    explicit ModuleLoaderCore(std::string resourcesFolder, audioMasterCallback master = nullptr);
    virtual ~ModuleLoaderCore();
    ModuleLoaderCore(const ModuleLoaderCore&) = delete;
    ModuleLoaderCore& operator=(const ModuleLoaderCore&) = delete;

    // A new module of the type (legacy keys translated), or null. Only a
    // plain type name whose bundle lies in the resources folder is loaded. A
    // bundle that failed stays in the list without a name, so each later
    // request tries it again.
    K_TypeBase* create(const std::string& typeName);

    // Loads one bundle, creates and disposes one instance of it (its first
    // instantiation happens here, off the audio thread) and appends it to
    // the list whether or not it loaded. Null for a name that is not a plain
    // type name with a bundle in the folder.
    FxInstance* initOne(const std::string& typeName);

    // Type names of the "*.kpm" entries directly in the folder, in listing
    // order.
    std::vector<std::string> listBundles() const;

    // Warms every bundle of the folder up, one at a time under the lock,
    // until shouldExit answers true.
    void scan(const std::function<bool()>& shouldExit);

    // True when the name is plain and "<name>.kpm" exists in the folder.
    bool hasBundle(const std::string& typeName) const;

    const std::string& getFolder() const { return folder; }
    // Bundles tried so far (loaded or not).
    size_t triedCount() const;

private:
    const std::string folder;
    const audioMasterCallback master;
    mutable std::recursive_mutex lock;
    std::vector<FxInstance*> loaded;
};
