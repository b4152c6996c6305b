#pragma once

namespace kpm::dsp
{
// Coefficients of the fifth-order low-pass that band-limits a channel's
// oversampled signal: a[0..4] are the feedback coefficients a'1..a'5 (sign
// folded in, added), b[0..5] the feed-forward coefficients. One set for an
// internal rate of exactly 48000 Hz, one for any other rate.
void selectResampleCoefficients(int sampleRate, double a[5], double b[6]);
} // namespace kpm::dsp

// Base of the channel objects (clean, crunch, lead, ...) of the multi-channel
// amplifier models. The amplifier's main class owns its channels and forwards
// each block to the selected one.
class AmpChannelBase
{
public:
    explicit AmpChannelBase(double sampleRate);
    virtual ~AmpChannelBase();

    virtual void signalProcess(double* in, double* out, int n);
    virtual void setEQ(double, double, double, double, int n);
    virtual void setGain(double, int n);
    virtual void setMaster(double, int n);
    virtual void resume();

    // Memory of the resampling filter; derived classes keep further words.
    double resampleState[3] = {};
    // a'1..a'5 of the resampling filter (sign folded in, added).
    double a[5] = {};
    // b0..b5 of the resampling filter.
    double b[6] = {};
    int sampleRateInt;
    double sampleRate;
};
