#include "TapeEcho.h"

namespace
{
constexpr EchoParamRows kParams = echoParams(0.5f);
constexpr FxParamTable kTable(kParams.rows);
constexpr FxInfo kInfo = makeFxInfo("TapeEcho", kpmFourCC("TPEC"), kTable, 2, 2, 2, 2);

constexpr double kWowRate = 0.1;
constexpr double kWowShare = 0.01;
} // namespace

TapeEcho::TapeEcho(audioMasterCallback audioMaster)
    : K_DelayFrame(audioMaster, kInfo)
{
    initPrograms();
}

std::unique_ptr<IIRFilter> TapeEcho::makeFilter(int type, double freq, double q, double fs)
{
    filterPrm_tag prm{type, freq, 0.0, 0.0, q, 0.0, fs};
    return std::make_unique<IIRFilter>(&prm);
}

void TapeEcho::resizeBlockBuffers(int capacity)
{
    lfoBuffer.assign(static_cast<size_t>(capacity), 0.0);
    if (wowLfo)
        wowLfo->setMaxFrames(capacity);
}

void TapeEcho::prepare(double fs)
{
    time.prepare(fs);
    line.prepare(static_cast<int>(fs) * (DelayTime::kMaxSeconds + 1));
    timeSmoother = makeFilter(13, 1.0, 1.0, fs);
    for (auto& f : inputSmoother)
        f = makeFilter(13, 5000.0, 1.0, fs);
    feedbackHighPass = makeFilter(1, 1000.0, 0.78, fs);
    for (auto& f : tapLowPass)
        f = makeFilter(0, 1600.0, 1.0, fs);
    wowLfo = std::make_unique<lfoTriangle>(0.0, 0.0, fs);
    wowLfo->setMaxFrames(getBlockCapacity());
    // Every ramp starts at 0: a start below 0 would invert the first echoes.
    feedback.reset(0.0, 0.0);
    damp.reset(0.0, 0.0);
    mix.reset(0.0, 0.0);
    delay.reset(0.0, 0.0);
    shelf.reset(getIntegerRate() == 48000 ? 0.268 : 0.219);
    pingPong.reset(DelayTime::kMinSeconds * fs * 0.5);
    fadeIn.reset(0.005 * fs);
    lfoDepth = kWowShare * fs;
    warmUp = true;
    warmUpCount = 0;
}

void TapeEcho::newLength(int length) { lfoDepth = kWowShare * length; }

void TapeEcho::render(double** out, int n)
{
    if (changed(kFeedback))
        feedback.target = curveAt(feedbackCurve, param(kFeedback));
    if (changed(kHiDamp))
        damp.target = curveAt(dampCurve, param(kHiDamp));
    updateTime();
    if (smootherPending && changed(kTime))
    {
        // The first "Time" step after construction (every first block has
        // one) starts the glide settled at its length; a synced length the
        // same block puts in force arrives through the ramp and the glide.
        // Waiting instead for a block whose last length came from "Time"
        // left the glide pending while synced, and the first later "Time"
        // move or sync-off snapped the read position.
        const double start = time.timeLength(param(kTime));
        delay.previous = start;
        timeSmoother->state[0] = start;
        smootherPending = false;
    }
    delay.target = time.length();
    mix.target = param(kMix);
    wowLfo->Excute(kWowRate, 0.1, 0.1, n, lfoBuffer.data(), 0);
    for (BlockRamp* r : {&feedback, &damp, &mix, &delay})
        r->begin(n);

    const bool pingPongOn = param(kPingPong) == 1.0f;
    const double warmUpEnd = time.length() + lfoDepth;
    for (int i = 0; i < n; ++i)
    {
        const double g = blockGain[i];
        double d = delay.at(i) + lfoDepth * lfoBuffer[static_cast<size_t>(i)];
        timeSmoother->iirProcessing(&d);
        double xL = fxIn[0][i];
        double xR = fxIn[1][i];
        inputSmoother[0]->iirProcessing(&xL);
        inputSmoother[1]->iirProcessing(&xR);
        const double mono = (xL + xR) * 0.5;
        double tap = 0.0;
        double halfTap = 0.0;
        if (!warmUp)
        {
            const double fade = fadeIn.next();
            tap = line.read(d) * fade;
            halfTap = line.read(d * 0.5) * fade;
            double fb = shelf.process(tap * 0.5, damp.at(i));
            feedbackHighPass->iirProcessing(&fb);
            tapLowPass[0]->iirProcessing(&tap);
            tapLowPass[1]->iirProcessing(&halfTap);
            line.write(feedback.at(i) * fb + mono);
        }
        else
        {
            double fb = shelf.process(0.0, damp.at(i));
            feedbackHighPass->iirProcessing(&fb);
            tapLowPass[0]->iirProcessing(&tap);
            tapLowPass[1]->iirProcessing(&halfTap);
            line.write(mono);
            // The count is whole, the end need not be: "at or above".
            if (++warmUpCount >= warmUpEnd)
            {
                warmUpCount = 0;
                warmUp = false;
            }
        }
        if (effectPath(i))
        {
            const double wet = mix.at(i);
            out[0][i] = (xL + wet * tap) * g;
            out[1][i] = (xR + wet * pingPong.right(pingPongOn, tap, halfTap)) * g;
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

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) TapeEcho(audioMaster); }
