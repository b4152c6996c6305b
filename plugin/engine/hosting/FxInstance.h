#pragma once

// Loading of module bundles ("<Type>.kpm" shared objects) and the life of the
// module instances they create. No JUCE here: the bundle test harness loads
// and sets up modules through the same code as the engine.

#include "module/K_TypeBase.h"

#include <string>

using ModuleEntry = K_TypeIF* (*)(audioMasterCallback);

// One bundle file that was tried. When it loaded and exports an entry point,
// `entry` is set and `name` is its type name (the file name without
// extension); otherwise both are empty and the bundle is not held.
class FxInstance
{
public:
    explicit FxInstance(const std::string& path);
    virtual ~FxInstance();
    FxInstance(const FxInstance&) = delete;
    FxInstance& operator=(const FxInstance&) = delete;

    // A new module instance through the bundle's entry point, or null. The
    // handle the entry returns is freed here; the module object lives until
    // dispose.
    static K_TypeBase* create(FxInstance* fx, audioMasterCallback master = nullptr);
    // Closes a module instance (which deletes it).
    static void dispose(K_TypeBase* module);

    ModuleEntry entry = nullptr;
    std::string name;
    std::string path;
    // dlopen's handle while the bundle is held.
    void* bundle = nullptr;
    // Why the bundle did not load (dlerror's text), empty when it did.
    std::string error;
};

// The engine's set-up of a new module, in this order: block size, sample
// rate, listener.
void setupModule(K_TypeBase* module, int blockSize, double sampleRate, K_VstListner* listener);

// The number of parameters the engine keeps for a module: at most 32.
int moduleParameterCount(K_TypeBase* module);
constexpr int maxModuleParameters = 32;

// Reads one parameter's properties into a zeroed 154-byte record; the
// module's answer is returned.
bool readParameterProperties(K_TypeBase* module, int index, K_ParameterProperties& record);
