#pragma once

#include "Marshall1959Tables.h"
#include "amp/K_AmpFrame.h"

#include <optional>

// An amp without a master volume: a bright and a normal input channel mixed
// by their volume knobs, then a waveshaper, the tone stack and presence at
// the oversampled rate, a second waveshaper and a crossover whose high band
// drives a third.
class Marshall1959 : public K_AmpFrame
{
public:
    enum Param
    {
        kReserved,
        kPresence,
        kBass,
        kMiddle,
        kTreble,
        kHiTreb,
        kNormal,
        kNumParams
    };

    explicit Marshall1959(audioMasterCallback audioMaster);

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    void designBass(int nOver);
    void designMiddleTreble(int nOver);
    void designPresence(int nOver);
    // count sub-samples, at most kAmpChunk x kMaxOversampling.
    void shapeSubSamples(double* sub, int count);
    void crossoverAndLower(double* sub, int m, int R, double* out);

    StageCascade first, highTreble, normal, highRevise, eq, presence, revise;
    std::optional<IIRFilter> dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip[3] = {};
    GainRamp normalRamp, highTrebleRamp;
    const KnobLaw brightFreq = powerLaw(2000.0, 70.0, 2.0f);
    const KnobLaw brightGain = powerLaw(voicing::Marshall1959::branchScale * 0.263026799, 0.0, 4.0f);
    const KnobLaw normalGain = powerLaw(voicing::Marshall1959::branchScale * 0.50699 * 0.263026799, 0.0, 3.0f);
    double crossoverLow = 0.0;
    double crossoverHigh = 0.0;
    double crossoverCoefficient = voicing::Marshall1959::crossoverOther;
};
