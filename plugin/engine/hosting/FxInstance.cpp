/*
 * Opens a bundle with dlopen, looks up its entry point and turns what the entry returns into a
 * module object. The constructor does all the loading, and afterwards `bundle` and `entry` are
 * either both set or both null. Module instances run code that lives in the bundle, so they must
 * be disposed before the FxInstance that made them is destroyed.
 */
#include "FxInstance.h"

#include "HostCallback.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace
{
const char* const bundleExtension = ".kpm";

bool hasBundleExtension(const std::string& path)
{
    const size_t length = std::strlen(bundleExtension);
    return path.size() > length && path.compare(path.size() - length, length, bundleExtension) == 0;
}

std::string typeNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Callers check the extension first; a shorter name would make the subtraction wrap.
    // "/a/Drive_01.kpm" gives "Drive_01".
    return file.substr(0, file.size() - std::strlen(bundleExtension));
}
} // namespace

FxInstance::FxInstance(const std::string& bundlePath)
    : path(bundlePath)
{
    if (!hasBundleExtension(path))
        return;

    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the bundles' equally named exports apart.
    bundle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (bundle == nullptr)
    {
        const char* why = dlerror();
        error = why != nullptr ? why : "the bundle did not load";
        return;
    }

    entry = reinterpret_cast<ModuleEntry>(dlsym(bundle, "getinterface"));
    if (entry == nullptr)
        entry = reinterpret_cast<ModuleEntry>(dlsym(bundle, "KTypeIF"));

    if (entry != nullptr)
    {
        name = typeNameOf(path);
        return;
    }

    error = "the bundle exports no entry point";
    // Null after closing, or the destructor would close the handle a second time.
    dlclose(bundle);
    bundle = nullptr;
}

FxInstance::~FxInstance()
{
    if (bundle != nullptr)
        dlclose(bundle);
}

K_TypeBase* FxInstance::create(FxInstance* fx, audioMasterCallback master)
{
    if (fx == nullptr || fx->entry == nullptr)
        return nullptr;
    if (master == nullptr)
        master = &audioMaster;

    try
    {
        K_TypeIF* handle = fx->entry(master);
        if (handle == nullptr)
            return nullptr;
        // Read before the handle is deleted, because the effect is reached through it.
        AEffect* effect = handle->effect;
        delete handle;
        if (effect == nullptr || effect->magic != kEffectMagic)
            return nullptr;
        // `object` is an untyped pointer to the AudioEffect base, so it goes back to that type
        // first and only then down to the module class.
        return static_cast<K_TypeBase*>(static_cast<AudioEffect*>(effect->object));
    }
    catch (...)
    {
        return nullptr;
    }
}

void FxInstance::dispose(K_TypeBase* module)
{
    if (module == nullptr)
        return;
    try
    {
        AEffect* effect = module->getAeffect();
        if (effect != nullptr && effect->magic == kEffectMagic)
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    catch (...)
    {
    }
}

void setupModule(K_TypeBase* module, int blockSize, double sampleRate, K_VstListner* listener)
{
    module->setBlockSize(blockSize);
    module->setSampleRate(static_cast<float>(sampleRate));
    module->setListner(listener);
}

int moduleParameterCount(K_TypeBase* module)
{
    const AEffect* effect = module != nullptr ? module->getAeffect() : nullptr;
    if (effect == nullptr)
        return 0;
    // A reported 40 becomes 32 and a negative count becomes 0.
    return std::clamp(static_cast<int>(effect->numParams), 0, maxModuleParameters);
}

bool readParameterProperties(K_TypeBase* module, int index, K_ParameterProperties& record)
{
    // Fields the module leaves alone then read as zero, not as remains of an earlier call.
    std::memset(&record, 0, sizeof(record));
    return module->getParameterProperties(index, &record.vst);
}
