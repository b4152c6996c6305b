#pragma once

#include "dsp/BlockRamp.h"
#include "dsp/Clipper.h"
#include "dsp/FifthOrderResampler.h"

#include <algorithm>

// Small building blocks of the stompbox models' signal chains.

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

    template <typename Stage> double process(double x, Stage&& stage)
    {
        const double result = down.process(stage(up.process(x)));
        for (int k = 1; k < Factor; ++k)
            down.process(stage(up.process(0.0)));
        return result;
    }

private:
    FifthOrderResampler up;
    FifthOrderResampler down;
};

// x limited to lo..hi.
inline double limit(double x, double lo, double hi) { return x > hi ? hi : (x < lo ? lo : x); }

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
