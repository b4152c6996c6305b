#pragma once

#include "MXR_DistortionTables.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"

#include <memory>

// Compact distortion: a DIST-dependent input gain, an input pair of filters,
// a DIST-controlled shelf and high-pass, a four-times oversampled clipper
// (asymmetric hard limit, drive, steep tanh, make-up), an output pair and
// the OUTPUT level.
class MXR_Distortion : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kOutput,
        kDist,
        kNumParams
    };

    explicit MXR_Distortion(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    void applyDist(int n);

    const Clipper* clip = nullptr;
    Oversampler<4> oversampler;
    StageCascade pre;
    StageCascade power;
    StageCascade revise;
    const KnobLaw driveCurve = KnobLaw(0, 1.0, 0.01, 1.0f, 0.0f, 0.0f, 2.0f);
    const KnobLaw outputCurve =
        KnobLaw(0, voicing::MXR_Distortion::outputAt1, voicing::MXR_Distortion::outputAt0, 1.0f, 0.0f, 0.0f, 3.0f);
    const KnobLaw highPassCurve = KnobLaw(0, 11.5, 750.0, 1.0f, 0.0f, 0.0f, 20.0f);
    const KnobLaw shelfGainCurve = KnobLaw(0, -8.0, -1.0, 1.0f, 0.0f, 0.0f, 2.0f);
    const KnobLaw inputGainCurve = KnobLaw(0, 1.0, 0.5, 1.0f, 0.0f, 0.0f, 2.0f);
    BlockRamp level;
    BlockRamp makeUp;
    BlockRamp clipDrive;
    BlockRamp inputGain;
    KnobMemory lastOutput;
    KnobMemory lastDist;
};
