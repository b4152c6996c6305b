#pragma once

#include "MesaDualTables.h"
#include "amp/AmpChannel.h"

// The MesaDual channels. Every channel has an input shelf and gain set by
// GAIN, an oversampled waveshaping section, a six-stage tone stack driven by
// treble, mid, bass and presence, fixed voicing stages and an output level
// set by MASTER.
class MesaDualChannel : public AmpChannel
{
public:
    void setEQ(double treble, double mid, double bass, double presence, int n) override;
    void setGain(double x, int n) override;
    void setMaster(double x, int n) override;

protected:
    MesaDualChannel(double rate, const ResamplerCoefficients& at48000, const ResamplerCoefficients& other,
                    double levelConstant, double gainScale, double bassPeakScale);

    void runOutputFilters(double* x, int n);

    double levelConstant;
    double gainScale;
    double bassPeakScale;
};

// CLEAN: one waveshaper.
class MesaDualCh1 : public MesaDualChannel
{
public:
    explicit MesaDualCh1(double rate);
    void signalProcess(double* in, double* out, int n) override;

private:
    const Clipper* clip = nullptr;
};

// VINTAGE and MODERN: four waveshapers with post and power stages between
// them on the sub-samples, the last one on the high band of a split.
class MesaDualDriven : public MesaDualChannel
{
public:
    void signalProcess(double* in, double* out, int n) override;

protected:
    MesaDualDriven(double rate, const ResamplerCoefficients& at48000, const ResamplerCoefficients& other,
                   double levelConstant, double gainScale);

    const Clipper* clip[4] = {};
    double splitLow = 0.0;
    double splitHigh = 0.0;
    double splitCoefficient;
};

class MesaDualCh2 : public MesaDualDriven
{
public:
    explicit MesaDualCh2(double rate);
};

class MesaDualCh3 : public MesaDualDriven
{
public:
    explicit MesaDualCh3(double rate);
};
