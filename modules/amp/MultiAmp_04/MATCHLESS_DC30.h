#pragma once

#include "MATCHLESS_DC30Channels.h"
#include "amp/K_MultiAmpFrame.h"

// A two-channel valve amp, CLEAN and DRIVE, with a shared cut control and a
// master volume applied after the channel fade; a six-position TONE switch
// reaches only the drive channel.
class MATCHLESS_DC30 : public K_MultiAmpFrame
{
public:
    enum Param
    {
        kReserved,
        kTone,
        kBass,
        kCut,
        kTreble,
        kMaster,
        kVolume1,
        kVolume2,
        kType,
        kNumParams
    };

    explicit MATCHLESS_DC30(audioMasterCallback audioMaster);

    // TONE position 0 .. 5, compared in double precision.
    static int tonePositionOf(float value);
    static int channelFor(float type) { return type == 1.0f ? 0 : 1; }

protected:
    void design() override;
    void routeKnobs(int n) override;
    bool switchRequested() override;
    int selectedChannel() const override { return channelFor(param(kType)); }

private:
    MATCHLESS_DC30Ch1* clean = nullptr;
    MATCHLESS_DC30Ch2* drive = nullptr;
    GainRamp masterRamp;
    const KnobLaw cubed = powerLaw(1.0, 0.0, 3.0f);
    float lastType = 0.0f;
};
