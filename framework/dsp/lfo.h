#pragma once

#include "dsp/IIRFilter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Low-frequency oscillators for the modulation effects. Excute writes one
// block of control values in 0..1. The two gains shape the upper and lower
// half-waves: the raw wave is scaled by ten times the gain and clipped, so
// 0.1 gives the pure wave and larger gains flatten it towards a square.
class lfoBase
{
public:
    lfoBase(double cutoff, double startPhase, double sampleRate);
    virtual ~lfoBase();
    lfoBase(const lfoBase&) = delete;
    lfoBase& operator=(const lfoBase&) = delete;

    // rate in Hz; offset is the block's position in lfoTriangle's records.
    virtual void Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int offset) = 0;

    double cutoff;
    double startPhase;
    double sampleRate;
    double output = 0.0;
    double increment = 0.0;
    double samplePeriod;
    double prevRate = 0.0;
    uint8_t firstBlock = 1;
    double phase;

protected:
    // ten times the half-wave's gain times v, clipped to -1..+1.
    static double shaped(double v, double gainPos, double gainNeg)
    {
        const double g = (v > 0.0 ? gainPos : gainNeg) * 10.0 * v;
        return std::clamp(g, -1.0, 1.0);
    }
    // Per-sample step of a rate that glides from prevRate to rate over frames.
    double rateStep(double rate, int frames) const;
    // Runs the output low-pass (when there is one) and floors at 0.
    double finish(double v)
    {
        if (cutoff > 0.0 && outFilter != nullptr)
            outFilter->iirProcessing(&v);
        return std::max(v, 0.0);
    }
    // finish over a block in place of waves in 0 .. 1 (the floor alone
    // changes none of them); output gets the last value.
    void finishBlock(double* v, int frames);
    void createOutFilter();

    IIRFilter* outFilter = nullptr;
};

namespace kpm::dsp
{
// The oscillators' polynomial approximation of sin(pi/2 u) for u in -1..+1.
double lfoSine(double u);
} // namespace kpm::dsp

class lfoSin : public lfoBase
{
public:
    lfoSin(double cutoff, double startPhase, double sampleRate);
    void Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int offset) override;
};

class lfoHalfSin : public lfoBase
{
public:
    lfoHalfSin(double cutoff, double startPhase, double sampleRate);
    void Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int offset) override;
};

// A triangle that records the phase and direction of every sample it makes,
// so its owner can restore a past sample and recompute the rest of a block.
class lfoTriangle : public lfoBase
{
public:
    static constexpr int kDefaultHistory = 48000;

    lfoTriangle(double cutoff, double startPhase, double sampleRate, double rateCutoff = 5.0);
    ~lfoTriangle() override;

    void Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int offset) override;

    // Grows the records to hold at least frames entries. Call it on the
    // set-up path (setBlockSize, setSampleRate): Excute never allocates and
    // records nothing past the records' end.
    void setMaxFrames(int frames);

    // Excute one sample at a time, for owners that restart the triangle at
    // a sample of a block without recomputing the rest of it: begin() starts
    // a run of `frames` samples gliding to `rate` (what Excute does before
    // its loop), next() makes one sample of the run. A run begun in the
    // middle of another starts from the present sample, as a restart of
    // Excute from the records there would; the records are not written.
    void begin(double rate, int frames);
    // Inline: the shifters call it once per sample.
    double next(double gainPos, double gainNeg)
    {
        increment = 2.0 * (runStart + runIndex * runStep) * samplePeriod;
        ++runIndex;
        return advance(gainPos, gainNeg);
    }
    // next() `count` times into out, the run's state in registers (out may
    // not alias the members). A pedal in motion restarts the glide every
    // sample and asks for runs of one, where a run's setup would cost more
    // than the step.
    void nextRun(double gainPos, double gainNeg, int count, double* out)
    {
        if (count == 1)
            *out = next(gainPos, gainNeg);
        else
            longerRun(gainPos, gainNeg, count, out);
    }
    int historySize() const { return static_cast<int>(phaseHistory.size()); }

    std::vector<double> phaseHistory;
    std::vector<uint8_t> dirHistory;
    uint8_t descending = 0;

private:
    void longerRun(double gainPos, double gainNeg, int count, double* out);
    void startRun(double rate);
    // The sample at the present phase; then the phase moves by `increment`,
    // turning at 0 and 1.
    double advance(double gainPos, double gainNeg)
    {
        output = finish(shaped((phase - 0.5) * 2.0, gainPos, gainNeg) * 0.5 + 0.5);
        move(phase, descending, increment);
        return output;
    }
    // Phase p one step of inc on in direction down, turning at 0 and 1.
    static void move(double& p, uint8_t& down, double inc)
    {
        p += down != 0 ? -inc : inc;
        if (p >= 1.0)
        {
            p = 1.0;
            down = 1;
        }
        else if (p <= 0.0)
        {
            p = 0.0;
            down = 0;
        }
    }

    IIRFilter* rateFilter = nullptr;
    double runStart = 0.0;
    double runStep = 0.0;
    int runIndex = 0;
};

class lfoTriangle2 : public lfoBase
{
public:
    lfoTriangle2(double cutoff, double startPhase, double sampleRate);
    void Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int offset) override;
};

class lfoSaw : public lfoBase
{
public:
    lfoSaw(double cutoff, double startPhase, double sampleRate);
    void Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int offset) override;
};

class lfoRvSaw : public lfoBase
{
public:
    lfoRvSaw(double cutoff, double startPhase, double sampleRate);
    void Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int offset) override;
};

class lfoRectangular : public lfoBase
{
public:
    lfoRectangular(double cutoff, double startPhase, double sampleRate);
    void Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int offset) override;
};

// Sample and hold: a new uniform value in 0..1 each time the phase restarts.
class lfoRand : public lfoBase
{
public:
    lfoRand(double cutoff, double startPhase, double sampleRate);
    void Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int offset) override;

    uint32_t randState = 0;
    double held = 0.0;
};
