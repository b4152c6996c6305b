#pragma once

// Drives any bundle, whatever its jacks, the way the engine does: the rows of
// the conformance table every family joins (ModuleConformanceTest.cpp and
// ModuleThreadTest.cpp) are written once against this rig.

#include "ModuleHarness.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kpmtest
{
// The bundles that joined the table: every family lists its own (one line
// in its CMakeLists.txt) and the build passes them here comma-separated.
inline std::vector<std::string> bundleList(const char* listed)
{
    std::vector<std::string> types;
    std::stringstream list(listed);
    std::string type;
    while (std::getline(list, type, ','))
        if (!type.empty())
            types.push_back(type);
    return types;
}

inline std::vector<std::string> conformanceBundles() { return bundleList(KPM_CONFORMANCE_BUNDLES); }

// Samples per channel of each output, block after block.
using Channels = std::vector<std::vector<double>>;

class Rig
{
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kCapacity = 4096;
    // What an output holds before a block; a channel still all kUntouched
    // afterwards was not written.
    static constexpr double kUntouched = 1.0;

    // Loads the bundle; with a rate, sets it up as the engine does.
    explicit Rig(const std::string& type, float rate = 44100.0f, int blockSize = 256)
        : module(Module::load(type))
    {
        if (!module || module->object == nullptr)
            return;
        ins = std::clamp(static_cast<int>(module->effect->numInputs), 0, kMaxChannels);
        outs = std::clamp(static_cast<int>(module->effect->numOutputs), 0, kMaxChannels);
        for (int c = 0; c < kMaxChannels; ++c)
        {
            inBuffer[c].assign(kCapacity, 0.0);
            outBuffer[c].assign(kCapacity, 0.0);
            in[c] = inBuffer[c].data();
            out[c] = outBuffer[c].data();
        }
        if (rate > 0.0f)
        {
            module->setup(blockSize, rate);
            fs = rate;
        }
    }

    bool ok() const { return module && module->object != nullptr; }
    K_TypeBase& object() const { return *module->object; }
    int numParams() const { return module->effect->numParams; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return module->effect->dispatcher(module->effect, opcode, index, value, ptr, opt);
    }
    // Through the C dispatcher, as a host sets it: nothing may escape it.
    void setRate(float rate)
    {
        dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        // The signal follows a rate a module can run at; at any other the
        // blocks keep the previous rate's length.
        if (rate >= 1000.0f && rate <= 768000.0f)
            fs = rate;
    }

    // The test signal on input channel c at sample t (counted from the rig's
    // first block): a few partials per channel, different on each.
    double signal(int c, long t) const
    {
        const double time = static_cast<double>(t) / fs;
        const double kTwoPi = 6.283185307179586;
        return (0.3 - 0.03 * c) * std::sin(kTwoPi * (220.0 + 55.0 * c) * time) +
               0.1 * std::sin(kTwoPi * 1500.0 * time + c);
    }

    // One block of n frames (n <= kCapacity) of the test signal, or of
    // silence; `poison` may rewrite the inputs first. Returns the outputs.
    template <class Poison> Channels block(int n, bool silent, Poison&& poison)
    {
        for (int c = 0; c < kMaxChannels; ++c)
        {
            for (int i = 0; i < n; ++i)
                inBuffer[c][static_cast<size_t>(i)] = silent || c >= ins ? 0.0 : signal(c, clock + i);
            std::fill(outBuffer[c].begin(), outBuffer[c].begin() + n, kUntouched);
        }
        poison(in, n);
        module->process(in, out, n);
        clock += n;
        Channels result(static_cast<size_t>(outs));
        for (int c = 0; c < outs; ++c)
            result[static_cast<size_t>(c)].assign(outBuffer[c].begin(), outBuffer[c].begin() + n);
        return result;
    }
    Channels block(int n, bool silent = false)
    {
        return block(n, silent, [](double**, int) {});
    }

    // `seconds` of signal (or silence) in blocks of `blockSize`.
    Channels run(double seconds, bool silent = false, int blockSize = 256)
    {
        Channels all(static_cast<size_t>(outs));
        long left = std::lround(seconds * fs);
        while (left > 0)
        {
            const int n = static_cast<int>(std::min<long>(left, blockSize));
            append(all, block(n, silent));
            left -= n;
        }
        return all;
    }

    static void append(Channels& all, const Channels& more)
    {
        for (size_t c = 0; c < more.size(); ++c)
            all[c].insert(all[c].end(), more[c].begin(), more[c].end());
    }

    std::unique_ptr<Module> module;
    int ins = 0;
    int outs = 0;
    double fs = 44100.0;
    long clock = 0;
    std::vector<double> inBuffer[kMaxChannels];
    std::vector<double> outBuffer[kMaxChannels];
    double* in[kMaxChannels] = {};
    double* out[kMaxChannels] = {};
};

// Root mean square of the last `count` samples.
inline double tailRms(const std::vector<double>& x, size_t count)
{
    count = std::min(count, x.size());
    double sum = 0.0;
    for (size_t i = x.size() - count; i < x.size(); ++i)
        sum += x[i] * x[i];
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

inline double tailPeak(const std::vector<double>& x, size_t count)
{
    count = std::min(count, x.size());
    double peak = 0.0;
    for (size_t i = x.size() - count; i < x.size(); ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

// Index of the first non-finite sample of any channel, or -1.
inline long firstNonFinite(const Channels& all)
{
    for (const auto& channel : all)
        for (size_t i = 0; i < channel.size(); ++i)
            if (!std::isfinite(channel[i]))
                return static_cast<long>(i);
    return -1;
}
} // namespace kpmtest
