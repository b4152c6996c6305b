#pragma once

#include "Fenderbassman100Tables.h"
#include "amp/K_BassAmpFrame.h"

#include <optional>

// A two-stage tube head: a seven-stage tone filter in one of two voicings
// (DEEP), VOLUME driving the first waveshaper and MASTER the second, with a
// low shelf between them at the oversampled rate.
class Fenderbassman100 : public K_BassAmpFrame
{
public:
    enum Param
    {
        kReserved,
        kDeep,
        kVolume,
        kTreble,
        kBass,
        kMaster,
        kNumParams
    };

    explicit Fenderbassman100(audioMasterCallback audioMaster);

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;

private:
    void designTone(int n);

    StageCascade first, eq, master, final;
    std::optional<IIRFilter> dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip[2] = {};
    GainRamp volumeRamp, masterRamp;
    double outputGain = kBassman100Trim;
};
