#include "Step.h"

#include <algorithm>

#include "fx/SyncPatterns.h"

#include <cmath>
#include <emmintrin.h>
#include <type_traits>

namespace
{
void rateText(float value, char* text)
{
    char number[32] = {};
    float2string(0.4f + value * 19.6f, number, 8);
    fxCopyText(text, number);
}

void patternText(float value, char* text) { fxCopyText(text, Step::patternLabel(Step::patternIndex(value))); }

constexpr FxParam kParams[] = {
    fxOnOff(),
    fxKnob("Depth", 0.821f),
    FxParam{"Rate", "Hz", FxProps::Float, 0.35f, 0, 0.01f, rateText},
    fxKnob("Reso", 0.85f),
    fxKnob("Mix", 0.5f),
    fxSwitch("BPM Sync", 0.0f),
    // The float nearest 1/7: pattern 4, "8".
    FxParam{"Sync", "", FxProps::Selector, 1.0f / 7.0f, Step::kPatternCount, 0.01f, patternText},
};
constexpr FxParamTable kTable(kParams);
constexpr FxInfo kInfo = makeFxInfo("Step", kpmFourCC("STEP"), kTable, 1, 1, 1, 1);

constexpr double kMixScale = 1.5;
// How the comb reads its line in a run of frames.
constexpr int kClamped = 0, kWithin = 1, kOneBack = 2;
template <int R> using Reads = std::integral_constant<int, R>;
// Frames about a tick of the step clock that are tested one by one.
constexpr int kNearTick = 4;
} // namespace

int Step::patternIndex(float value)
{
    const double v = value;
    int index = 0;
    for (int j = 1; j < kPatternCount; ++j)
        if (v >= static_cast<double>(j) / kPatternCount)
            index = j;
    return index;
}

// Pattern 0 is a thirty-second note; the others are the delays' patterns.
const char* Step::patternLabel(int index) { return index <= 0 ? "32" : kpm::fx::syncPatternLabel(index - 1); }

double Step::patternBeats(int index) { return index <= 0 ? 0.125 : kpm::fx::syncPatternBeats(index - 1); }

Step::Step(audioMasterCallback audioMaster)
    : K_FxFrame(audioMaster, kInfo)
{
    initPrograms();
}

void Step::prepare(double rate)
{
    fs = rate;
    stepRate = kMinRate;
    stepIncrement = kMinRate / fs;
    syncFactor = 1.0 / 60.0;
    lastTempo = 0.0;
    stepPhase = 0.0;
    heldLevel = 0.0;
    line.prepare(static_cast<int>(fs * 0.1));
    const int maxDepth = static_cast<int>(fs * 0.01319727891);
    depthCurve.valueAt1 = maxDepth - 1;
    // Depth, mix and feedback rise from 0 over the first block.
    depth.reset(1.0, 0.0);
    feedback.reset(0.5, 0.0);
    mix.reset(0.0, 0.0);
    filterPrm_tag held{13, 80.0, 0.0, 0.0, 0.0, 0.0, fs};
    heldSmoother = std::make_unique<IIRFilter>(&held);
    filterPrm_tag tap{13, 3585.67, 0.0, 0.0, 0.0, 0.0, fs};
    tapSmoother = std::make_unique<IIRFilter>(&tap);
}

void Step::setRate(double rate)
{
    stepRate = rate;
    stepIncrement = stepRate / fs;
}

void Step::setSync()
{
    syncFactor = 1.0 / (60.0 * patternBeats(patternIndex(param(kPattern))));
    setRate(folded(syncFactor * tempoOrDefault(hostTempo())));
}

double Step::folded(double rate)
{
    while (rate > kMaxRate)
        rate *= 0.5;
    while (rate < kMinRate)
        rate *= 2.0;
    return rate;
}

void Step::onTime(float seconds)
{
    // A tap of `seconds` per bar of four steps; NaN and negatives give the
    // slowest rate, 0 the fastest.
    const double r = 4.0 / static_cast<double>(seconds);
    setRate(r > kMaxRate ? kMaxRate : (r >= kMinRate ? r : kMinRate));
    // The live Rate shows the rate; the program keeps its own.
    values[kRate] = static_cast<float>((stepRate - 0.4) / 19.6);
}

void Step::render(double** out, int n)
{
    const bool synced = param(kSync) == 1.0f;
    if (changed(kDepth))
        depth.target = curveAt(depthCurve, param(kDepth));
    if (changed(kRate) && !synced)
        setRate(curveAt(rateCurve, param(kRate)));
    if (changed(kReso))
        feedback.target = curveAt(resoCurve, param(kReso));
    if (changed(kSync))
    {
        if (synced)
            setSync();
        else
            setRate(curveAt(rateCurve, param(kRate)));
    }
    if (changed(kPattern) && synced)
        setSync();
    if (synced)
    {
        const double tempo = hostTempo();
        if (tempo != lastTempo)
            setRate(folded(syncFactor * tempoOrDefault(tempo)));
        lastTempo = tempo;
    }
    mix.target = param(kMix);
    for (BlockRamp* r : {&depth, &feedback, &mix})
        r->begin(n);

    const double* const in = fxIn[0];
    double* const o = out[0];
    const double* const gain = blockGain;
    // Working copies: the ramps, the step state and the smoothers stay in
    // registers across the loops (the output may not alias them). Ramps
    // that do not move this block (no knob turned) are constants of the
    // loops.
    SmootherInRegisters held(*heldSmoother), smoothedTap(*tapSmoother);
    double level = heldLevel;
    const double increment = stepIncrement;
    // The held level's smoother (low lane) and the clock's phase (high lane)
    // step side by side: s0 = c0 x level + c2 x s0, and phase = increment +
    // 1.0 x phase, which is phase + increment (the phase, a result under the
    // same flush-to-zero, is no value the flush would change). The held
    // level changes only at the clock's ticks.
    __m128d clock = _mm_set_pd(stepPhase, held.s0);
    __m128d drive = _mm_set_pd(increment, held.c0 * level);
    const __m128d weights = _mm_set_pd(1.0, held.c2);
    const auto phaseOf = [](__m128d c) { return _mm_cvtsd_f64(_mm_unpackhi_pd(c, c)); };
    // Mostly the crossfade rests, showing the effect or the input on every
    // sample, and the comb's read stays inside the line without its clamp:
    // then the frames take no choice but the clock's, and that only about
    // its ticks. A held level of 0 .. 1 (clipped) through a smoother with
    // weights of 0 or more summing to 1 keeps h within 0 .. max(h, 1),
    // growing by a few roundings a sample at most, so the delay lies within
    // 1 .. depth x max(h, 1) + 1 samples (the test leaves room to spare).
    const bool heldBounded = held.c0 >= 0.0 && held.c2 >= 0.0 && held.c0 + held.c2 <= 1.0 + 1e-12 && held.s0 >= 0.0;
    const bool within =
        heldBounded && std::min(depth.previous, depth.target) >= 0.0 &&
        (std::max(depth.previous, depth.target) * std::max(held.s0, 1.0) + 2.0) * 1.001 < line.length() - 1;
    const double steadyGain = fade.getSteadyGain();
    const bool plain = within && steadyOver(n) && steadyGain == 1.0;
    // Frames from .. from + count - 1. Reads: kClamped, or plain frames as
    // above, each putting out the effect's output, with reads kWithin the
    // line or kOneBack (every delay below 2 samples); Ticks: the clock is
    // tested on each.
    const auto run = [&](auto amount, auto back, auto wetMix, auto reads, auto ticks, int from, int count)
    {
        constexpr int kReads = decltype(reads)::value;
        constexpr bool kPlain = kReads != kClamped;
        constexpr bool kTicks = decltype(ticks)::value;
        const auto frame = [&](int k, auto tap)
        {
            const int i = from + k;
            const double x = in[i];
            if (!kTicks || phaseOf(clock) < 1.0)
                clock = _mm_add_pd(drive, _mm_mul_pd(clock, weights));
            else
            {
                // A tick: phase = 0 (0 + 0 x phase), the new level's drive.
                level = std::min(std::fabs(4.0 * x), 1.0);
                drive = _mm_set_pd(increment, held.c0 * level);
                clock = _mm_add_pd(_mm_set_sd(_mm_cvtsd_f64(drive)), _mm_mul_pd(clock, _mm_set_sd(held.c2)));
            }
            const double h = _mm_cvtsd_f64(clock);
            const double t = smoothedTap(tap(amount.at(i) * h + 1.0));
            // The line's x - feedback x t (low lane) and the output's
            // x - mix x 1.5 x t (high lane) side by side.
            const __m128d both = _mm_sub_pd(
                _mm_set1_pd(x), _mm_mul_pd(_mm_set1_pd(t), _mm_set_pd(wetMix.at(i) * kMixScale, back.at(i))));
            if constexpr (kPlain)
                // The steady gain is 1.0, and 1.0 x wet is wet (wet, itself
                // a result under the same flush-to-zero, is no value the
                // flush would change).
                _mm_storeh_pd(o + i, both);
            else
                o[i] = gain[i] * (effectPath(i) ? _mm_cvtsd_f64(_mm_unpackhi_pd(both, both)) : x);
            return _mm_cvtsd_f64(both);
        };
        if constexpr (kReads == kOneBack)
            line.runFramesOneBack(count, frame);
        else if constexpr (kReads == kWithin)
            line.runFramesWithin(count, frame);
        else
            line.runFrames(count, frame);
    };
    const auto runPlain = [&](auto amount, auto back, auto wetMix)
    {
        const double deepest = std::max(depth.previous, depth.target);
        for (int i = 0; i < n;)
        {
            // Frames that cannot tick: each phase step rounds by less than
            // 1e-12, so none of the next m reaches 1 while phase +
            // m x (increment + 1e-12) stays below it.
            const double room = (1.0 - phaseOf(clock)) / (increment + 1e-12) - 1.0;
            const int rest = n - i;
            const int calm = room >= rest ? rest : (room >= 1.0 ? static_cast<int>(room) : 0);
            // Between ticks the held level stays put, and h (the smoother's
            // state, driven by it) stays within 0 .. max(h, level) but for
            // roundings: a delay of depth x h + 1 then stays below 2 samples
            // while depth x max(h, level) stays well below 1 (a quiet input
            // at the last tick, or none yet since the start).
            const bool oneBack = deepest * std::max(_mm_cvtsd_f64(clock), level) < 0.999;
            if (calm > 0 && oneBack)
                run(amount, back, wetMix, Reads<kOneBack>{}, std::false_type{}, i, calm);
            else if (calm > 0)
                run(amount, back, wetMix, Reads<kWithin>{}, std::false_type{}, i, calm);
            i += calm;
            // The few frames about the tick, tested one by one.
            const int near = std::min(n - i, kNearTick);
            if (near > 0)
                run(amount, back, wetMix, Reads<kWithin>{}, std::true_type{}, i, near);
            i += near;
        }
        // Resting on the input: the effect's output gives way to the input
        // at the steady gain.
        if (!effectPath(0))
        {
#pragma GCC unroll 8
            for (int i = 0; i < n; ++i)
                o[i] = steadyGain * in[i];
        }
    };
    if (!plain)
        // Not moving, a BlockRamp gives every sample its SteadyRamp value.
        run(depth, feedback, mix, Reads<kClamped>{}, std::true_type{}, 0, n);
    else if (!depth.moving() && !feedback.moving() && !mix.moving())
        runPlain(SteadyRamp(depth), SteadyRamp(feedback), SteadyRamp(mix));
    else
        runPlain(depth, feedback, mix);
    held.s0 = _mm_cvtsd_f64(clock);
    stepPhase = phaseOf(clock);
    heldLevel = level;
    held.store(*heldSmoother);
    smoothedTap.store(*tapSmoother);
    for (BlockRamp* r : {&depth, &feedback, &mix})
        r->end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Step(audioMaster); }
