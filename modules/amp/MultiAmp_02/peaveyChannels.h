#pragma once

#include "../common/FourKnobStack.h"
#include "amp/AmpChannel.h"
#include "peaveyTables.h"

// The peavey channels: an input shelf and gain, one to three waveshapers on
// the sub-samples, a power stage, the shared tone stack with a resonance
// peak and presence shelf, fixed voicing stages and a DC blocker.
class peaveyChannel : public AmpChannel
{
public:
    void setEQ(double high, double mid, double low, double presence, int n) override;
    void setRes(double resonance, int n);

protected:
    // stage 3 of the eq group and the revise group differ per channel.
    peaveyChannel(double rate, bool lead, const double* reviseFreq, const double* reviseQ, const double* reviseGain);
    // The base-rate stages after the oversampled section.
    void finish(double* x, int n);

    StageCascade shape, lowCut;
};

// The rhythm channels' bright shelves and their level.
class peaveyRhythm : public peaveyChannel
{
public:
    void enableBright(bool on) { bright = on; }
    void setGain(double g, int n) override;

protected:
    peaveyRhythm(double rate, const double* reviseFreq, const double* reviseQ, const double* reviseGain);
    virtual void glideShelf(double g, int n) = 0;

    StageCascade brightShelves;
    bool bright = false;
};

// Clean rhythm: one waveshaper, then a shelf and the post stages.
class peaveyCh1 : public peaveyRhythm
{
public:
    explicit peaveyCh1(double rate);
    void signalProcess(double* in, double* out, int n) override;

private:
    void glideShelf(double g, int n) override { fourknob::glideCleanShelf(pre, g, n); }
    const Clipper* clip = nullptr;
};

// Crunch rhythm: two waveshapers around the post stages.
class peaveyCh2 : public peaveyRhythm
{
public:
    explicit peaveyCh2(double rate);
    void signalProcess(double* in, double* out, int n) override;

private:
    void glideShelf(double g, int n) override { fourknob::glideDrivenShelf(pre, g, n); }
    const Clipper* clip[2] = {};
};

// Lead: three waveshapers.
class peaveyCh3 : public peaveyChannel
{
public:
    explicit peaveyCh3(double rate);
    void setGain(double g, int n) override;
    void signalProcess(double* in, double* out, int n) override;

private:
    const Clipper* clip[3] = {};
};
