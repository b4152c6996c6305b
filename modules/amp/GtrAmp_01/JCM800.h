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

    StageGroup pre, post, eq, power, revise;
    std::optional<IIRFilter> dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip[3] = {};
    GainRamp masterRamp, driveRamp;
    std::unique_ptr<edit<double>> bassAmount, middleAmount, trebleAmount, presenceAmount;
    std::unique_ptr<edit<double>> bassShelfGain, bassHighPass, middleQ;
    double crossoverLow = 0.0;
    double crossoverHigh = 0.0;
    double crossoverCoefficient = JCM800crossoverOther;
};
