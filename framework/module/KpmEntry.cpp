// The two exported entry points; compiled into every bundle.
#include "module/K_TypeBase.h"

#include <new>

K_TypeIF* kpmCreateInterface(audioMasterCallback audioMaster)
{
    if (audioMaster == nullptr)
        return nullptr;
    // This allocation sits outside the try block, so it must report failure as null rather than
    // throw.
    K_TypeIF* handle = new (std::nothrow) K_TypeIF;
    if (handle == nullptr)
        return nullptr;
    // Declared before the try so the catch block can delete it; still null if the factory itself
    // threw, which delete ignores.
    AudioEffect* object = nullptr;
    try
    {
        // No effect exists yet, hence the null first argument; an answer of 0 ends creation before
        // the factory runs.
        if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        {
            delete handle;
            return nullptr;
        }
        object = createPluginFilter(audioMaster);
        if (object == nullptr)
        {
            delete handle;
            return nullptr;
        }
        handle->effect = object->getAeffect();
        return handle;
    }
    catch (...)
    {
        // Nothing may unwind into the engine's C call.
        delete object;
        delete handle;
        return nullptr;
    }
}

extern "C" K_TypeIF* getinterface(audioMasterCallback audioMaster) { return kpmCreateInterface(audioMaster); }

extern "C" K_TypeIF* KTypeIF(audioMasterCallback audioMaster) { return kpmCreateInterface(audioMaster); }
