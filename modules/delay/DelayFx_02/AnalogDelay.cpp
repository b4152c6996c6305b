#include "AnalogDelay.h"

#include <algorithm>
#include <cstring>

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

    for (int from = 0; from < n; from += kChunk)
        renderChunk(out, from, std::min(kChunk, n - from));
    for (BlockRamp* r : {&feedback, &damp, &mix, &delay})
        r->end();
}

void AnalogDelay::renderChunk(double** out, int from, int m)
{
    // The delay's glide and the input filters need nothing of the line;
    // the filters run one behind the other in the lanes of packed doubles.
    double d[kChunk];
    double mono[kChunk];
    const double* const inL = fxIn[0] + from;
    const double* const inR = fxIn[1] + from;
    for (int j = 0; j < m; ++j)
        mono[j] = (inL[j] + inR[j]) * 0.5;
    SmootherInRegisters glide(*timeSmoother);
    const auto pass = [&](const auto& delayAt)
    {
        for (int j = 0; j < m; ++j)
            d[j] = glide(delayAt.at(from + j));
    };
    const SteadyRamp steadyDelay(delay);
    SmootherInRegisters next = glide;
    next(steadyDelay.at(from));
    if (delay.moving())
        pass(delay);
    else if (std::memcmp(&next.s0, &glide.s0, sizeof glide.s0) != 0)
        pass(steadyDelay);
    else
    {
        // A settled glide (a sample leaves it as it was, bit for bit) on a
        // steady delay gives its value on every sample.
        std::fill(d, d + m, glide.s0);
    }
    glide.store(*timeSmoother);
    runSectionPair(*inputShelf, *inputHighPass, mono, m);

    // The line, sample by sample: taps, feedback and the refill.
    const bool effectOnly = kpm::fx::allOnEffectPath(blockState + from, m);
    double tap[kChunk];
    double halfTap[kChunk];
    SectionInRegisters lowPass(*feedbackLowPass);
    kpm::fx::runEchoLine(line, shelf, fadeIn, warmUp, warmUpCount, time.length(), lowPass, feedback, damp, d, mono,
                         blockState + from, effectOnly, from, m, tap, halfTap);
    lowPass.store(*feedbackLowPass);

    kpm::fx::mixEchoChunk(out, fxIn, blockGain, blockState, effectOnly, mix, pingPong, param(kPingPong) == 1.0f,
                          fxIn[0] + from, fxIn[1] + from, tap, halfTap, from, m);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) AnalogDelay(audioMaster); }
