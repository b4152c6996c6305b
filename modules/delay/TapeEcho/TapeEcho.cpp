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
    // The input smoothers (one form, y = c0 x + c2 y1) in the lanes of packed
    // doubles, the left low.
    SmootherInRegisters glide(*timeSmoother);
    const IIRFilter& smoothL = *inputSmoother[0];
    const IIRFilter& smoothR = *inputSmoother[1];
    const __m128d softC0 = packedPair(smoothL.coef[0], smoothR.coef[0]);
    const __m128d softC2 = packedPair(smoothL.coef[2], smoothR.coef[2]);
    __m128d soft = packedPair(smoothL.state[0], smoothR.state[0]);
    const double* const inL = fxIn[0] + from;
    const double* const inR = fxIn[1] + from;
    const auto pass = [&](const auto& delayAt)
    {
#pragma GCC unroll 4
        for (int j = 0; j < m; ++j)
        {
            d[j] = glide(delayAt.at(from + j) + lfoDepth * wow[j]);
            const __m128d x = _mm_loadh_pd(_mm_load_sd(inL + j), inR + j);
            soft = _mm_add_pd(_mm_mul_pd(softC0, x), _mm_mul_pd(softC2, soft));
            _mm_storel_pd(xL + j, soft);
            _mm_storeh_pd(xR + j, soft);
        }
    };
    if (delay.moving())
        pass(delay);
    else
        pass(SteadyRamp(delay));
    glide.store(*timeSmoother);
    _mm_storel_pd(&inputSmoother[0]->state[0], soft);
    _mm_storeh_pd(&inputSmoother[1]->state[0], soft);

    // The line, sample by sample: taps, feedback and the refill.
    const bool effectOnly = kpm::fx::allOnEffectPath(blockState + from, m);
    double mono[kChunk];
#pragma GCC unroll 4
    for (int j = 0; j < m; ++j)
        mono[j] = (xL[j] + xR[j]) * 0.5;
    // The echoes go out through their low-passes, side by side.
    double tap[kChunk];
    double halfTap[kChunk];
    double fed[kChunk];
    SectionInRegisters highPass(*feedbackHighPass);
    kpm::fx::runEchoLine(line, shelf, fadeIn, warmUp, warmUpCount, time.length() + lfoDepth, highPass, feedback, damp,
                         d, mono, blockState + from, effectOnly, from, m, tap, halfTap,
                         kpm::fx::FilteredTaps{*tapLowPass[0], *tapLowPass[1], fed});
    highPass.store(*feedbackHighPass);

    kpm::fx::mixEchoChunk(out, fxIn, blockGain, blockState, effectOnly, mix, pingPong, param(kPingPong) == 1.0f, xL, xR,
                          tap, halfTap, from, m);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) TapeEcho(audioMaster); }
