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
    // The Tone stage and the Balance in locals: the output's stores could
    // alias their members.
    ToneStage tone = mix.tone;
    const BlockRamp dry = mix.dryGain;
    const BlockRamp wet = mix.wetGain;
    SectionInRegisters lowPass(*wetLowPass);
    auto resetDelay = [&] { return shiftUp ? period.window + taps.minDelay : taps.minDelay; };
    TapPair::Run tapRun(taps, resetDelay());
    // The tracker's periods come a chunk ahead: they depend on the input alone.
    constexpr int kChunk = 64;
    float periods[kChunk];
    for (int i = 0; i < n; ++i)
    {
        if (i % kChunk == 0)
            pitchDetector->proceesTune(in + i, periods, std::min(kChunk, n - i));
        const double x = in[i];
        if (period.adapt(periods[i % kChunk], false))
        {
            // A new window: the sweep restarts here at its matching rate.
            windowInverse = 1.0 / period.window;
            lfoRate = sweepRate(ratio, fs, windowInverse);
            // The new rate holds at once rather than gliding over the rest
            // of the block, so the sound does not depend on how the host
            // cuts the stream.
            shiftLfo->prevRate = lfoRate;
            shiftLfo->begin(lfoRate, n - i);
            tapRun.setReset(resetDelay());
        }
        const double p = shiftLfo->next(0.1, 0.1);
        double s1 = 0.0, s2 = 0.0;
        tapRun.step(x, p, ratio, s1, s2);
        const double mixed = p * s1 + (1.0 - p) * s2;
        const double shifted = tone.process(0.5 * lowPass(mixed), i);
        const double g = blockGain[i];
        out[0][i] = effectPath(i) ? g * (dry.at(i) * x + wet.at(i) * shifted) : g * x;
    }
    tapRun.store(taps);
    mix.tone = tone;
    lowPass.store(*wetLowPass);
    mix.end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) MonoPitch(audioMaster); }
