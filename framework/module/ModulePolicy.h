#pragma once

#include <cmath>
#include <emmintrin.h>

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

// n input samples as the DSP sees them, copied into dst (which is in or
// apart from it). Every frame runs this on every block, and a non-finite
// sample is rare: the samples are copied as they are while x * 0 is summed
// (+-0 for every finite x, NaN for an infinity or NaN, and a NaN stays in
// any sum), and only a block whose sum is not zero is checked sample by
// sample.
inline void readInput(const double* in, double* dst, int n)
{
    const __m128d zero = _mm_setzero_pd();
    __m128d sum[4] = {zero, zero, zero, zero};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 4; ++k)
        {
            const __m128d x = _mm_loadu_pd(in + i + 2 * k);
            _mm_storeu_pd(dst + i + 2 * k, x);
            sum[k] = _mm_add_pd(sum[k], _mm_mul_pd(x, zero));
        }
    double rest = 0.0;
    for (; i < n; ++i)
    {
        const double x = in[i];
        dst[i] = x;
        rest += x * 0.0;
    }
    const __m128d all = _mm_add_pd(_mm_add_pd(sum[0], sum[1]), _mm_add_pd(sum[2], sum[3]));
    if (_mm_cvtsd_f64(all) + _mm_cvtsd_f64(_mm_unpackhi_pd(all, all)) + rest == 0.0)
        return;
    for (int j = 0; j < n; ++j)
        dst[j] = inputSample(dst[j]);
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
