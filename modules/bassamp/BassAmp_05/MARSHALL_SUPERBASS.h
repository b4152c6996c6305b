#pragma once

#include "MARSHALL_SUPERBASSTables.h"
#include "amp/K_BassAmpFrame.h"

#include <optional>

// A bass head with two volume knobs: their mean sets the drive and the level
// into the oversampled section, their balance tilts the tone with a shelf
// below 1200 Hz or above 1550 Hz. Two waveshapers around the tone stack, the
// presence section after them.
class MARSHALL_SUPERBASS : public K_BassAmpFrame
{
public:
    enum Param
    {
        kReserved,
        kPresence,
        kBass,
        kMiddle,
        kTreble,
        kVolume1,
        kVolume2,
        kNumParams
    };

    explicit MARSHALL_SUPERBASS(audioMasterCallback audioMaster);

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    StageCascade first, volume, eq, presence;
    std::optional<IIRFilter> dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip[2] = {};
    GainRamp driveRamp, levelRamp;
};
