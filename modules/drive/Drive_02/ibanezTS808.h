#pragma once

#include "ibanezTS808Tables.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"

#include <memory>

// Green overdrive: an input cascade and a DRIVE-controlled gain into a
// four-times oversampled hard tanh clipper, a low-pass after it, and a
// TONE-controlled shelf and low-cut before the output cascade.
class ibanezTS808 : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kDrive,
        kTone,
        kLevel,
        kNumParams
    };

    explicit ibanezTS808(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    const Clipper* clip = nullptr;
    Oversampler<4> oversampler;
    StageCascade pre;
    StageCascade revise;
    StageCascade power;
    const KnobLaw driveCurve = KnobLaw(0, 1.0, 0.01, 1.0f, 0.0f, 0.0f, 1.0f);
    const KnobLaw levelCurve = KnobLaw(0, 0.31622777, 0.0, 1.0f, 0.0f, 0.0f, 2.0f);
    const KnobLaw toneShelfFreq = KnobLaw(0, 3300.0, 170.0, 4315.0f, 0.45f, 0.0f, 14.0f);
    const KnobLaw toneShelfGain = KnobLaw(2, 26.0, -5.0, 2.0f, 1.0f, 0.0f, 0.0f);
    const KnobLaw toneLowCut = polynomialLaw(voicing::ibanezTS808::toneLowCutPoly);
    const KnobLaw inputShelfFreq = polynomialLaw(voicing::ibanezTS808::inputShelfFreqPoly);
    const KnobLaw inputShelfGain = polynomialLaw(voicing::ibanezTS808::inputShelfGainPoly);
    const KnobLaw inputTopGain = polynomialLaw(voicing::ibanezTS808::inputTopGainPoly);
    BlockRamp drive;
    BlockRamp level;
    KnobMemory lastDrive;
    KnobMemory lastTone;
    KnobMemory lastLevel;
};
