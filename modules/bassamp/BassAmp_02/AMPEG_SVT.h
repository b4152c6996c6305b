#pragma once

#include "AMPEG_SVTTables.h"
#include "amp/K_BassAmpFrame.h"

#include <optional>

// A tube bass head: two voicing switches that change the input filters
// behind a short fade, a bass/treble stack between the two waveshapers, a
// clean and clipped mix before decimation, a mid-range control with five
// frequencies, a drive gain and a master volume that glide.
class AMPEG_SVT : public K_BassAmpFrame
{
public:
    enum Param
    {
        kReserved,
        kUltraLow,
        kUltraHi,
        kBass,
        kMidRange,
        kTreble,
        kMaster,
        kGain,
        kFreq,
        kNumParams
    };

    explicit AMPEG_SVT(audioMasterCallback audioMaster);

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    bool switchPending() const { return param(kUltraLow) != activeLow || param(kUltraHi) != activeHigh; }

    StageCascade pre, eq, post, power;
    std::optional<IIRFilter> dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip[2] = {};
    GainRamp masterRamp, driveRamp;
    const KnobLaw bassCurve = powerLaw(1.0, 0.0, 3.0f);
    const KnobLaw trebleCurve = powerLaw(1.0, 0.0, 3.0f);
    const KnobLaw midCurve = powerLaw(1.0, 0.0, 1.0f);
    SwitchCrossfade fade;
    // The switch values the chain runs with.
    float activeLow = 0.0f, activeHigh = 0.0f;
    bool firstBlock = true;
    int midPosition = 0;
};
