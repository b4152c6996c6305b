#pragma once

#include "dsp/StageCascade.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"
#include "stomp/StompDsp.h"

// Envelope filter: the rectified input, scaled by Sense, drives a peak
// follower whose output a one-pole smoother slows down; the smoothed level,
// times Envelope, sweeps a state-variable band-pass up from its bottom
// frequency (or, with Invert, down from its top) over as many octaves as
// Range allows. Reso sets the band-pass's Q; Balance mixes it with the dry
// input.
class Cry : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kSense,
        kReso,
        kRange,
        kBalance,
        kInvert,
        kEnvelope,
        kNumParams
    };

    // The sweep runs between these (Hz): up from the bottom, or with Invert
    // down from the top, over at most kOctaves.
    static constexpr double kBottom = 200.0;
    static constexpr double kTop = 3200.0;
    static constexpr double kOctaves = 4.0;
    // The filter never goes above this fraction of the rate, where the
    // state-variable filter would lose its stability margin.
    static constexpr double kMaxRatio = 0.12;
    // The smoothed level at which Envelope 1 reaches the end of the sweep
    // (its reciprocal): the level is doubled.
    static constexpr double kEnvelopeGain = 2.0;
    // Q at Reso 0; Reso 1 gives eight times as much.
    static constexpr double kMinQ = 1.5;
    static constexpr double kQSpan = 8.0;

    explicit Cry(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;
    // Sets the follower's times, the smoother and the sweep width for the
    // live Invert and Range.
    virtual void setInvert();

private:
    double rate = 44100.0;
    bool inverted = false;
    // The peak follower's attack and release, in samples at this rate.
    double attack = 1.0;
    double release = 1.0;
    BlockRamp sweepWidth;
    BlockRamp senseGain;
    BlockRamp damping;
    BlockRamp balance;
    BlockRamp depth;
    KnobMemory lastInvert;
    KnobMemory lastRange;
    KnobMemory lastSense;
    KnobMemory lastReso;
    StageCascade smoothing;
    double follower = 0.0;
    double bp = 0.0;
    double lp = 0.0;
};
