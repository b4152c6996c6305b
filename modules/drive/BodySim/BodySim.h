#pragma once

#include "BodySimTables.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"

#include <memory>
#include <vector>

// Turns a pick-up's signal into an acoustic-like sound: a body road (the
// input with a 120 Hz resonance) and a top road (the high part driven into an
// eight-times oversampled asymmetric clipper and smeared by three short
// reflections), mixed by "Top", with a slow level-dependent gain, a voicing
// cascade and "Level".
class BodySim : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kTop,
        kBody,
        kLevel,
        kNumParams
    };

    explicit BodySim(audioMasterCallback audioMaster);

    // Silences the reflections; filters and the detector keep their state.
    void resume() override;

    virtual int getNumOfLevelJacks() { return 1; }
    virtual int getNumOfLevelSig(int) { return 1; }

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    // The three reflections of p[0 .. count - 1] into f, before their low-pass.
    void reflectEach(const double* p, double* f, int count);
    // The detector's gain for m[0 .. count - 1] (count <= kStompChunk) into gs.
    void dynamicGainEach(const double* m, double* gs, int count);

    const Clipper* clip = nullptr;
    Oversampler<voicing::BodySim::oversampling> oversampler;
    StageCascade pre;
    StageCascade body;
    StageCascade post;
    StageCascade reflectionLowPass;
    StageCascade detectorShelves;
    StageCascade envelopeSmoother;
    StageCascade gainSmoother;
    std::vector<double> line;
    int writePos = 0;
    int tap[3] = {};

    double env = 0.0;
    double release = 1.0;
    double attack = 1.0; // A, in samples
    double hold = 1.0;   // Hd, in samples
    double attackCount = 0.0;
    double holdCount = 0.0;
    double gain = 0.0;
    double gainDecay = 1.0;
    double attackFactor = 0.0;
    bool above = false;

    const KnobLaw levelCurve = KnobLaw(0, 4.0, 0.0, 1.0f, 0.0f, 0.0f, 2.0f);
    const KnobLaw topCurve = KnobLaw(0, 0.48, 0.0, 1.0f, 0.0f, 0.0f, 1.0f);
    BlockRamp level;
    BlockRamp top;
    KnobMemory lastBody;
    KnobMemory lastLevel;
    KnobMemory lastTop;
};
