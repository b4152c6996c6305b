#pragma once

// The parts the pitch shifters share: the pair of read taps that sweep a
// window of a delay line and jump back while silent, the quarter-sine
// window of their crossfade, the Tone curves and the helpers that turn
// cents into a reading speed.

#include "dsp/BlockRamp.h"
#include "fx/SweptLine.h"
#include "fx/ToneStage.h"
#include "module/ModulePolicy.h"
#include "module/edit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kpm::pitch
{
constexpr double kCentsToOctaves = 1.0 / 1200.0;

inline double ratioOf(double cents) { return std::pow(2.0, cents * kCentsToOctaves); }

// The sweep rate that moves a tap by one window per LFO period.
inline double sweepRate(double ratio, double fs, double windowInverse)
{
    return std::fabs(1.0 - ratio) * fs * windowInverse;
}

// True when a shift from `last` to `now` crosses zero (0 on either side
// crosses nothing): the taps then sweep the other way.
inline bool crossesZero(double last, double now) { return (last > 0.0 && now < 0.0) || (last < 0.0 && now > 0.0); }

inline void toggleDirection(uint8_t& descending) { descending = descending == 1 ? 0 : 1; }

// A polynomial close to sin(pi u / 2) on 0..1.
inline double windowGain(double u)
{
    const double u2 = u * u;
    return u * (1.570791011 + u2 * (-0.6458928493 + u2 * (0.0794343442 + u2 * -0.004333095)));
}

// Two read taps on one line. A tap restarts at `resetDelay` where its
// crossfade gain is 0 (p = 0 for the first, p = 1 for the second) and then
// moves by 1 - ratio samples per sample, never below minDelay. Every delay
// is held inside the line: a rate that glides inside a long block could
// otherwise carry a tap past the oldest sample.
struct TapPair
{
    kpm::fx::SweptLine line;
    double tap1 = 0.0;
    double tap2 = 0.0;
    double minDelay = 0.0;

    void prepare(int length) { line.prepare(length); }
    double longest() const { return static_cast<double>(line.length() - 2); }

    // The taps in locals over a block, the restart delay and the limits
    // worked out once: the line's stores could alias the members.
    struct Run
    {
        Run(TapPair& pair, double resetDelay)
            : line(pair.line)
            , tap1(pair.tap1)
            , tap2(pair.tap2)
            , low(pair.minDelay)
            , high(pair.longest())
            , reset(std::min(resetDelay, high))
        {
        }
        // One sample: restarts, write x, read both taps into s1 and s2, move.
        void step(double x, double p, double ratio, double& s1, double& s2)
        {
            if (p == 0.0)
                tap1 = reset;
            if (1.0 - p == 0.0)
                tap2 = reset;
            line.write(x);
            s1 = line.read(tap1);
            s2 = line.read(tap2);
            move(tap1, ratio);
            move(tap2, ratio);
            line.advance();
        }
        void setReset(double resetDelay) { reset = std::min(resetDelay, high); }
        void store(TapPair& pair) const
        {
            pair.tap1 = tap1;
            pair.tap2 = tap2;
        }

    private:
        void move(double& d, double ratio) const
        {
            const double next = d + 1.0 - ratio;
            if (next >= low)
                d = std::min(next, high);
        }

        kpm::fx::SweptLine& line;
        double tap1;
        double tap2;
        const double low;
        const double high;
        double reset;
    };
};

// The controls of a chunk of samples worked out ahead of the signal (they
// do not depend on it), as runs over which they hold: the signal's loop
// then takes them as constants of each run.
struct HeldRuns
{
    static constexpr int kChunk = 64;

    struct Values
    {
        double ratio;
        double resetDelay;
        double direct;
        double effect;

        bool operator==(const Values& o) const
        {
            return ratio == o.ratio && resetDelay == o.resetDelay && direct == o.direct && effect == o.effect;
        }
    };
    struct Run
    {
        int from;
        Values values;
    };
    Run runs[kChunk + 1];
    int count = 0;

    void begin(const Values& v)
    {
        count = 0;
        mark(0, v);
    }
    // v holds from sample k of the chunk on.
    void mark(int k, const Values& v)
    {
        if (count > 0 && runs[count - 1].from == k)
            --count;
        runs[count++] = Run{k, v};
    }
    // mark where v differs from the values that hold.
    void follow(int k, const Values& v)
    {
        if (!(v == runs[count - 1].values))
            mark(k, v);
    }
    // Closes the last run at the chunk's end m.
    void end(int m) { runs[count].from = m; }

    // Each sample of the chunk that starts at sample c of the block through
    // the taps, on the values that hold for it: f(i, p, s1, s2, values) for
    // sample i = c + k of the input, sweep[k] = p and the taps' reads.
    template <typename F> void runTaps(TapPair::Run& taps, const double* in, const double* sweep, int c, F&& f) const
    {
        for (int r = 0; r < count; ++r)
        {
            const Values v = runs[r].values;
            taps.setReset(v.resetDelay);
            for (int k = runs[r].from; k < runs[r + 1].from; ++k)
            {
                const int i = c + k;
                const double p = sweep[k];
                double s1 = 0.0, s2 = 0.0;
                taps.step(in[i], p, v.ratio, s1, s2);
                f(i, p, s1, s2, v);
            }
        }
    }
};

// The pitch shifters' Tone curves: limits that depend on the rate.
struct ToneCurves
{
    edit<double> lowPole{0, 0.998, 0.749, 1.0f, 0.0f, 0.0f, 3.0f};
    edit<double> highPole{2, 0.0, 0.965, 2.5f, 0.5f, 0.0f, 0.0f};
    edit<double> lowMix{0, 0.8, 0.45, -8.0f, 0.35f, 1.0f, 3.0f};
    edit<double> highMix{0, 6.0, 0.0, 1.0f, 0.0f, 0.0f, 4.0f};

    void prepare(int integerRate)
    {
        const bool at48k = integerRate == 48000;
        lowPole.valueAt0 = at48k ? 0.767 : 0.749;
        highPole.valueAt0 = at48k ? 0.968 : 0.965;
    }
    // New targets of the stage for a Tone value (limited to 0..1).
    void apply(ToneStage& tone, float value) const
    {
        const float x = std::clamp(value, 0.0f, 1.0f);
        tone.lowPole.target = lowPole.editProcessing(x);
        tone.highPole.target = highPole.editProcessing(x);
        tone.lowMix.target = lowMix.editProcessing(x);
        tone.highMix.target = highMix.editProcessing(x);
    }
};

// The Tone stage and the Balance of the input and the shifted sound of the
// full shifters; both glide over a block (begin, then end after it).
struct ToneBalance
{
    ToneCurves toneCurves;
    edit<double> dryCurve{0, 1.0, 0.0, -1.0f, 0.0f, 1.0f, 2.0f};
    edit<double> wetCurve{0, 1.0, 0.0, -1.0f, 1.0f, 1.0f, 2.0f};
    BlockRamp dryGain;
    BlockRamp wetGain;
    ToneStage tone;

    void prepare(int integerRate)
    {
        toneCurves.prepare(integerRate);
        dryGain.reset(0.0, 0.0);
        wetGain.reset(0.0, 0.0);
        tone.reset();
    }
    void setTone(float value) { toneCurves.apply(tone, value); }
    void setBalance(float value)
    {
        dryGain.target = dryCurve.editProcessing(kpm::storedParameter(value));
        wetGain.target = wetCurve.editProcessing(kpm::storedParameter(value));
    }
    void begin(int n)
    {
        dryGain.begin(n);
        wetGain.begin(n);
        tone.begin(n);
    }
    // Sample i of the input x and the shifted sound after the Tone stage.
    double balance(double x, double shifted, int i) const { return dryGain.at(i) * x + wetGain.at(i) * shifted; }
    void end()
    {
        dryGain.end();
        wetGain.end();
        tone.end();
    }
};

// Semitones of a Shift value: +24 at exactly 1.0, else -12 .. +12.
inline int shiftSemitones(float value) { return value == 1.0f ? 24 : static_cast<int>(value * 25.0) - 12; }
// The window of the monophonic shifters: a whole multiple of the played
// note's period near the previous window (about 25 ms), so the taps' jumps
// fall on whole periods.
struct PeriodWindow
{
    static constexpr double kSpan = 0.025; // seconds

    int window = 1;
    int defaultWindow = 1;
    int windowLimit = 1;
    int lastWindow = 1;
    int lastPeriod = 0;
    double maxPeriod = 1.0;

    void prepare(double fs)
    {
        window = static_cast<int>(fs * kSpan);
        maxPeriod = fs * kSpan;
        defaultWindow = lastWindow = static_cast<int>(maxPeriod);
        windowLimit = static_cast<int>((kSpan + 0.0001666666666) * fs);
        lastPeriod = 0;
    }

    // A period estimate (samples; 0 while the detector knows none). Returns
    // true when it chose a window. With `fractional` the nearness test uses
    // the estimate itself, else its whole part. An estimate below 2 samples
    // is no usable period: its multiples would make a window of 0.
    bool adapt(float estimate, bool fractional)
    {
        if (!(estimate >= 2.0f) || static_cast<int>(estimate) == lastPeriod)
            return false;
        const int p = static_cast<int>(estimate);
        if (estimate <= maxPeriod)
        {
            const int step = 2 * p;
            int length = step;
            auto nearer = [&](int l)
            {
                if (fractional)
                    return std::abs(static_cast<int>(l - lastWindow + 2.0 * estimate)) < std::abs(l - lastWindow);
                return std::abs(l - lastWindow + step) < std::abs(l - lastWindow);
            };
            while (nearer(length))
                length += step;
            window = length > windowLimit ? static_cast<int>(length * 0.5) : length;
        }
        else
            window = defaultWindow;
        lastWindow = window;
        lastPeriod = p;
        return true;
    }
};

// The pedal shifters' Color presets: the shift at the heel and at the toe
// (cents) and how the input and the shifted signal are mixed.
struct ColorPreset
{
    double heelCents;
    double toeCents;
    int mixMode;
};

// The preset of a Color value: steps of 1/8, below 0 the first, above 1 the last.
inline int colorIndex(float value)
{
    int k = 0;
    while (k < 7 && !(value < 0.125f * static_cast<float>(k + 1)))
        ++k;
    return k;
}

inline const ColorPreset& colorPreset(float value)
{
    static constexpr ColorPreset kPresets[8] = {{-100.0, 0.0, 1},     {0.0, 50.0, 3},       {0.0, 1200.0, 0},
                                                {0.0, -2400.0, 0},    {-1200.0, 1200.0, 3}, {-700.0, 500.0, 3},
                                                {-6000.0, 1200.0, 2}, {-6000.0, 1200.0, 3}};
    return kPresets[colorIndex(value)];
}

// The input's and the shifted signal's levels at pedal position p.
inline void colorLevels(int mixMode, double p, double& direct, double& effect)
{
    switch (mixMode)
    {
    case 0:
        direct = 0.0;
        effect = 1.0;
        break;
    case 1:
        direct = p;
        effect = 1.0 - p;
        break;
    case 2:
        direct = 1.0 - p;
        effect = 1.0;
        break;
    default:
        direct = 1.0;
        effect = 1.0;
        break;
    }
}
} // namespace kpm::pitch
