#pragma once

#include "BIGMUFFTables.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"

#include <memory>

// Fuzz with sustain: a heavily cut input into a four-times oversampled
// two-step clipper (a narrow asymmetric limiter, then a tanh curve), a tone
// section sweeping a mid cut and a treble shelf at once, a voicing cascade
// and a volume.
class BIGMUFF : public K_StompFrame, private BIGMUFFTables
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
    using Curve = std::unique_ptr<edit<double>>;
    double clipStage(double y);

    const Clipper* clip = nullptr;
    Oversampler<4> oversampler;
    StageChain pre;
    StageChain post;
    StageChain power;
    StageChain revise;
    Curve volumeCurve, sustainCurve, toneGainCurve, midCutFreqCurve, midCutGainCurve, trebleGainCurve;
    BlockRamp volume;
    BlockRamp sustain;
    BlockRamp toneGain;
    KnobMemory lastVolume;
    KnobMemory lastTone;
    KnobMemory lastSustain;
};
