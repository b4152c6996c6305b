#pragma once

#include "FenderBASSMAN59Tables.h"
#include "amp/K_BassAmpFrame.h"

#include <optional>

// A tweed bass amp: an input voicing and a VOLUME-dependent shelf before the
// drive, then, oversampled, a waveshaper, the five-stage tone stack, the
// presence section and a second waveshaper.
class FenderBASSMAN59 : public K_BassAmpFrame
{
public:
    enum Param
    {
        kReserved,
        kPresence,
        kMiddle,
        kBass,
        kTreble,
        kVolume,
        kNumParams
    };

    explicit FenderBASSMAN59(audioMasterCallback audioMaster);

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    StageCascade first, volume, eq, presence, revise;
    std::optional<IIRFilter> dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip[2] = {};
    GainRamp driveRamp;
};
