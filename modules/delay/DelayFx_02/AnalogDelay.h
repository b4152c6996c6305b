#pragma once

#include "dsp/IIRFilter.h"
#include "fx/EchoParts.h"
#include "fx/K_DelayFrame.h"

#include <memory>

// A dark echo: one recirculating line of up to 5 s fed with the mono sum of
// the inputs after a 12 kHz shelf cut of 24 dB and a 40 Hz high-pass, a
// damping shelf and a resonant 4 kHz low-pass in the feedback, and the tape
// echo's 1 Hz glide on every delay change (without its wow). PingPong sends
// a tap at half the delay to the right output.
class AnalogDelay : public K_DelayFrame
{
public:
    explicit AnalogDelay(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;
    void newLength(int) override {}

private:
    // The stages run one after another over chunks of at most kChunk samples.
    static constexpr int kChunk = 64;
    void renderChunk(double** out, int from, int m);
    static std::unique_ptr<IIRFilter> makeFilter(int type, double freq, double q, double gain, double fs);

    kpm::fx::DelayLine line;
    std::unique_ptr<IIRFilter> timeSmoother;
    std::unique_ptr<IIRFilter> inputShelf;
    std::unique_ptr<IIRFilter> inputHighPass;
    std::unique_ptr<IIRFilter> feedbackLowPass;
    edit<double> feedbackCurve{0, 0.95, 0.0, 1.0f, 0.0f, 0.0f, 1.0f};
    edit<double> dampCurve{0, 0.95, 0.0, 1.0f, 0.0f, 0.0f, 1.0f};
    BlockRamp feedback;
    BlockRamp damp;
    BlockRamp mix;
    BlockRamp delay;
    kpm::fx::DampingShelf shelf;
    kpm::fx::PingPongFade pingPong;
    kpm::fx::TapFadeIn fadeIn;
    bool smootherPending = true;
    bool warmUp = true;
    int warmUpCount = 0;
};
