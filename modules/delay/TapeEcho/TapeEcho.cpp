#include "TapeEcho.h"

#include <algorithm>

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
    // The wow's triangle sample by sample over the block (its values are
    // those of a whole block's run, without its records).
    wowLfo->begin(kWowRate, n);
    for (BlockRamp* r : {&feedback, &damp, &mix, &delay})
        r->begin(n);

    for (int from = 0; from < n; from += kChunk)
        renderChunk(out, from, std::min(kChunk, n - from));
    for (BlockRamp* r : {&feedback, &damp, &mix, &delay})
        r->end();
}

void TapeEcho::renderChunk(double** out, int from, int m)
{
    // The glide of the delay and the softened inputs need nothing of the
    // line; one pass runs their recursions side by side.
    double d[kChunk];
    double xL[kChunk];
    double xR[kChunk];
    double wow[kChunk];
    wowLfo->nextRun(0.1, 0.1, m, wow);
    SmootherInRegisters glide(*timeSmoother);
    SmootherInRegisters softL(*inputSmoother[0]);
    SmootherInRegisters softR(*inputSmoother[1]);
    for (int j = 0; j < m; ++j)
    {
        d[j] = glide(delay.at(from + j) + lfoDepth * wow[j]);
        xL[j] = softL(fxIn[0][from + j]);
        xR[j] = softR(fxIn[1][from + j]);
    }
    glide.store(*timeSmoother);
    softL.store(*inputSmoother[0]);
    softR.store(*inputSmoother[1]);

    // The line, sample by sample: taps, feedback and the refill.
    double mono[kChunk];
    for (int j = 0; j < m; ++j)
        mono[j] = (xL[j] + xR[j]) * 0.5;
    double tap[kChunk];
    double halfTap[kChunk];
    SectionInRegisters highPass(*feedbackHighPass);
    kpm::fx::runEchoLine(line, shelf, fadeIn, warmUp, warmUpCount, time.length() + lfoDepth, highPass, feedback, damp,
                         d, mono, blockState + from, from, m, tap, halfTap);
    highPass.store(*feedbackHighPass);

    // The echoes' low-passes side by side, then the outputs.
    runSectionsSideBySide(*tapLowPass[0], tap, *tapLowPass[1], halfTap, m);
    kpm::fx::mixEchoChunk(out, fxIn, blockGain, blockState, mix, pingPong, param(kPingPong) == 1.0f, xL, xR, tap,
                          halfTap, from, m);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) TapeEcho(audioMaster); }
