/*
 * Keeps a list of tried bundles and creates modules from it by type name. Both a request that
 * finds nothing in the list and the folder scan go through initOne, which appends to the list. One
 * mutex guards the list; it is recursive because create still holds it when it calls initOne.
 * Modules must be disposed before the loader is destroyed, since that closes their bundles.
 */
#include "ModuleLoaderCore.h"

#include "TypeNames.h"

#include <dirent.h>
#include <new>
#include <sys/stat.h>

namespace
{
const std::string bundleExtension = ".kpm";
}

ModuleLoaderCore::ModuleLoaderCore(std::string resourcesFolder, audioMasterCallback masterCallback)
    : folder(std::move(resourcesFolder))
    , master(masterCallback)
{
}

ModuleLoaderCore::~ModuleLoaderCore()
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        delete *it;
    loaded.clear();
}

bool ModuleLoaderCore::hasBundle(const std::string& typeName) const
{
    // Checked before the name becomes part of a path, so stat and dlopen see only names that stay
    // in the folder.
    if (!isPlainTypeName(typeName))
        return false;
    struct stat info;
    return ::stat((folder + "/" + typeName + bundleExtension).c_str(), &info) == 0;
}

FxInstance* ModuleLoaderCore::initOne(const std::string& typeName)
{
    if (!hasBundle(typeName))
        return nullptr;

    // Held through loading and warm-up: a create on another thread waits until this bundle is
    // done.
    const std::lock_guard<std::recursive_mutex> guard(lock);
    FxInstance* fx = nullptr;
    try
    {
        fx = new (std::nothrow) FxInstance(folder + "/" + typeName + bundleExtension);
    }
    catch (...)
    {
        fx = nullptr;
    }
    if (fx == nullptr)
        return nullptr;

    // A bundle that failed needs no special case: create gives null for it and dispose ignores
    // null.
    FxInstance::dispose(FxInstance::create(fx, master));
    loaded.push_back(fx);
    return fx;
}

K_TypeBase* ModuleLoaderCore::create(const std::string& typeName)
{
    const std::string key = TransferTypeName(typeName.c_str());

    const std::lock_guard<std::recursive_mutex> guard(lock);
    FxInstance* found = nullptr;
    // Failed entries have an empty name, so a real key passes over them and reaches initOne again.
    for (auto it = loaded.rbegin(); it != loaded.rend() && found == nullptr; ++it)
        if ((*it)->name == key)
            found = *it;

    if (found == nullptr)
        found = initOne(key);
    return found != nullptr ? FxInstance::create(found, master) : nullptr;
}

std::vector<std::string> ModuleLoaderCore::listBundles() const
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string file = entry->d_name;
        if (file.size() > bundleExtension.size() &&
            file.compare(file.size() - bundleExtension.size(), bundleExtension.size(), bundleExtension) == 0)
            names.push_back(file.substr(0, file.size() - bundleExtension.size()));
    }
    ::closedir(dir);
    return names;
}

void ModuleLoaderCore::scan(const std::function<bool()>& shouldExit)
{
    try
    {
        for (const auto& name : listBundles())
        {
            // Asked between bundles only, so a stop request takes effect once the bundle in
            // progress is finished.
            if (shouldExit && shouldExit())
                return;
            initOne(name);
        }
    }
    catch (...)
    {
        // A failure ends the scan; requests still load what they need.
    }
}

size_t ModuleLoaderCore::triedCount() const
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    return loaded.size();
}
