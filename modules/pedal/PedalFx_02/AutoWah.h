#pragma once

#include "dsp/StageCascade.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"
#include "stomp/StompDsp.h"

// Envelope-controlled wah: a shelved copy of the input feeds a peak detector
// and a smoothed integrator whose level, times Sense, moves a state-variable
// band-pass from the Offset frequency up by Depth.
class AutoWah : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kSense,
        kReso,
        kLevel,
        kOffset,
        kDepth,
        kNumParams
    };

    // Highest frequency floor (filter coefficient) at Offset 1.
    static constexpr double kOffsetMax48k = 0.1378125;
    static constexpr double kOffsetMaxOther = 0.15;

    explicit AutoWah(audioMasterCallback audioMaster);

    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    // The Offset law's top depends on the rate.
    KnobLaw offsetLaw = powerLaw(kOffsetMaxOther, 0.0, 1.0f);
    BlockRamp sense;
    BlockRamp damping;
    BlockRamp gain;
    BlockRamp level;
    double decay = 0.99;
    double integratorFactor = 0.26;
    // E1, E2: the detector's shelves; E3: its smoothing.
    StageCascade detector;
    StageCascade smoothing;
    double envelope = 0.0;
    double integrated = 0.0;
    double bp = 0.0;
    double lp = 0.0;
};
