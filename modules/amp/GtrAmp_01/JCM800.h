#pragma once

#include "JCM800Tables.h"
#include "amp/K_AmpFrame.h"

#include <optional>

// A high-gain amp: three waveshapers at the oversampled rate, the last one on
// the high band of a one-pole crossover, and a tone stack whose frequencies
// and gains are polynomials of the treble and middle knobs.
class JCM800 : public K_AmpFrame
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
        kPreAmp,
        kNumParams
    };

    explicit JCM800(audioMasterCallback audioMaster);

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    void designToneStack(int n);

    StageCascade pre, post, eq, power, revise;
    std::optional<IIRFilter> dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip[3] = {};
    GainRamp masterRamp, driveRamp;
    const KnobLaw bassAmount = powerLaw(1.0, 0.0, 0.5f);
    const KnobLaw middleAmount = powerLaw(1.0, 0.0, 1.0f);
    const KnobLaw trebleAmount = powerLaw(1.0, 0.0, 1.0f);
    const KnobLaw presenceAmount = powerLaw(1.0, 0.0, 2.0f);
    const KnobLaw bassShelfGain = shapeLaw(3.8, -3.0, -1.0f, 1.0f, 1.0f, 2.0f);
    const KnobLaw bassHighPass = shapeLaw(100.0, 7.0, -1.0f, 1.0f, 0.0f, 5.0f);
    const KnobLaw middleQ = shapeLaw(1.4, 0.55, -1.0f, 1.0f, 0.0f, 3.0f);
    double crossoverLow = 0.0;
    double crossoverHigh = 0.0;
    double crossoverCoefficient = voicing::JCM800::crossoverOther;
};
