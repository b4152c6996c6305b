#pragma once

#include "BIGMUFFTables.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"

#include <memory>

// Fuzz with sustain: a heavily cut input into a four-times oversampled
// two-step clipper (a narrow asymmetric limiter, then a tanh curve), a tone
// section sweeping a mid cut and a treble shelf at once, a voicing cascade
// and a volume.
class BIGMUFF : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kVolume,
        kTone,
        kSustain,
        kNumParams
    };

    explicit BIGMUFF(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    double clipStage(double y);

    const Clipper* clip = nullptr;
    Oversampler<4> oversampler;
    StageCascade pre;
    StageCascade post;
    StageCascade power;
    StageCascade revise;
    const KnobLaw volumeCurve = KnobLaw(0, 1.0, 0.0, 1.0f, 0.0f, 0.0f, 3.0f);
    const KnobLaw sustainCurve = KnobLaw(0, 1.0, 0.1, 1.0f, 0.0f, 0.0f, 2.0f);
    const KnobLaw toneGainCurve =
        KnobLaw(0, voicing::BIGMUFF::toneGainHigh, voicing::BIGMUFF::toneGainLow, -1.0f, 0.0f, 1.0f, 1.0f);
    const KnobLaw midCutFreqCurve =
        KnobLaw(0, voicing::BIGMUFF::midCutHigh, voicing::BIGMUFF::midCutLow, 1.0f, 1.0f, 0.0f, 2.0f);
    const KnobLaw midCutGainCurve = KnobLaw(0, 0.0, -6.0, 1.0f, 1.0f, 0.0f, 2.0f);
    const KnobLaw trebleGainCurve = KnobLaw(0, 37.0, 0.0, -1.0f, 1.0f, 1.0f, 2.0f);
    BlockRamp volume;
    BlockRamp sustain;
    BlockRamp toneGain;
    KnobMemory lastVolume;
    KnobMemory lastTone;
    KnobMemory lastSustain;
};
