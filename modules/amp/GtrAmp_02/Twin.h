#pragma once

#include "TwinTables.h"
#include "amp/K_AmpFrame.h"

#include <optional>

// A clean amp: the tone stack and a bright shelf sit before the volume that
// drives a single waveshaper; the bright switch also sets the output level.
class Twin : public K_AmpFrame
{
public:
    enum Param
    {
        kReserved,
        kBright,
        kBass,
        kMiddle,
        kTreble,
        kMaster, // shown and stored only: the chain has no master stage
        kVolume,
        kNumParams
    };

    explicit Twin(audioMasterCallback audioMaster);

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    StageCascade pre, eq, revise;
    std::optional<IIRFilter> dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip = nullptr;
    GainRamp driveRamp, outputRamp;
    const KnobLaw bassAmount = powerLaw(1.0, 0.0, 1.0f);
    const KnobLaw middleAmount = powerLaw(1.0, 0.0, 1.0f);
    const KnobLaw trebleAmount = powerLaw(1.0, 0.0, 1.0f);
    const KnobLaw brightFreq = polynomialLaw(voicing::Twin::brightFreq);
    const KnobLaw brightGain = polynomialLaw(voicing::Twin::brightGain);
};
