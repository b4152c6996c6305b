#pragma once

#include "module/CriticalSection.h"
#include "module/K_TypeBase.h"
#include "module/ModulePolicy.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

// One parameter of a module: what the host's name, label and display
// requests show, and its value in a fresh program.
struct ParamSpec
{
    const char* name;
    const char* label;
    float defaultValue;
    // Text for the host's display request; null shows the value as a number.
    void (*display)(float value, char* text);
};

// The number of rows of a parameter table. Programs and the live values hold
// 32 entries, so a larger table is refused: in a constant expression (every
// module's identity is one) the compiler rejects it.
struct ParamCount
{
    static constexpr int kMax = 32;
    constexpr ParamCount(int n)
        : value(n >= 0 && n <= kMax ? n : throw "a module has at most 32 parameters")
    {
    }
    constexpr operator int() const { return value; }
    int value;
};

// A module's identity and its parameter table.
struct ModuleInfo
{
    const char* name; // effect and product name
    VstInt32 uniqueId;
    int numInputs;
    int numOutputs;
    int numPrograms;
    const ParamSpec* params;
    ParamCount numParams;
};

// A value one thread writes and others read without the module's lock (the
// live parameter values, the meter levels a block publishes): a relaxed
// atomic float that reads and assigns like a plain one.
class SharedFloat
{
public:
    constexpr SharedFloat() = default;
    constexpr explicit SharedFloat(float v)
        : value(v)
    {
    }
    SharedFloat(const SharedFloat&) = delete;
    SharedFloat& operator=(const SharedFloat&) = delete;
    operator float() const { return value.load(std::memory_order_relaxed); }
    SharedFloat& operator=(float v)
    {
        value.store(v, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<float> value{0.0f};
};

// The identity of a module whose parameter table is `params`: the count is
// the table's length, and a table longer than the 32 values that programs
// and the live storage hold does not compile.
template <std::size_t N>
constexpr ModuleInfo makeModuleInfo(const char* name, VstInt32 uniqueId, int numInputs, int numOutputs,
                                    const ParamSpec (&params)[N], int numPrograms = 16)
{
    static_assert(N <= static_cast<std::size_t>(ParamCount::kMax), "a module has at most 32 parameters");
    return ModuleInfo{name, uniqueId, numInputs, numOutputs, numPrograms, params, static_cast<int>(N)};
}

// The identity of a module without parameters or programs.
constexpr ModuleInfo makeModuleInfo(const char* name, VstInt32 uniqueId, int numInputs, int numOutputs)
{
    return ModuleInfo{name, uniqueId, numInputs, numOutputs, 0, nullptr, 0};
}

constexpr VstInt32 kpmFourCC(const char (&id)[5])
{
    return static_cast<VstInt32>((static_cast<unsigned>(static_cast<unsigned char>(id[0])) << 24) |
                                 (static_cast<unsigned>(static_cast<unsigned char>(id[1])) << 16) |
                                 (static_cast<unsigned>(static_cast<unsigned char>(id[2])) << 8) |
                                 static_cast<unsigned>(static_cast<unsigned char>(id[3])));
}

// How a parameter offers itself in a properties record its module marks.
enum class ParamProps
{
    Switch,   // flags 1
    Float,    // flags 4, with the parameter's step
    Selector, // flags 2, 0 .. positions - 1
    None      // no record: the call answers 0 with the record cleared
};

// The plumbing every module shares: programs, parameter storage under the
// module's lock, names and identity, and the robustness policy at the
// boundary (ModulePolicy.h): stored values are kept in 0..1 with NaN read as
// 0, texts are copied with their terminator only, unusable rates are refused
// and nothing thrown while preparing a rate reaches the host. A module
// derives from it, calls initPrograms() at the end of its constructor and
// reacts to parameter changes in onParameter.
class K_ModuleFrame : public K_TypeBase
{
public:
    static constexpr int kMaxParams = 32;
    static constexpr int kMaxPrograms = 16;
    static constexpr int kProgramNameSize = 24;
    // Longest parameter name or label handed out. Some names ("LevelMeter")
    // exceed VST's nominal 8 characters; the engine and common hosts pass
    // buffers far larger than that.
    static constexpr int kNameSize = 23;

    explicit K_ModuleFrame(audioMasterCallback audioMaster, const ModuleInfo& info);
    ~K_ModuleFrame() override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;

    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;

    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return 1000; }
    VstPlugCategory getPlugCategory() override { return kPlugCategEffect; }

    static constexpr const char* kVendor = "OVIX";

protected:
    struct ProgramRecord
    {
        float values[kMaxParams];
        char name[kProgramNameSize];
    };

    // Fills every program with the table's defaults and applies program 0.
    void initPrograms();
    // Called under the lock after a parameter value was stored.
    virtual void onParameter(VstInt32, float) {}
    bool hasParam(VstInt32 index) const { return index >= 0 && index < info.numParams; }
    // Clears the record behind p and fills it as `props` says (positions for
    // a selector, step for a float), with the parameter's label and the
    // module's mark; false with the record cleared for ParamProps::None.
    bool fillMarkedProperties(VstInt32 index, VstParameterProperties* p, ParamProps props, int positions, float step);

    // What a rate request led to.
    enum class RateChange
    {
        same,     // equal to the rate prepared for: nothing changed
        refused,  // unusable (ModulePolicy.h): the module is silent until a usable one
        failed,   // preparing threw: the module is silent until the next rate
        prepared, // prepared for the new rate
    };

    // The rate policy of every frame. A usable rate other than the one
    // prepared for runs prepare(rate) outside the audio lock while the
    // module is marked not ready (so blocks in the meantime are silent and
    // touch nothing prepare builds), then marks it ready under the lock.
    // Set-up calls (rate and block size) are serialised among themselves.
    template <class Prepare> RateChange changeSampleRate(float fs, Prepare&& prepare);
    // Runs a set-up step (the caller holds setupMutex) outside the audio lock
    // while blocks stay silent; the module is ready afterwards when it was
    // before and the step did not throw. Returns whether the step succeeded.
    template <class Step> bool rebuildOutsideLock(Step&& step);
    // True when a rate has been prepared; read under the lock in a block.
    bool isReady() const { return ready; }
    // Under the lock, from a block whose processing failed: silent until the
    // next rate request prepares again (whatever its value).
    void dropPreparedRate()
    {
        ready = false;
        rate.store(-1.0, std::memory_order_relaxed);
    }
    // The rate prepared for, -1 when none (readable from any thread).
    double preparedRate() const { return rate.load(std::memory_order_relaxed); }
    // Serialises the set-up calls (rate, block size) without blocking the audio thread.
    std::mutex setupMutex;

    // Zeroes `channels` output buffers for n frames (nothing for n <= 0):
    // the block of a module that is not ready.
    static void silence(double** out, int channels, VstInt32 n);

    const ModuleInfo& info;
    CriticalSection lock;
    SharedFloat values[kMaxParams];
    ProgramRecord programs[kMaxPrograms] = {};

private:
    bool ready = false;
    std::atomic<double> rate{-1.0};
};

template <class Prepare> K_ModuleFrame::RateChange K_ModuleFrame::changeSampleRate(float fs, Prepare&& prepare)
{
    const double newRate = fs;
    std::lock_guard<std::mutex> setup(setupMutex);
    if (newRate == preparedRate())
        return RateChange::same;
    {
        ScopedCriticalSection guard(lock);
        ready = false;
        rate.store(-1.0, std::memory_order_relaxed);
    }
    if (!kpm::usableSampleRate(newRate))
        return RateChange::refused;
    if (!kpm::guardedStep([&] { prepare(newRate); }))
        return RateChange::failed;
    ScopedCriticalSection guard(lock);
    AudioEffectX::setSampleRate(fs);
    rate.store(newRate, std::memory_order_relaxed);
    ready = true;
    return RateChange::prepared;
}

template <class Step> bool K_ModuleFrame::rebuildOutsideLock(Step&& step)
{
    bool wasReady = false;
    {
        ScopedCriticalSection guard(lock);
        wasReady = ready;
        ready = false;
    }
    const bool done = kpm::guardedStep(step);
    ScopedCriticalSection guard(lock);
    ready = wasReady && done;
    if (!ready)
        rate.store(-1.0, std::memory_order_relaxed);
    return done;
}
