#pragma once

#include "dsp/IIRFilter.h"
#include "dsp/lfo.h"
#include "fx/EchoParts.h"
#include "fx/K_DelayFrame.h"

#include <memory>
#include <vector>

// A tape echo: one recirculating line of up to 6 s fed with the mono sum of
// the softened inputs, a slow triangle wow of 1 % of the delay, a 1 Hz glide
// on every delay change, a damping shelf and a 1 kHz high-pass in the
// feedback and a 1600 Hz low-pass on the echoes. PingPong sends a tap at half
// the delay to the right output.
class TapeEcho : public K_DelayFrame
{
public:
    explicit TapeEcho(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;
    void newLength(int length) override;

private:
    static std::unique_ptr<IIRFilter> makeFilter(int type, double freq, double q, double fs);
    // The stages run one after another over chunks of at most kChunk samples.
    static constexpr int kChunk = 64;
    void renderChunk(double** out, int from, int m);

    kpm::fx::DelayLine line;
    std::unique_ptr<IIRFilter> timeSmoother;
    std::unique_ptr<IIRFilter> inputSmoother[2];
    std::unique_ptr<IIRFilter> feedbackHighPass;
    std::unique_ptr<IIRFilter> tapLowPass[2];
    std::unique_ptr<lfoTriangle> wowLfo;
    edit<double> feedbackCurve{0, 0.95, 0.0, 1.0f, 0.0f, 0.0f, 2.0f};
    edit<double> dampCurve{0, 0.95, 0.0, 1.0f, 0.0f, 0.0f, 1.0f};
    BlockRamp feedback;
    BlockRamp damp;
    BlockRamp mix;
    BlockRamp delay;
    kpm::fx::DampingShelf shelf;
    kpm::fx::PingPongFade pingPong;
    kpm::fx::TapFadeIn fadeIn;
    double lfoDepth = 0.0;
    bool smootherPending = true;
    bool warmUp = true;
    int warmUpCount = 0;
};
