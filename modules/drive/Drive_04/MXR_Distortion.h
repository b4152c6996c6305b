#pragma once

#include "MXR_DistortionTables.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"

#include <memory>

// Compact distortion: a DIST-dependent input gain, an input pair of filters,
// a DIST-controlled shelf and high-pass, a four-times oversampled clipper
// (asymmetric hard limit, drive, steep tanh, make-up), an output pair and
// the OUTPUT level.
class MXR_Distortion : public K_StompFrame, private MXR_DistortionTables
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
    using Curve = std::unique_ptr<edit<double>>;
    void applyDist(int n);

    const Clipper* clip = nullptr;
    Oversampler<4> oversampler;
    StageChain pre;
    StageChain power;
    StageChain revise;
    Curve driveCurve, outputCurve, highPassCurve, shelfGainCurve, inputGainCurve;
    BlockRamp level;
    BlockRamp makeUp;
    BlockRamp clipDrive;
    BlockRamp inputGain;
    KnobMemory lastOutput;
    KnobMemory lastDist;
};
