#pragma once

#include "BOSS_MT2Tables.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"

#include <memory>

// Metal distortion: a pre-emphasis cascade and a DIST-dependent peaking
// stage into a four-times oversampled soft clipper, a post cascade and a
// three-band active EQ with a sweepable mid.
class BOSS_MT2 : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kLevel,
        kLow,
        kHigh,
        kMidFreq,
        kMiddle,
        kDist,
        kNumParams
    };

    explicit BOSS_MT2(audioMasterCallback audioMaster);

    // The EQ gains (dB) and the mid frequency (Hz) a knob value stands for.
    static double lowGain(double x);
    static double highGain(double x);
    static float midFrequency(float x);

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    void InitializeFilters(double fs);
    void redesignKnobStages(int n);

    const Clipper* clip = nullptr;
    Oversampler<4> oversampler;
    StageCascade beforeClipper;
    StageCascade clipper;
    StageCascade afterClipper;
    StageCascade low;
    StageCascade high;
    StageCascade afterHigh;
    StageCascade middle;
    StageCascade afterMiddle;
    StageCascade adjust;
    const KnobLaw levelCurve = KnobLaw(0, voicing::BOSS_MT2::levelAt1, 0.0, 1.0f, 0.0f, 0.0f, 1.0f);
    const KnobLaw midFreqCurve = KnobLaw(0, 5000.0, 200.0, 1.0f, 0.0f, 0.0f, 4.0f);
    BlockRamp level;
    BlockRamp dist;
    KnobMemory lastLevel;
    KnobMemory lastLow;
    KnobMemory lastHigh;
    KnobMemory lastMidFreq;
    KnobMemory lastMiddle;
    KnobMemory lastDist;
};
