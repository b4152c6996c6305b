#pragma once

#include "../common/FourKnobStack.h"
#include "DiezelHerbertTables.h"
#include "amp/AmpChannel.h"

// The DiezelHerbert channels: an input shelf and drive gain, waveshaping on
// the sub-samples, the shared tone stack, a switchable mid cut, a resonance
// group (a low peak set by Deep and the presence shelf), fixed voicing
// stages and a fixed output factor.
class DiezelHerbertChannel : public AmpChannel
{
public:
    void setEQ(double treble, double middle, double bass, double presence, int n) override;
    void setMidCut(double intense, double levelValue, int n);
    void setDeep(double deep, int n) { fourknob::glideResonance(resonance, deep, n); }
    void enableMidCut(bool on) { midCutOn = on; }

protected:
    DiezelHerbertChannel(double rate, double outputGain);
    // The base-rate stages from the tone stack on, and the output factor.
    void finish(double* x, int n);

    double outputGain;
    StageCascade midCut;
    // The mid cut's level: it moves across a call like the drive gain.
    BlockRamp midCutGain{0.0, 0.0, 0.0};
    bool midCutSet = false;
    bool midCutOn = false;
};

// CHANNEL1: one waveshaper and a high-pass on the sub-samples.
class DiezelHerbertCh1 : public DiezelHerbertChannel
{
public:
    explicit DiezelHerbertCh1(double rate);
    void setGain(double g, int n) override;
    void signalProcess(double* in, double* out, int n) override;

private:
    const Clipper* clip = nullptr;
};

// CHANNEL2 and CHANNEL3: two waveshapers around a low cut and four peaks on
// the sub-samples, power stages at the base rate.
class DiezelHerbertDriven : public DiezelHerbertChannel
{
public:
    void setGain(double g, int n) override;
    void signalProcess(double* in, double* out, int n) override;

protected:
    DiezelHerbertDriven(double rate, double outputGain);

    const Clipper* clip[2] = {};
    StageCascade lowCutHigh, lowCutBase;
};

class DiezelHerbertCh2 : public DiezelHerbertDriven
{
public:
    explicit DiezelHerbertCh2(double rate);
};

class DiezelHerbertCh3 : public DiezelHerbertDriven
{
public:
    explicit DiezelHerbertCh3(double rate);
};
