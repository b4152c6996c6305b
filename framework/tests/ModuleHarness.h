#pragma once

// Loads module bundles the way the engine does and drives them in tests.

#include "module/K_TypeBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kpmtest
{

// The folder of built bundles (KPM_RESOURCES_DIR, else the build's).
std::string resourcesDir();
// The folder of the harness's own fixture bundles.
std::string testResourcesDir();
// The types of the bundles in resourcesDir(), sorted.
std::vector<std::string> builtBundles();

// A 64-bit FNV-1a hash of the bytes of every value added, in order: equal
// only where every sample is equal bit for bit.
struct SampleDigest
{
    std::uint64_t h = 1469598103934665603ull;
    void add(double v);
};

// Answers the module's host requests like the engine's callback; a test can
// change any answer. Only one host is current at a time (the callback is a
// plain C function and the entry point asks it before any object exists).
class ScriptedHost
{
public:
    ScriptedHost();
    ~ScriptedHost();

    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    VstIntPtr version = 0x2400;
    double sampleRate = 44100.0;
    VstIntPtr blockSize = 512;
    VstTimeInfo timeInfo{};
    // When set, asked first; return true and fill `result` to answer.
    std::function<bool(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt, VstIntPtr& result)> hook;
    std::vector<VstInt32> requests;

    static ScriptedHost* current();

private:
    ScriptedHost* previous = nullptr;
};

using EntryPoint = K_TypeIF* (*)(audioMasterCallback);

// One opened bundle file; closed when the object goes.
class Bundle
{
public:
    explicit Bundle(const std::string& path);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    static std::string pathOf(const std::string& type);
    bool isOpen() const { return handle != nullptr; }
    EntryPoint getinterface() const { return first; }
    EntryPoint ktypeif() const { return second; }
    const std::string& error() const { return lastError; }

private:
    void* handle = nullptr;
    EntryPoint first = nullptr;
    EntryPoint second = nullptr;
    std::string lastError;
};

// Two stereo double buffers of a fixed length for blocks.
struct StereoBlock
{
    explicit StereoBlock(int frames);
    std::vector<double> left, right, outLeft, outRight;
    double* in[2];
    double* out[2];
};

// One live module object as the engine holds it.
class Module
{
public:
    // Calls the entry point; null when the bundle answered null.
    static std::unique_ptr<Module> create(EntryPoint entry);
    // Opens "<type>.kpm" from the resources folder (kept open for the
    // process) and creates a module through getinterface.
    static std::unique_ptr<Module> load(const std::string& type);
    // load(), then setup() at this block size and rate where the bundle
    // made an object.
    static std::unique_ptr<Module> open(const std::string& type, int blockSize = 512, float sampleRate = 44100.0f);
    ~Module();

    // The engine's set-up order: block size, sample rate, listener, the
    // parameter count, then each parameter's properties record.
    void setup(int blockSize, float sampleRate, K_VstListner* listener = nullptr);

    void process(double** in, double** out, int frames);
    // Runs `frames` of the block through the module.
    void process(StereoBlock& block, int frames);
    // The engine's flush: parameter 0 to 0, one silent block of 8, restored.
    void flush();

    std::string paramName(int index);
    std::string paramLabel(int index);
    std::string paramDisplay(int index);
    std::string displayOf(int index, float value);
    std::string dispatchText(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0);

    K_TypeBase* object = nullptr;
    AEffect* effect = nullptr;
    K_TypeIF* handle = nullptr;
    int numParams = 0;
    std::vector<K_ParameterProperties> properties;
    std::vector<int> propertiesAnswers;
};

} // namespace kpmtest
