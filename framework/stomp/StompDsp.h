#pragma once

#include "dsp/Clipper.h"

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

// A gain or control value that moves linearly across one block from its
// value at the previous block to its target: sample i gets previous + i x
// step and the last sample reaches the target. A block of one sample keeps
// the previous value.
struct BlockRamp
{
    double target = 0.0;
    double previous = 0.0;
    double step = 0.0;

    void reset(double targetValue, double previousValue)
    {
        target = targetValue;
        previous = previousValue;
        step = 0.0;
    }
    void begin(int n) { step = (target - previous) * (n >= 2 ? 1.0 / (n - 1) : 0.0); }
    double at(int i) const { return previous + i * step; }
    void end() { previous = target; }
};

// Coefficients of the fifth-order IIR low-pass of the oversampling stages:
// a[0..4] the feedback coefficients a1..a5 (sign folded in, added), b[0..5]
// the feed-forward coefficients.
struct ResamplerSet
{
    double a[5];
    double b[6];
};

// The symmetric sets the models use: b0 = b5, b1 = b4, b2 = b3.
constexpr ResamplerSet resamplerSet(double a1, double a2, double a3, double a4, double a5, double b0, double b1,
                                    double b2)
{
    return ResamplerSet{{a1, a2, a3, a4, a5}, {b0, b1, b2, b2, b1, b0}};
}

// The set for a rate: one for an integer rate of exactly 48000, one for the rest.
inline const ResamplerSet& resamplerFor(int integerRate, const ResamplerSet& at48k, const ResamplerSet& other)
{
    return integerRate == 48000 ? at48k : other;
}

// One fifth-order filter in transposed direct form.
class Resampler
{
public:
    void setCoefficients(const ResamplerSet& set) { c = set; }
    void clear() { std::fill(s, s + 5, 0.0); }

    double process(double x)
    {
        const double y = c.b[0] * x + s[0];
        s[0] = c.b[1] * x + c.a[0] * y + s[1];
        s[1] = c.b[2] * x + c.a[1] * y + s[2];
        s[2] = c.b[3] * x + c.a[2] * y + s[3];
        s[3] = c.b[4] * x + c.a[3] * y + s[4];
        s[4] = c.b[5] * x + c.a[4] * y;
        return y;
    }

private:
    ResamplerSet c{};
    double s[5] = {};
};

// Runs a nonlinear stage at `Factor` times the rate: each input sample and
// Factor - 1 zeros pass the interpolation filter, the stage runs on every
// sub-sample, and the decimation filter's output for the first sub-sample is
// the result (the others only advance its state).
template <int Factor> class Oversampler
{
public:
    static constexpr int kFactor = Factor;

    void setCoefficients(const ResamplerSet& set)
    {
        up.setCoefficients(set);
        down.setCoefficients(set);
    }
    void clear()
    {
        up.clear();
        down.clear();
    }

    template <typename Stage> double process(double x, Stage&& stage)
    {
        const double result = down.process(stage(up.process(x)));
        for (int k = 1; k < Factor; ++k)
            down.process(stage(up.process(0.0)));
        return result;
    }

private:
    Resampler up;
    Resampler down;
};

// x limited to lo..hi.
inline double limit(double x, double lo, double hi) { return x > hi ? hi : (x < lo ? lo : x); }

// Fills a clip table from its entry formula: entry 1 + H + i is curve(i), the
// curve at x = i / H, and entry 1 + H - i is negativeScale x curve(i), for
// i = 0..H; then the guard. A model keeps its table in a ClipperCache keyed
// by its oversampling factor: built once, on the set-up path, and read-only
// after.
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
