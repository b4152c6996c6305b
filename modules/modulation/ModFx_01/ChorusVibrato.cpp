#include "ChorusVibrato.h"

#include "fx/EchoParts.h"

#include <algorithm>
#include <cassert>
#include <type_traits>

namespace
{
void rateText(float value, char* text)
{
    static const edit<double> curve{2, 18.35, 3.3, 6.0f, 1.0f, 0.0f, 0.0f};
    char number[32] = {};
    float2string(curve.editProcessing(value), number, 8);
    fxCopyText(text, number);
}

void modeText(float value, char* text) { fxCopyText(text, value == 1.0f ? "Chorus" : "Vibrato"); }

constexpr FxParam kParams[] = {
    fxOnOff(),
    fxKnob("level", 1.0f),
    fxKnob("intense", 0.4f),
    fxKnob("depth", 0.5f),
    FxParam{"rate", "Hz", FxProps::Float, 0.5f, 0, 0.01f, rateText},
    FxParam{"Cho/Vib", "", FxProps::Switch, 1.0f, 0, 0.01f, modeText},
};
constexpr FxParamTable kTable(kParams);
constexpr FxInfo kInfo = makeFxInfo("CE1", kpmFourCC("CHRS"), kTable, 1, 1, 1, 1);

constexpr double kChorusBase = 0.00182272; // seconds
constexpr double kChorusDepth = 0.0027648; // seconds
constexpr double kWetGain = 1.0;
constexpr double kDryGain = 0.9;
constexpr double kGateDecay = 0.9;

// One step of two sections side by side, the second a sample behind the
// first (as runSectionPair). KeepLow / KeepHigh leave that lane's state as
// it was: at a run's first step the second section's lane, at its last the
// first's (neither has a sample then).
template <bool KeepLow, bool KeepHigh> __m128d stepPair(SectionsSideBySide& pair, __m128d v)
{
    const __m128d kept0 = pair.s0, kept1 = pair.s1;
    const __m128d y = pair(v);
    if constexpr (KeepLow)
    {
        pair.s0 = _mm_move_sd(pair.s0, kept0);
        pair.s1 = _mm_move_sd(pair.s1, kept1);
    }
    if constexpr (KeepHigh)
    {
        pair.s0 = _mm_move_sd(kept0, pair.s0);
        pair.s1 = _mm_move_sd(kept1, pair.s1);
    }
    return y;
}

std::unique_ptr<IIRFilter> makeFilter(int type, double freq, double q, double gain, double fs)
{
    filterPrm_tag prm{type, freq, 0.0, 0.0, q, gain, fs};
    return std::make_unique<IIRFilter>(&prm);
}
} // namespace

BOSS_CE1::BOSS_CE1(audioMasterCallback audioMaster)
    : K_FxFrame(audioMaster, kInfo)
{
    initPrograms();
}

void BOSS_CE1::resizeBlockBuffers(int capacity)
{
    modeGain.assign(static_cast<size_t>(capacity), 0.0);
    lfoBuffer.assign(static_cast<size_t>(capacity), 0.0);
}

void BOSS_CE1::prepare(double rate)
{
    fs = rate;
    gate = Gate{};
    const double gateLength = std::floor(fs * 0.105418812 + 0.5);
    gate.invLengthSq = 1.0 / (gateLength * gateLength);
    gate.restart = -gateLength;
    gate.ahead = gate.restart;
    line.prepare(static_cast<int>(fs * 0.02));
    baseDelayCurve.valueAt1 = baseAtFastCurve.editProcessing(0.5f);
    baseDelayCurve.valueAt0 = baseAtSlowCurve.editProcessing(0.5f);
    modDepthCurve.valueAt1 = depthAtFastCurve.editProcessing(0.5f);
    modDepthCurve.valueAt0 = depthAtSlowCurve.editProcessing(0.5f);
    // The first block fades the output in and sweeps the delay up from 0.
    level.reset(1.0, 0.0);
    baseDelay.reset(fs * kChorusBase, 0.0);
    modDepth.reset(fs * kChorusDepth, 0.0);
    lfoRate = 0.4;
    chorusLfo = std::make_unique<lfoTriangle>(200.0, 0.0, fs);
    vibratoLfo = std::make_unique<lfoSin>(0.0, 0.0, fs);
    inputHighPass1 = makeFilter(1, 35.0, 1.0, 0.0, fs);
    gateHighPass = makeFilter(7, 25.0, 0.4, 0.0, fs);
    // In the lanes the line's loop runs them in (see render): the write
    // filters' peak low and low-pass high, the tone filters the other way.
    writeFilters = std::make_unique<SectionsSideBySide>(*makeFilter(10, 5000.0, 0.65, 8.5, fs),
                                                        *makeFilter(0, 13000.0, 1.0, 0.0, fs));
    toneFilters = std::make_unique<SectionsSideBySide>(*makeFilter(0, 1500.0, 1.0, 0.0, fs),
                                                       *makeFilter(10, 15500.0, 0.8, -3.1, fs));
    inputHighPass2 = makeFilter(1, 30.0, 1.0, 0.0, fs);
    // The input's high-passes are first-order (render runs them so).
    for ([[maybe_unused]] const IIRFilter* f : {inputHighPass1.get(), inputHighPass2.get()})
        assert(f->coef[1] == 0.0 && f->coef[4] == 0.0 && f->state[1] == 0.0);
    modeFader.prepare(fs, param(kChoVib));
    setType();
}

void BOSS_CE1::setVibratoTargets()
{
    const float depth = param(kDepth);
    baseDelayCurve.valueAt1 = curveAt(baseAtFastCurve, depth);
    baseDelayCurve.valueAt0 = curveAt(baseAtSlowCurve, depth);
    modDepthCurve.valueAt1 = curveAt(depthAtFastCurve, depth);
    modDepthCurve.valueAt0 = curveAt(depthAtSlowCurve, depth);
    baseDelay.target = curveAt(baseDelayCurve, param(kRate)) * fs;
    modDepth.target = curveAt(modDepthCurve, param(kRate)) * fs;
}

void BOSS_CE1::setType()
{
    appliedMode = param(kChoVib);
    if (appliedMode == 1.0f)
    {
        lfoRate = curveAt(chorusRateCurve, param(kIntense));
        baseDelay.target = fs * kChorusBase;
        modDepth.target = fs * kChorusDepth;
    }
    else
    {
        lfoRate = curveAt(vibratoRateCurve, param(kRate));
        setVibratoTargets();
    }
}

void BOSS_CE1::runLfo(int frames, int offset)
{
    double* out = lfoBuffer.data() + offset;
    if (appliedMode == 1.0f)
        chorusLfo->Excute(lfoRate, 0.1, 0.1, frames, out, offset);
    else
    {
        // Slow vibratos flatten the sine's lower half.
        const double r = 1.0 - static_cast<double>(kpm::storedParameter(param(kRate)));
        vibratoLfo->Excute(lfoRate, 0.1, 0.1 + 0.025 * r * r, frames, out, offset);
    }
}

double BOSS_CE1::Gate::next(double y)
{
    const double d = y - previous;
    if (d < 0.0)
    {
        gain *= kGateDecay + 0.18 * d;
        climb = 1.0 - gain;
        ahead = restart;
    }
    else if (ahead > 0.0)
    {
        climb = 0.0;
        ahead = restart;
    }
    else
    {
        gain = 1.0 - climb * ahead * ahead * invLengthSq;
        ahead += 1.0;
    }
    previous = y;
    return gain;
}

void BOSS_CE1::render(double** out, int n)
{
    const bool chorus = param(kChoVib) == 1.0f;
    if (changed(kLevel))
        level.target = curveAt(levelCurve, param(kLevel));
    if (changed(kIntense) && chorus)
        lfoRate = curveAt(chorusRateCurve, param(kIntense));
    if (changed(kDepth) && !chorus)
        setVibratoTargets();
    if (changed(kRate) && !chorus)
    {
        lfoRate = curveAt(vibratoRateCurve, param(kRate));
        baseDelay.target = curveAt(baseDelayCurve, param(kRate)) * fs;
        modDepth.target = curveAt(modDepthCurve, param(kRate)) * fs;
    }
    if (isFirstBlock)
    {
        modeFader.setLastValue(param(kChoVib));
        setType();
        isFirstBlock = false;
    }
    for (BlockRamp* r : {&level, &baseDelay, &modDepth})
        r->begin(n);
    runLfo(n, 0);
    // A mode crossfade at rest would only fill the block with its steady
    // gain: the mix then takes that gain as a constant.
    const bool atRest = modeFader.steadyAt(param(kChoVib));
    const double restGain = modeFader.getSteadyGain();
    const bool steady = atRest || modeFader.run(param(kChoVib), n, modeGain.data(), nullptr);
    // The silent points of the mode crossfade: the new mode from each on.
    // Only the sweep follows the mode within the block.
    if (!steady || restGain <= 0.0)
        for (int i = 0; i < n; ++i)
            if ((atRest ? restGain : modeGain[static_cast<size_t>(i)]) <= 0.0)
            {
                setType();
                runLfo(n - i, i);
            }

    // Every stage over a chunk in turn: the input's level and high-passes,
    // the gate, the line's write filters, the line, the swept signal's tone
    // filters, the mix. Every filter and the gate see their samples in
    // order, and each frame of the line reads before it writes, so the
    // samples are those of running everything frame by frame.
    constexpr int kChunk = 64;
    // Working copies: the ramps and the gate stay in registers across the
    // loops. Ramps that do not move this block (no knob turned) are
    // constants of the loops.
    Gate opening = gate;
    const auto run = [&](auto modeAt, auto gain, auto base, auto depth)
    {
        // The buffers in locals, and the crossfade's gains and states
        // (effectPath) too: the output's stores cannot change them.
        const double* const in = fxIn[0];
        double* const o = out[0];
        const double* const fade = blockGain;
        const float* const state = blockState;
        const bool steadyOn = steadyOver(n) && effectPath(0);
        for (int start = 0; start < n; start += kChunk)
        {
            const int length = std::min(kChunk, n - start);
            double x[kChunk], open[kChunk], wet[kChunk];
            // The input's level and its two first-order high-passes feed the
            // gate's detector in the gate's own loop, all in registers. The
            // high-passes side by side as the section runner runs them (the
            // second a sample behind the first, on the sample the first has
            // just given; no s1), the second in the low lane.
            const IIRFilter &first = *inputHighPass1, &second = *inputHighPass2;
            const __m128d c0 = packedPair(second.coef[0], first.coef[0]);
            const __m128d c2 = packedPair(second.coef[2], first.coef[2]);
            const __m128d c3 = packedPair(second.coef[3], first.coef[3]);
            __m128d s0 = packedPair(second.state[0], first.state[0]);
            const auto highPasses = [&](__m128d v, auto keepLow, auto keepHigh) __attribute__((always_inline))
            {
                const __m128d y = _mm_add_pd(_mm_mul_pd(c2, v), s0);
                const __m128d n0 = _mm_add_pd(_mm_mul_pd(c3, v), _mm_mul_pd(c0, y));
                if constexpr (decltype(keepLow)::value)
                    s0 = _mm_move_sd(n0, s0);
                else if constexpr (decltype(keepHigh)::value)
                    s0 = _mm_move_sd(s0, n0);
                else
                    s0 = n0;
                return y;
            };
            constexpr std::true_type yes{};
            constexpr std::false_type no{};
            SectionInRegisters gateFilter(*gateHighPass);
            Gate g = opening;
            const auto detect = [&](int i, __m128d passed) __attribute__((always_inline))
            {
                const double v = _mm_cvtsd_f64(passed);
                x[i] = v;
                open[i] = g.next(gateFilter(v));
            };
            __m128d passed = highPasses(_mm_set_pd(gain.at(start) * in[start], 0.0), yes, no);
#pragma GCC unroll 4
            for (int i = 0; i + 1 < length; ++i)
            {
                const double leveled = gain.at(start + i + 1) * in[start + i + 1];
                passed = highPasses(_mm_shuffle_pd(passed, _mm_set_sd(leveled), 1), no, no);
                detect(i, passed);
            }
            passed = highPasses(_mm_unpackhi_pd(passed, _mm_setzero_pd()), no, yes);
            detect(length - 1, passed);
            _mm_storel_pd(&inputHighPass2->state[0], s0);
            _mm_storeh_pd(&inputHighPass1->state[0], s0);
            opening = g;
            gateFilter.store(*gateHighPass);
            const double* sweep = lfoBuffer.data() + start;
            // The sweep may reach less than a frame back: each frame reads
            // before it writes. Both filter pairs run in the line's loop, each
            // as runSectionPair does (its second section a sample behind the
            // first, on the sample the first has just given; the first step
            // the first section's alone, the last the second's): the swept
            // signal's tone filters on each read, the peak in the high lane;
            // the write filters a sample ahead, so that the low lane (the
            // peak) holds the frame's write, the low-pass in the high lane.
            SectionsSideBySide tone = *toneFilters;
            SectionsSideBySide writes = *writeFilters;
            __m128d toned = _mm_setzero_pd(), writing = _mm_setzero_pd();
            writing = stepPair<true, false>(writes, _mm_set_pd(x[0], 0.0));
            const auto frame = [&](int i, auto tap, auto first, auto last) __attribute__((always_inline))
            {
                const double swept = tap(base.at(start + i) + depth.at(start + i) * sweep[i]);
                if constexpr (decltype(first)::value)
                    toned = stepPair<false, true>(tone, _mm_set_sd(swept));
                else
                {
                    toned = stepPair<false, false>(tone, _mm_unpacklo_pd(_mm_set_sd(swept), toned));
                    _mm_storeh_pd(wet + i - 1, toned);
                }
                if constexpr (decltype(last)::value)
                    writing = stepPair<false, true>(writes, _mm_unpackhi_pd(writing, _mm_setzero_pd()));
                else
                    writing = stepPair<false, false>(writes, _mm_shuffle_pd(writing, _mm_set_sd(x[i + 1]), 1));
                return _mm_cvtsd_f64(writing);
            };
            // The run's first and last frames one at a time, on the line's
            // own read, write and advance.
            const auto single = [&](int i, auto first, auto last) __attribute__((always_inline))
            {
                const auto tap = [this](double p) { return line.read(p); };
                line.write(frame(i, tap, first, last));
                line.advance();
            };
            if (length == 1)
                single(0, yes, yes);
            else
            {
                single(0, yes, no);
                line.runFrames(length - 2, [&](int k, auto tap) { return frame(k + 1, tap, no, no); });
                single(length - 1, no, yes);
            }
            toned = stepPair<true, false>(tone, _mm_unpacklo_pd(_mm_setzero_pd(), toned));
            _mm_storeh_pd(wet + length - 1, toned);
            toneFilters->s0 = tone.s0;
            toneFilters->s1 = tone.s1;
            writeFilters->s0 = writes.s0;
            writeFilters->s1 = writes.s1;
            // Mostly the whole chunk shows the effect: then the mix runs
            // without a choice per sample, and with no crossfade running its
            // gain is one value for the block.
            const auto mix = [&](auto fadeAt) __attribute__((always_inline))
            {
#pragma GCC unroll 4
                for (int i = 0; i < length; ++i)
                {
                    const int k = start + i;
                    o[k] = modeAt(k) * fadeAt(k) * (kDryGain * x[i] + (1.0 - open[i]) * kWetGain * wet[i]);
                }
            };
            if (steadyOn)
                mix([steadyFade = fade[0]](int) { return steadyFade; });
            else if (kpm::fx::allOnEffectPath(state + start, length))
                mix([fade](int k) { return fade[k]; });
            else
                for (int i = 0; i < length; ++i)
                {
                    const int k = start + i;
                    if (state[k] == 1.0f)
                        o[k] = modeAt(k) * fade[k] * (kDryGain * x[i] + (1.0 - open[i]) * kWetGain * wet[i]);
                    else
                        o[k] = fade[k] * in[k] * gain.at(k);
                }
        }
    };
    const auto rampsFor = [&](auto modeAt)
    {
        if (!level.moving() && !baseDelay.moving() && !modDepth.moving())
            run(modeAt, SteadyRamp(level), SteadyRamp(baseDelay), SteadyRamp(modDepth));
        else
            run(modeAt, level, baseDelay, modDepth);
    };
    if (atRest)
        rampsFor([restGain](int) { return restGain; });
    else
        rampsFor([mode = modeGain.data()](int k) { return mode[k]; });
    gate = opening;
    for (BlockRamp* r : {&level, &baseDelay, &modDepth})
        r->end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) BOSS_CE1(audioMaster); }
