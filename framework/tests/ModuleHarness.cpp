/*
 * Finds the bundles in the resources folder, opens one with dlopen, and drives the module object
 * its entry point hands back. Module::load looks up or opens the bundle and passes its entry point
 * to Module::create, which gives the module ScriptedHost::callback as its host. That callback has
 * no user pointer, so it finds its host through the file-wide currentHost, which ScriptedHost
 * objects set and restore as they come and go. A module needs setup() before blocks are processed,
 * and its destructor closes the effect before freeing the handle.
 */
#include "ModuleHarness.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <map>

namespace kpmtest
{
namespace
{
ScriptedHost* currentHost = nullptr;

// Serves requests that arrive while no test has a host of its own. The constructor makes the new
// object current, so it then sits below any host created later.
ScriptedHost& fallbackHost()
{
    // Never destroyed: modules may ask for the time while a test ends.
    static ScriptedHost* host = new ScriptedHost;
    return *host;
}
} // namespace

std::string resourcesDir()
{
    if (const char* dir = std::getenv("KPM_RESOURCES_DIR"))
        return dir;
#ifdef KPM_TEST_RESOURCES_DIR
    return KPM_TEST_RESOURCES_DIR;
#else
    return "resources";
#endif
}

std::string testResourcesDir() { return resourcesDir() + "/../test-resources"; }

std::vector<std::string> builtBundles()
{
    std::vector<std::string> types;
    if (DIR* dir = opendir(resourcesDir().c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            // A file named just ".kpm" is left out because the name must be longer than the
            // suffix. "Amp.kpm" has 7 characters, so the comparison starts at 3 and "Amp" is kept.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".kpm") == 0)
                types.push_back(name.substr(0, name.size() - 4));
        }
        closedir(dir);
    }
    // readdir gives entries in no fixed order, so sorting keeps the list the same from run to run.
    // A folder that can't be opened gives an empty list.
    std::sort(types.begin(), types.end());
    return types;
}

void SampleDigest::add(double v)
{
    std::uint64_t bits;
    // Hashing the bit pattern rather than the value makes 0.0 and -0.0 differ.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
    {
        // Shifting takes the lowest byte first whatever the machine's byte order. The xor must
        // come before the multiply, which wraps modulo 2^64; swapping them would change every
        // stored digest.
        h ^= (bits >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;
    }
}

ScriptedHost::ScriptedHost()
{
    timeInfo.sampleRate = sampleRate;
    timeInfo.tempo = 120.0;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    timeInfo.flags = 0x600;
    // Hosts nest like a stack: each remembers the one it replaces, so they must be destroyed in
    // reverse order of creation.
    previous = currentHost;
    currentHost = this;
}

ScriptedHost::~ScriptedHost()
{
    if (currentHost == this)
        currentHost = previous;
}

ScriptedHost* ScriptedHost::current() { return currentHost != nullptr ? currentHost : &fallbackHost(); }

VstIntPtr ScriptedHost::callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    ScriptedHost* host = current();
    // Logged before the hook runs, so requests answered by a test are in the list too.
    host->requests.push_back(opcode);
    VstIntPtr result = 0;
    // A hook that returns false has its result dropped, and the default answer below is used.
    if (host->hook && host->hook(opcode, index, value, ptr, opt, result))
        return result;
    switch (opcode)
    {
    case audioMasterVersion:
        return host->version;
    case audioMasterGetTime:
        // Refreshed on each request because a test may change sampleRate after construction. The
        // module receives a pointer into the host, valid only while that host lives.
        host->timeInfo.sampleRate = host->sampleRate;
        return reinterpret_cast<VstIntPtr>(&host->timeInfo);
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(host->sampleRate);
    case audioMasterGetBlockSize:
        return host->blockSize;
    default:
        return 0;
    }
}

Bundle::Bundle(const std::string& path)
{
    // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a test, and
    // RTLD_LOCAL keeps one bundle's symbols from resolving another's.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* why = dlerror();
        lastError = why != nullptr ? why : "dlopen failed";
        return;
    }
    // A missing symbol leaves its pointer null while isOpen() stays true; create() turns a null
    // entry into a null module.
    first = reinterpret_cast<EntryPoint>(dlsym(handle, "getinterface"));
    second = reinterpret_cast<EntryPoint>(dlsym(handle, "KTypeIF"));
}

Bundle::~Bundle()
{
    // Unloading can invalidate the entry points and the code of modules made from them, so those
    // modules must go first.
    if (handle != nullptr)
        dlclose(handle);
}

std::string Bundle::pathOf(const std::string& type) { return resourcesDir() + "/" + type + ".kpm"; }

// The vectors are declared before the pointer arrays, so their storage exists when data() is
// taken. Resizing a vector afterwards would leave its pointer stale.
StereoBlock::StereoBlock(int frames)
    : left(static_cast<size_t>(frames))
    , right(static_cast<size_t>(frames))
    , outLeft(static_cast<size_t>(frames))
    , outRight(static_cast<size_t>(frames))
    , in{left.data(), right.data()}
    , out{outLeft.data(), outRight.data()}
{
}

std::unique_ptr<Module> Module::create(EntryPoint entry)
{
    if (entry == nullptr)
        return nullptr;
    K_TypeIF* handle = entry(&ScriptedHost::callback);
    if (handle == nullptr)
        return nullptr;
    auto module = std::unique_ptr<Module>(new Module);
    module->handle = handle;
    module->effect = handle->effect;
    // An effect that is missing or has the wrong magic still gives a Module, with object left
    // null, so a test can inspect the handle. Callers must check object before using it.
    if (module->effect == nullptr || module->effect->magic != kEffectMagic)
        return module;
    // The void pointer holds an AudioEffect*, so it is cast back to that type first; the second
    // cast can then adjust the address for K_TypeBase.
    module->object = static_cast<K_TypeBase*>(static_cast<AudioEffect*>(module->effect->object));
    return module;
}

std::unique_ptr<Module> Module::load(const std::string& type)
{
    // Bundles stay open for the whole test program, as the engine keeps them.
    static std::map<std::string, std::unique_ptr<Bundle>> open;
    // A bundle that failed to open is remembered as well, so later calls return null without
    // trying again.
    auto& bundle = open[type];
    if (!bundle)
        bundle = std::make_unique<Bundle>(Bundle::pathOf(type));
    return bundle->isOpen() ? create(bundle->getinterface()) : nullptr;
}

std::unique_ptr<Module> Module::open(const std::string& type, int blockSize, float sampleRate)
{
    auto m = load(type);
    if (m && m->object)
        m->setup(blockSize, sampleRate);
    return m;
}

Module::~Module()
{
    if (object != nullptr)
    {
        // The listener is detached first so that closing can't call into one the test has already
        // destroyed. The object must not be used after effClose.
        object->setListner(nullptr);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    delete handle;
}

void Module::setup(int blockSize, float sampleRate, K_VstListner* listener)
{
    object->setBlockSize(blockSize);
    object->setSampleRate(sampleRate);
    object->setListner(listener);
    numParams = object->getAeffect()->numParams;
    // At most 32 parameters are recorded: a module reporting 40 gets numParams 32 and 32 property
    // records.
    if (numParams > 32)
        numParams = 32;
    properties.assign(static_cast<size_t>(numParams), K_ParameterProperties{});
    propertiesAnswers.assign(static_cast<size_t>(numParams), 0);
    for (int i = 0; i < numParams; ++i)
    {
        // Clears padding bytes too, so anything the module leaves unwritten reads as zero.
        std::memset(&properties[static_cast<size_t>(i)], 0, sizeof(K_ParameterProperties));
        propertiesAnswers[static_cast<size_t>(i)] =
            object->getParameterProperties(i, &properties[static_cast<size_t>(i)].vst) ? 1 : 0;
    }
}

void Module::process(double** in, double** out, int frames) { object->processDoubleReplacing(in, out, frames); }

void Module::process(StereoBlock& block, int frames) { object->processDoubleReplacing(block.in, block.out, frames); }

void Module::flush()
{
    // All eight inputs share one silent buffer, while each output has its own row so channels
    // don't overwrite each other.
    double silence[8] = {};
    double sink[8][8] = {};
    double* in[8];
    double* out[8];
    for (int i = 0; i < 8; ++i)
    {
        in[i] = silence;
        out[i] = sink[i];
    }
    const float value = object->getParameter(0);
    object->setParameter(0, 0.0f);
    object->processDoubleReplacing(in, out, 8);
    object->setParameter(0, value);
}

std::string Module::dispatchText(VstInt32 opcode, VstInt32 index, VstIntPtr value)
{
    // Starts zeroed, so an opcode that writes nothing gives an empty string. The module's text
    // must fit in 255 characters plus the terminator.
    char text[256] = {};
    effect->dispatcher(effect, opcode, index, value, text, 0.0f);
    return text;
}

std::string Module::paramName(int index) { return dispatchText(effGetParamName, index); }

std::string Module::paramLabel(int index) { return dispatchText(effGetParamLabel, index); }

std::string Module::paramDisplay(int index) { return dispatchText(effGetParamDisplay, index); }

// Formats the value passed in through the object itself, whereas paramDisplay asks the dispatcher
// about the parameter's current value.
std::string Module::displayOf(int index, float value)
{
    char text[256] = {};
    object->getParameterDisplayOf(index, value, text);
    return text;
}

} // namespace kpmtest
