#pragma once

#include "ACOUSTIC370Tables.h"
#include "amp/K_BassAmpFrame.h"

#include <optional>

// A solid-state bass head: a bright shelf, VOLUME into one symmetric
// waveshaper (nothing else oversampled), then a three-knob tone section and
// a five-band graphic equaliser from 50 to 400 Hz.
class ACOUSTIC370 : public K_BassAmpFrame
{
public:
    enum Param
    {
        kReserved,
        kBright,
        kVolume,
        kTreble,
        kMidrange,
        kBass,
        kBand1, // 50Hz .. 400Hz: parameters kBand1 .. kBand1 + 4
        kNumParams = kBand1 + 5
    };

    explicit ACOUSTIC370(audioMasterCallback audioMaster);

    // Declared by the model's interface; the knobs do the work.
    void set3bandEQ() {}
    void set5bandEQ() {}

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    StageCascade first, tone, bands;
    FifthOrderResampler up, down;
    const Clipper* clip = nullptr;
    GainRamp volumeRamp;
    const KnobLaw bandQ[5] = {powerLaw(kA370BandQ[0].atEnds, kA370BandQ[0].atCentre, kA370BandQ[0].exponent),
                              powerLaw(kA370BandQ[1].atEnds, kA370BandQ[1].atCentre, kA370BandQ[1].exponent),
                              powerLaw(kA370BandQ[2].atEnds, kA370BandQ[2].atCentre, kA370BandQ[2].exponent),
                              powerLaw(kA370BandQ[3].atEnds, kA370BandQ[3].atCentre, kA370BandQ[3].exponent),
                              powerLaw(kA370BandQ[4].atEnds, kA370BandQ[4].atCentre, kA370BandQ[4].exponent)};
};
