#include "AnalogDelay.h"

namespace
{
constexpr EchoParamRows kParams = echoParams(0.7f);
constexpr FxParamTable kTable(kParams.rows);
// Two VST inputs: the block reads both (the engine hands every delay two
// signals, and a caller that honours the declared count must provide them).
constexpr FxInfo kInfo = makeFxInfo("AnalogDelay", kpmFourCC("ADLY"), kTable, 2, 2, 2, 2);
} // namespace

AnalogDelay::AnalogDelay(audioMasterCallback audioMaster)
    : K_DelayFrame(audioMaster, kInfo)
{
    initPrograms();
}

std::unique_ptr<IIRFilter> AnalogDelay::makeFilter(int type, double freq, double q, double gain, double fs)
{
    filterPrm_tag prm{type, freq, 0.0, 0.0, q, gain, fs};
    return std::make_unique<IIRFilter>(&prm);
}

void AnalogDelay::prepare(double fs)
{
    time.prepare(fs);
    line.prepare(time.maxDelay());
    timeSmoother = makeFilter(13, 1.0, 1.0, 0.0, fs);
    inputShelf = makeFilter(12, 12000.0, 1.0, -24.0, fs);
    inputHighPass = makeFilter(1, 40.0, 1.0, 0.0, fs);
    feedbackLowPass = makeFilter(6, 4000.0, 0.78, 0.0, fs);
    // Every ramp starts at 0: a start below 0 would invert the first echoes.
    for (BlockRamp* r : {&feedback, &damp, &mix, &delay})
        r->reset(0.0, 0.0);
    shelf.reset(getIntegerRate() == 48000 ? 0.81 : 0.794);
    pingPong.reset(DelayTime::kMinSeconds * fs * 0.5);
    fadeIn.reset(0.005 * fs);
    smootherPending = true;
    warmUp = true;
    warmUpCount = 0;
}

void AnalogDelay::render(double** out, int n)
{
    if (changed(kFeedback))
        feedback.target = curveAt(feedbackCurve, param(kFeedback));
    if (changed(kHiDamp))
        damp.target = curveAt(dampCurve, param(kHiDamp));
    updateTime();
    if (smootherPending)
    {
        // After every rate change the glide starts settled at the "Time"
        // delay; a synced length then arrives through the ramp and the glide.
        const double start = time.timeLength(param(kTime));
        delay.previous = start;
        timeSmoother->state[0] = start;
        smootherPending = false;
    }
    delay.target = time.length();
    mix.target = param(kMix);
    for (BlockRamp* r : {&feedback, &damp, &mix, &delay})
        r->begin(n);

    const bool pingPongOn = param(kPingPong) == 1.0f;
    const int warmUpEnd = time.length();
    for (int i = 0; i < n; ++i)
    {
        const double g = blockGain[i];
        double d = delay.at(i);
        timeSmoother->iirProcessing(&d);
        double m = (fxIn[0][i] + fxIn[1][i]) * 0.5;
        inputShelf->iirProcessing(&m);
        inputHighPass->iirProcessing(&m);
        double tap = 0.0;
        double halfTap = 0.0;
        if (!warmUp)
        {
            const double fade = fadeIn.next();
            tap = line.read(d) * fade;
            halfTap = line.read(d * 0.5) * fade;
            double fb = shelf.process(tap * 0.5, damp.at(i));
            feedbackLowPass->iirProcessing(&fb);
            line.write(feedback.at(i) * fb + m);
        }
        else
        {
            double fb = shelf.process(0.0, damp.at(i));
            feedbackLowPass->iirProcessing(&fb);
            line.write(m);
            if (++warmUpCount >= warmUpEnd)
            {
                warmUpCount = 0;
                warmUp = false;
            }
        }
        if (effectPath(i))
        {
            const double wet = mix.at(i);
            out[0][i] = (fxIn[0][i] + wet * tap) * g;
            out[1][i] = (fxIn[1][i] + wet * pingPong.right(pingPongOn, tap, halfTap)) * g;
        }
        else
        {
            out[0][i] = g * fxIn[0][i];
            out[1][i] = g * fxIn[1][i];
            fadeIn.restart();
            warmUpCount = 0;
            warmUp = true;
        }
        line.advance();
    }
    for (BlockRamp* r : {&feedback, &damp, &mix, &delay})
        r->end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) AnalogDelay(audioMaster); }
