#pragma once

#include "dsp/BlockRamp.h"
#include "dsp/Clipper.h"
#include "dsp/FifthOrderResampler.h"

#include <algorithm>
#include <emmintrin.h>

// Small building blocks of the stompbox models' signal chains.

// The length of the chunks a model runs its filters over, one stage at a
// time (a buffer of this many samples fits on the audio thread's stack).
constexpr int kStompChunk = 64;

// The value a knob had at the previous block; -1 after a rate change, so the
// first block applies every knob.
struct KnobMemory
{
    float last = -1.0f;

    bool changed(float value) const { return value != last; }
    void store(float value) { last = value; }
    void reset() { last = -1.0f; }
};

// The symmetric sets the models use: b0 = b5, b1 = b4, b2 = b3.
constexpr ResamplerCoefficients resamplerSet(double a1, double a2, double a3, double a4, double a5, double b0,
                                             double b1, double b2)
{
    return ResamplerCoefficients::symmetric(a1, a2, a3, a4, a5, b0, b1, b2);
}

// The set for a rate: one for an integer rate of exactly 48000, one for the rest.
inline const ResamplerCoefficients& resamplerFor(int integerRate, const ResamplerCoefficients& at48k,
                                                 const ResamplerCoefficients& other)
{
    return integerRate == 48000 ? at48k : other;
}

// Runs a nonlinear stage at `Factor` times the rate: each input sample and
// Factor - 1 zeros pass the interpolation filter, the stage runs on every
// sub-sample, and the decimation filter's output for the first sub-sample is
// the result (the others only advance its state).
template <int Factor> class Oversampler
{
public:
    static constexpr int kFactor = Factor;

    void setCoefficients(const ResamplerCoefficients& set)
    {
        up.setCoefficients(set);
        down.setCoefficients(set);
    }
    void clear()
    {
        up.reset();
        down.reset();
    }

    // The inserted zeros skip the interpolation filter's products by zero:
    // they add only zeros, which leaves every nonzero value as it was (at
    // most the sign of an exactly zero sub-sample can differ, and the
    // shapers read both zeros alike). Both filters keep their state in
    // registers over the sub-samples.
    template <typename Stage> double process(double x, Stage&& stage)
    {
        double sub[Factor];
        up.raise(x, sub, Factor);
        for (int k = 0; k < Factor; ++k)
            sub[k] = stage(sub[k]);
        return down.lower(sub, Factor);
    }

    // process() for count consecutive samples (at most kStompChunk) in
    // place, for a stage that has no per-sample inputs of its own: it is given
    // the whole run of count x Factor sub-samples at once, in order.
    template <typename RunStage> void processEach(double* x, int count, RunStage&& runStage)
    {
        double sub[kStompChunk * Factor];
        up.raiseEach(x, count, Factor, sub);
        runStage(sub, count * Factor);
        down.lowerEach(sub, count, Factor, x);
    }

private:
    FifthOrderResampler up;
    FifthOrderResampler down;
};

// x limited to lo..hi.
inline double limit(double x, double lo, double hi) { return x > hi ? hi : (x < lo ? lo : x); }

// limit() as packed min and max (lo <= hi): max(lo, x) answers x for NaN as
// the comparisons do, and min(hi, that) is hi exactly when x > hi.
inline __m128d limitPair(__m128d x, __m128d lo, __m128d hi) { return _mm_min_pd(hi, _mm_max_pd(lo, x)); }

// x[r] = limit(x[r], lo, hi) * gain for count values, two at a time.
inline void limitScaleEach(double* x, int count, double lo, double hi, double gain)
{
    const __m128d vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi), g = _mm_set1_pd(gain);
    int r = 0;
#pragma GCC unroll 4
    for (; r + 2 <= count; r += 2)
        _mm_storeu_pd(x + r, _mm_mul_pd(limitPair(_mm_loadu_pd(x + r), vlo, vhi), g));
    for (; r < count; ++r)
        x[r] = limit(x[r], lo, hi) * gain;
}

// The same for groups of Group values (an even count) with one gain per
// group: x[j * Group + r] = limit(x[j * Group + r], lo, hi) * gain[j].
template <int Group> void limitScaleGroups(double* x, int groups, double lo, double hi, const double* gain)
{
    static_assert(Group % 2 == 0, "groups of whole pairs");
    const __m128d vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi);
    for (int j = 0; j < groups; ++j, x += Group)
    {
        const __m128d g = _mm_set1_pd(gain[j]);
        for (int r = 0; r < Group; r += 2)
            _mm_storeu_pd(x + r, _mm_mul_pd(limitPair(_mm_loadu_pd(x + r), vlo, vhi), g));
    }
}

// x[j * Group + r] = x[j * Group + r] * gain[j] for groups of Group values
// (an even count), two at a time.
template <int Group> void scaleGroups(double* x, int groups, const double* gain)
{
    static_assert(Group % 2 == 0, "groups of whole pairs");
    for (int j = 0; j < groups; ++j, x += Group)
    {
        const __m128d g = _mm_set1_pd(gain[j]);
        for (int r = 0; r < Group; r += 2)
            _mm_storeu_pd(x + r, _mm_mul_pd(_mm_loadu_pd(x + r), g));
    }
}

// Fills a clip table from its entry formula: entry 1 + H + i is curve(i), the
// curve at x = i / H, and entry 1 + H - i is negativeScale x curve(i), for
// i = 0..H; then the guard. Models ask clipTableOf for their table.
template <typename Curve> void fillClipTable(Clipper& t, Curve curve, double negativeScale, double guard)
{
    const int h = Clipper::kHalfSize;
    for (int i = 0; i <= h; ++i)
    {
        const double y = curve(i);
        t.table[1 + h - i] = negativeScale * y;
        t.table[1 + h + i] = y;
    }
    t.table[Clipper::kGuard] = guard;
}

// A drive's clip table for its entry formula Curve: the positive side is
// Curve(i), the negative side negativeScale x Curve(i), the guard
// Curve(guardIndex). One table per key (the oversampling factor), built on
// the first request, on the set-up path, and shared read-only by every
// instance of the model afterwards.
template <double (*Curve)(int)>
const Clipper* clipTableOf(double key, double negativeScale = -1.0, int guardIndex = Clipper::kHalfSize)
{
    static ClipperCache cache;
    return cache.get(key, [=](Clipper& t) { fillClipTable(t, Curve, negativeScale, Curve(guardIndex)); });
}
