#pragma once

#include "ibanezTS808Tables.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"

#include <memory>

// Green overdrive: an input cascade and a DRIVE-controlled gain into a
// four-times oversampled hard tanh clipper, a low-pass after it, and a
// TONE-controlled shelf and low-cut before the output cascade.
class ibanezTS808 : public K_StompFrame, private ibanezTS808Tables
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
    using Curve = std::unique_ptr<edit<double>>;
    static Curve polynomial(const float* table, int count);

    const Clipper* clip = nullptr;
    Oversampler<4> oversampler;
    StageChain pre;
    StageChain revise;
    StageChain power;
    Curve driveCurve, levelCurve, toneShelfFreq, toneShelfGain, toneLowCut, inputShelfFreq, inputShelfGain,
        inputTopGain;
    BlockRamp drive;
    BlockRamp level;
    KnobMemory lastDrive;
    KnobMemory lastTone;
    KnobMemory lastLevel;
};
