#pragma once

#include "HIWATTCustom100Tables.h"
#include "amp/K_AmpFrame.h"

#include <optional>

// A clean-to-crunch amp: the tone stack runs at the oversampled rate between
// two waveshapers; a presence path is mixed in after the power stage.
class HIWATTCustom100 : public K_AmpFrame
{
public:
    enum Param
    {
        kReserved,
        kPresence,
        kBass,
        kMiddle,
        kTreble,
        kMaster,
        kNormal,
        kNumParams
    };

    explicit HIWATTCustom100(audioMasterCallback audioMaster);

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    void designToneStack(int n);

    StageCascade pre, eq, power, revise;
    std::optional<IIRFilter> presenceFilter;
    std::optional<IIRFilter> dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip[2] = {};
    GainRamp masterRamp, normalRamp, presenceRamp;
    const KnobLaw bassCurve = powerLaw(1.0, 0.0, 1.0f);
    const KnobLaw middleCurve = powerLaw(1.0, 0.0, 1.0f);
    const KnobLaw trebleCurve = powerLaw(1.0, 0.0, 1.0f);
};
