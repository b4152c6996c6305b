#pragma once

#include "MATCHLESS_DC30Tables.h"
#include "amp/AmpChannel.h"

// The MATCHLESS_DC30 channels: fixed input filters, a gain, a first
// waveshaper, a level, the tone stack at the oversampled rate, a second
// waveshaper, then the cut shelf, fixed voicing stages, the DC blocker and
// an output gain.
class MATCHLESS_DC30Channel : public AmpChannel
{
public:
    // The cut shelf for x (the cubed knob), over n samples.
    void setCut(double x, int n);
    void signalProcess(double* in, double* out, int n) override;

protected:
    MATCHLESS_DC30Channel(double rate, double levelConstant, bool gainTwice);
    // The tables the channel shapes with.
    const Clipper* clip[2] = {};
    double levelConstant;
    // The drive channel applies its gain again before its second shaper.
    bool gainTwice;

private:
    static void scaleGroups(double* sub, int groups, int R, const BlockRamp& ramp, int first);
};

// CLEAN: treble and bass on the tone stack, VOLUME1 on the gain.
class MATCHLESS_DC30Ch1 : public MATCHLESS_DC30Channel
{
public:
    explicit MATCHLESS_DC30Ch1(double rate);
    void setEQ(double treble, double bass, double, double, int n) override;
    void setGain(double g, int n) override;
};

// DRIVE: the TONE position and VOLUME2 on the tone stack and the gain.
class MATCHLESS_DC30Ch2 : public MATCHLESS_DC30Channel
{
public:
    explicit MATCHLESS_DC30Ch2(double rate);
    using MATCHLESS_DC30Channel::setEQ;
    void setEQ(int position, double volume, int n);
    void setGain(double v, int) override { gain.target = v; }
};
