#pragma once

#include "VOX_AC30TBXTables.h"
#include "amp/K_AmpFrame.h"

#include <optional>

// A class-A combo: BRILL drives a bright pre-filter into the first
// waveshaper, TREBLE and BASS shape a tone stack between the two waveshapers
// at the oversampled rate, CUT re-designs two stages after the decimation.
class VOX_AC30TBX : public K_AmpFrame
{
public:
    enum Param
    {
        kReserved,
        kBrill,
        kTreble,
        kBass,
        kCut,
        kNumParams
    };

    explicit VOX_AC30TBX(audioMasterCallback audioMaster);

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    void designToneStack(int n);
    void designCut(int n);

    StageCascade pre, post, eq, revise;
    std::optional<IIRFilter> dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip[2] = {};
    GainRamp driveRamp;
    const KnobLaw trebleCurve = powerLaw(1.0, 0.0, 1.0f);
    const KnobLaw bassCurve = powerLaw(1.0, 0.0, 0.5f);
    const KnobLaw cutCurve = powerLaw(1.0, 0.0, 1.0f);
    double interStageGain = voicing::VOX_AC30TBX::interStageGain;
};
