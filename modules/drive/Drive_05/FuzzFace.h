#pragma once

#include "FuzzFaceTables.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"

#include <memory>

// Fuzz: an input shaping cascade and a gain of 4 into a four-times
// oversampled stage that limits asymmetrically at a FUZZ-dependent threshold
// and bends through a tanh table, then a VOLUME-controlled mid-band section,
// a FUZZ-controlled resonant low-cut and an output voicing.
class FuzzFace : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kVolume,
        kFuzz,
        kNumParams
    };

    explicit FuzzFace(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    // The FUZZ reaction: clip limits and gain, input peak and low-cut.
    void setGain();
    // The VOLUME mid-band section over samples i0 .. i0 + count - 1 of the
    // block (count <= kStompChunk), in place.
    void midBandEach(double* x, int i0, int count);

    const Clipper* clip = nullptr;
    Oversampler<4> oversampler;
    double clipHigh = 0.0025;
    double clipLow = -0.002;
    double clipGain = 400.0;
    double midK = 0.0;
    double w1 = 0.0;
    double w2 = 0.0;
    const KnobLaw fuzzCurve = KnobLaw(0, 18.0, 6.0, 1.0f, 0.0f, 0.0f, 1.0f);
    StageCascade inputPeak;
    StageCascade adjust;
    StageCascade lowBoost;
    StageCascade fuzzLowCut;
    StageCascade rev;
    StageCascade dcBlock;
    BlockRamp level;
    KnobMemory lastFuzz;
};
