#pragma once

#include "JazzCleanTables.h"
#include "amp/K_AmpFrame.h"

// A clean amp: tone stack, bright circuit and volume before one symmetric
// waveshaper, two voicing filters after it; the bright switch also sets the
// output level.
class JazzClean : public K_AmpFrame
{
public:
    enum Param
    {
        kReserved,
        kBright,
        kBass,
        kMiddle,
        kTreble,
        kVolume,
        kNumParams
    };

    explicit JazzClean(audioMasterCallback audioMaster);

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    void designToneStack(int n);
    void designBright(int n, bool shelfOnly);

    StageCascade pre, eq, post, revise;
    FifthOrderResampler up, down;
    const Clipper* clip = nullptr;
    GainRamp volumeRamp, levelRamp;
    const KnobLaw brightFreqCurve = polynomialLaw(voicing::JazzClean::brightFreq);
    const KnobLaw brightGainCurve = polynomialLaw(voicing::JazzClean::brightGain);
};
