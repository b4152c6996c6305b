#pragma once

#include "dsp/StageCascade.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"
#include "stomp/StompDsp.h"

// The constants that tell the two pedal wahs apart.
struct WahVoicing
{
    // Frequency coefficient F(p).
    KnobLaw freq;
    // Resonance Q(p); the damping is 1 / Q.
    KnobLaw resonance;
    // Input gain G(p) = gainAt0 + gainSpan x p.
    double gainAt0;
    double gainSpan;
    // Corner of the code-13 smoothers of the control values (Hz).
    double smoothing;
    // True: the pedal-dependent first-order high shelf before the filter;
    // false: a fixed code-12 high shelf (preGainDb at preFreq).
    bool pedalShelf;
    double preFreq;
    double preGainDb;
};

// A pedal wah: the pedal position sets a state-variable band-pass's
// frequency, damping and input gain (and, in one voicing, a high shelf
// before it). Every control value glides linearly across the block and then
// through its own one-pole smoother.
class PedalWah : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kDryMix,
        kLevel,
        kPedalPos,
        kNumParams
    };

    // Controls that ramp and are smoothed per sample.
    enum Control
    {
        kFreq,
        kDamping,
        kGain,
        kShelfCorner,
        kShelfRatio,
        kNumControls
    };

    static constexpr double kOutputGain = 2.818382931; // +9 dB
    static constexpr double kLevelAt1 = 1.412637545;   // +3 dB
    static constexpr double kLevelAt0 = 0.06309573445; // -24 dB

    PedalWah(audioMasterCallback audioMaster, const StompInfo& info, const WahVoicing& voicing);

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    int numControls() const { return voicing.pedalShelf ? kNumControls : kShelfCorner; }
    double preFilter(double x, double corner, double ratio);

    const WahVoicing& voicing;
    double rate = 44100.0;
    BlockRamp controls[kNumControls];
    BlockRamp level;
    BlockRamp dryMix;
    KnobMemory lastLevel;
    KnobMemory lastPedal;
    // One code-13 smoother per control, then the fixed pre-filter (when
    // the voicing has one).
    StageCascade smoothers;
    StageCascade pre;
    double shelfState = 0.0;
    double bp = 0.0;
    double lp = 0.0;
};
