#pragma once

#include "amp/AmpResampler.h"
#include "amp/AmpShaper.h"
#include "amp/AmpStages.h"
#include "dsp/AmpChannelBase.h"
#include "dsp/BlockRamp.h"
#include "module/ModulePolicy.h"

#include <algorithm>
#include <optional>

// The parts every channel of a multi-channel amp is made of: its stage
// groups, the resampling filters around its oversampled section on its own
// coefficient sets, the DC blocker and the gain and level ramps that span
// one call of signalProcess. A channel class builds its stages in its
// constructor and writes its chain in signalProcess with the helpers below,
// block-wise like the single-class amps.
class AmpChannel : public AmpChannelBase
{
public:
    // The rate's factor (7 at exactly 48000 Hz, else 8) and its set.
    AmpChannel(double rate, const ResamplerCoefficients& at48000, const ResamplerCoefficients& other)
        : AmpChannelBase(rate)
    {
        const bool at48 = sampleRateInt == 48000;
        oversampling = at48 ? 7 : 8;
        oversamplingFactor = oversampling;
        const ResamplerCoefficients& set = at48 ? at48000 : other;
        std::copy(std::begin(set.a), std::end(set.a), a);
        std::copy(std::begin(set.b), std::end(set.b), b);
        startResamplers(up, down, ResamplerCoefficients::from(a, b));
        dcFilter = makeDcBlocker(rate);
    }

protected:
    // The input of a call, non-finite samples read as silence, into out (in
    // and out may be the same buffer).
    static void takeInput(const double* in, double* out, int n) { kpm::readInput(in, out, n); }

    // Raises x[0 .. n) by the factor, runs section(sub, count, first) over
    // the sub-samples of up to kAmpChunk samples at a time (first: the index
    // of the chunk's first sample in x) and lowers them back into x.
    template <typename Section> void oversample(double* x, int n, Section&& section)
    {
        oversampleChunks(x, n, oversampling, up, down, section);
    }

    static void scale(double* x, int n, const BlockRamp& ramp)
    {
        for (int j = 0; j < n; ++j)
            x[j] = x[j] * ramp.at(j);
    }
    static void scale(double* x, int n, double k)
    {
        for (int j = 0; j < n; ++j)
            x[j] = x[j] * k;
    }

    // Steps the ramps over a call of n samples (they reach their targets on
    // its last sample); end() also after a call of no samples.
    void beginRamps(int n)
    {
        gain.begin(n);
        level.begin(n);
    }
    void endRamps()
    {
        gain.end();
        level.end();
    }

    int oversampling = 8;
    double oversamplingFactor = 8.0;
    FifthOrderResampler up, down;
    StageCascade pre, post, eq, power, revise, resonance;
    std::optional<IIRFilter> dcFilter;
    // Gain before the oversampled section and the output level; a fresh
    // channel starts from silence.
    BlockRamp gain{1.0, 0.0, 0.0};
    BlockRamp level{1.0, 0.0, 0.0};
};
