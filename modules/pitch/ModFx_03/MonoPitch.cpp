#include "MonoPitch.h"

#include <algorithm>

using namespace kpm::pitch;

namespace
{
void modeText(float value, char* text) { fxCopyText(text, value == 0.0f ? "Bass" : "Guitar"); }

void shiftText(float value, char* text)
{
    char number[32] = {};
    int2string(shiftSemitones(value), number, 8);
    fxCopyText(text, number);
}

void fineText(float value, char* text)
{
    char number[32] = {};
    int2string(MonoPitch::fineCents(value), number, 8);
    fxCopyText(text, number);
}

constexpr FxParam kParams[] = {
    fxOnOff(),
    FxParam{"Mode", "", FxProps::Switch, 0.0f, 0, 0.01f, modeText},
    FxParam{"Shift", "", FxProps::Float, 0.2f, 0, 0.01f, shiftText},
    FxParam{"Fine", "cent", FxProps::Float, 0.5f, 0, 0.01f, fineText},
    fxKnob("Tone", 0.4f),
    fxKnob("Balance", 0.4f),
};
constexpr FxParamTable kTable(kParams);
constexpr FxInfo kInfo = makeFxInfo("NEW MonoPitch", kpmFourCC("MNPT"), kTable, 1, 1, 1, 1);
} // namespace

MonoPitch::MonoPitch(audioMasterCallback audioMaster)
    : K_FxFrame(audioMaster, kInfo)
{
    initPrograms();
}

void MonoPitch::prepare(double rate)
{
    fs = rate;
    const int r = getIntegerRate();
    mix.prepare(r);
    pitchDetector = std::make_unique<Tune>(0.015, r, PeriodWindow::kSpan, 0.003162);
    ratio = 1.0;
    lastRatioDelta = 0.0;
    taps.minDelay = 0.005 * fs;
    period.prepare(fs);
    windowInverse = 1.0 / period.window;
    semitones = 0;
    fine = 0;
    lfoRate = 0.0;
    taps.prepare(2 * r);
    taps.tap1 = taps.minDelay;
    taps.tap2 = 0.5 * period.window + taps.minDelay;
    shiftLfo = std::make_unique<lfoTriangle>(0.0, 0.0, fs, 10000.0);
    filterPrm_tag prm{0, 10000.0, 0.0, 0.0, 0.0, 0.0, fs};
    wetLowPass = std::make_unique<IIRFilter>(&prm);
}

void MonoPitch::applyShift()
{
    windowInverse = 1.0 / period.window;
    ratio = ratioOf(semitones * 100 + fine);
    lfoRate = sweepRate(ratio, fs, windowInverse);
    const double delta = ratio - 1.0;
    if (crossesZero(lastRatioDelta, delta))
        toggleDirection(shiftLfo->descending);
    lastRatioDelta = delta;
}

void MonoPitch::setPitch(float value)
{
    semitones = shiftSemitones(value);
    applyShift();
}

void MonoPitch::setFine(float value)
{
    fine = fineCents(value);
    applyShift();
}

void MonoPitch::render(double** out, int n)
{
    if (changed(kShift))
        setPitch(param(kShift));
    if (changed(kFine))
        setFine(param(kFine));
    if (changed(kTone))
        mix.setTone(param(kTone));
    if (changed(kBalance))
        mix.setBalance(param(kBalance));
    mix.begin(n);

    shiftLfo->begin(lfoRate, n);
    const bool shiftUp = semitones * 100 + fine > 0;
    const double* in = fxIn[0];
    double* const o = out[0];
    // Working copies: the taps, the Tone stage, the Balance and the low-pass
    // stay in registers across the loop (the output may not alias them).
    ToneStage tone = mix.tone;
    SectionInRegisters lowPass(*wetLowPass);
    const auto values = [&] {
        return HeldRuns::Values{ratio, shiftUp ? period.window + taps.minDelay : taps.minDelay, 0.0, 0.0};
    };
    TapPair::Run tapRun(taps, values().resetDelay);
    constexpr int kChunk = HeldRuns::kChunk;
    Tune::PeriodChange periods[kChunk];
    double sweep[kChunk];
    HeldRuns held;
    const auto run = [&](auto dry, auto wet, auto lowPole, auto highPole, auto lowMix, auto highMix)
    {
        for (int c = 0; c < n; c += kChunk)
        {
            const int m = std::min(kChunk, n - c);
            // The tracker's periods, the window and the sweep a chunk ahead:
            // they depend on the input alone. The same period offered again
            // adapts nothing, so the window sees only the tracker's changes.
            const int changes = pitchDetector->proceesTune(in + c, m, periods);
            held.begin(values());
            int swept = 0;
            for (int e = 0; e < changes; ++e)
            {
                const int k = periods[e].at;
                if (period.adapt(periods[e].period, false))
                {
                    // A new window: the sweep restarts here at its matching
                    // rate, which holds at once rather than gliding over the
                    // rest of the block, so the sound does not depend on how
                    // the host cuts the stream.
                    shiftLfo->nextRun(0.1, 0.1, k - swept, sweep + swept);
                    swept = k;
                    windowInverse = 1.0 / period.window;
                    lfoRate = sweepRate(ratio, fs, windowInverse);
                    shiftLfo->prevRate = lfoRate;
                    shiftLfo->begin(lfoRate, n - c - k);
                    held.mark(k, values());
                }
            }
            shiftLfo->nextRun(0.1, 0.1, m - swept, sweep + swept);
            held.end(m);

            held.runTaps(tapRun, in, sweep, c,
                         [&](int i, __m128d P, __m128d S, const HeldRuns::Values&)
                         {
                             const double mixed = linearMix(P, S);
                             const double shifted =
                                 tone.process(0.5 * lowPass(mixed), i, lowPole, highPole, lowMix, highMix);
                             const double g = blockGain[i];
                             o[i] = effectPath(i) ? g * (dry.at(i) * in[i] + wet.at(i) * shifted) : g * in[i];
                         });
        }
    };
    runOnRamps(run, mix.dryGain, mix.wetGain, tone.lowPole, tone.highPole, tone.lowMix, tone.highMix);
    tapRun.store(taps);
    // Only the states moved: the ramps' copies were read, never written.
    mix.tone.lowState = tone.lowState;
    mix.tone.highState = tone.highState;
    lowPass.store(*wetLowPass);
    mix.end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) MonoPitch(audioMaster); }
