#pragma once

#include "OD1Tables.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"

#include <memory>

// Overdrive: a 270 Hz high-pass and a drive-dependent peaking boost into a
// four-times oversampled tanh clipper with two one-pole memories, a post
// cascade, a 20 Hz high-pass and a quadratic level.
class OD1 : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kLevel,
        kDrive,
        kNumParams
    };

    explicit OD1(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    double clipStage(double y);

    const Clipper* clip = nullptr;
    Oversampler<4> oversampler;
    double memory = voicing::OD1::memoryOther;
    double u = 0.0;
    double v = 0.0;
    StageCascade first;
    StageCascade afterClipper;
    StageCascade dcBlock;
    const KnobLaw levelCurve = KnobLaw(0, voicing::OD1::levelBound, 0.0, 1.0f, 0.0f, 0.0f, 2.0f);
    BlockRamp level;
    KnobMemory lastLevel;
    KnobMemory lastDrive;
};
