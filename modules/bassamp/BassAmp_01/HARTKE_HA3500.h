#pragma once

#include "HARTKE_HA3500Tables.h"
#include "amp/K_BassAmpFrame.h"

#include <optional>
#include <vector>

// A bass head with a driven tube path and a clean solid path mixed, a
// compressor whose control acts 5 ms late, two shelving tone controls, a
// ten-band graphic equaliser that IN/OUT switches in or out behind a fade,
// and a master level.
class HARTKE_HA3500 : public K_BassAmpFrame
{
public:
    enum Param
    {
        kReserved,
        kTube,
        kSolid,
        kComp,
        kLowPass,
        kHighPass,
        kMaster,
        kInOut,
        kBand1, // 30 Hz .. 8 kHz: parameters kBand1 .. kBand1 + 9
        kNumParams = kBand1 + kHartkeBands
    };

    explicit HARTKE_HA3500(audioMasterCallback audioMaster);

    // Sets graphic band `band` (0 to 9) to value x 30 - 15 dB; the next block
    // glides the band there. Any other band is ignored.
    void setGain(float value, int band)
    {
        if (band < 0 || band >= kHartkeBands)
            return;
        ScopedCriticalSection guard(lock);
        bandGain[band] = kpm::storedParameter(value) * kHartkeBandScale - kHartkeBandOffset;
    }

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    bool equaliserIn() const { return appliedInOut == 1.0f; }

    StageCascade pre, post, power, eq, bands;
    std::optional<IIRFilter> smoother, dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip = nullptr;
    GainRamp tubeRamp, solidRamp, compRamp, masterRamp;
    const KnobLaw lowCurve = powerLaw(1.0, 0.0, 0.5f);
    const KnobLaw highCurve = powerLaw(1.0, 0.0, 1.0f);
    // 1450 Hz at both ends, 95 Hz at the centre.
    const KnobLaw highFreqCurve = shapeLaw(1450.0, 95.0, 256.0f, 0.5f, 0.0f, 8.0f);
    double bandGain[kHartkeBands] = {};
    double previousBandGain[kHartkeBands] = {};

    // Compressor: envelope, its release per sample and the delay ring of
    // the smoothed control.
    double envelope = 0.0;
    double release = 1.0;
    std::vector<double> ring;
    int ringPosition = 0;

    SwitchCrossfade fade;
    // The IN/OUT value the chain obeys.
    float appliedInOut = 1.0f;
    bool firstBlock = true;
};
