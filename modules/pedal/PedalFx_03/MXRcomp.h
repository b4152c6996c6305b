#pragma once

#include "dsp/StageCascade.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"
#include "stomp/StompDsp.h"

// Pedal compressor: a pre-emphasised copy of the input through an
// asymmetric soft-clipping curve is scaled by a gain that falls with the
// square root of its smoothed peak envelope; a one-pole low-pass that opens
// with the level takes the hiss out of quiet passages.
class MXRcomp : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kLevel,
        kSense,
        kNumParams
    };

    // Gain reduction per unit of compression depth at full envelope.
    static constexpr double kCompression = 0.35;
    // The hiss filter's coefficient in silence.
    static constexpr double kHissFloor48k = 0.0634785;
    static constexpr double kHissFloorOther = 0.068880276;

    explicit MXRcomp(audioMasterCallback audioMaster);

    // The product string is not the effect name here.
    bool getProductString(char* text) override;

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    const Clipper* clip = nullptr;
    BlockRamp level;
    BlockRamp depth;
    BlockRamp gain;
    KnobMemory lastLevel;
    KnobMemory lastSense;
    double release = 0.9999;
    double hissFloor = kHissFloorOther;
    // E1, E2, E5 before the curve; E3, E4 after it; E6 smooths the envelope.
    StageCascade beforeCurve;
    StageCascade afterCurve;
    StageCascade envelopeSmoothing;
    double envelope = 0.0;
    double hiss = 0.0;
};
