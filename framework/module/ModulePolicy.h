#pragma once

#include <cmath>

// The one robustness policy every module family follows at its boundary with
// the engine and the host. Family frames call these instead of carrying
// their own rules, so a bundle of any family reacts alike to hostile input.
namespace kpm
{
// Highest rate a module prepares for. Above it (and for 0, negatives, NaN
// and infinities) a module refuses the rate and stays silent: state sized
// from the rate would otherwise reach gigabytes or overflow an int.
constexpr double kMaxSampleRate = 768000.0;
constexpr double kMinSampleRate = 1000.0;

inline bool usableSampleRate(double rate) { return rate >= kMinSampleRate && rate <= kMaxSampleRate; }

// A stored parameter value: 0..1, NaN read as 0. Out-of-range values reach
// pow() and filter designs, and a NaN once in a filter's state stays there.
inline float storedParameter(float value) { return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f; }

// One input sample as the DSP sees it: a non-finite sample is silence, so a
// single bad sample cannot poison recursive state for good.
inline double inputSample(double x) { return std::isfinite(x) ? x : 0.0; }

// n input samples as the DSP sees them, copied into dst (which may be in).
inline void readInput(const double* in, double* dst, int n)
{
#pragma GCC unroll 4
    for (int i = 0; i < n; ++i)
        dst[i] = inputSample(in[i]);
}

// Runs a step at the C boundary: nothing may unwind into the host's call.
// Returns false when the step threw.
template <class Step> bool guardedStep(Step&& step) noexcept
{
    try
    {
        step();
        return true;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace kpm
