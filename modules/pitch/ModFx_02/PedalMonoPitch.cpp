#include "PedalMonoPitch.h"

using namespace kpm::pitch;

namespace
{
void modeText(float value, char* text) { fxCopyText(text, value == 1.0f ? "Bass" : "Guitar"); }

void colorText(float value, char* text)
{
    const char digit[2] = {static_cast<char>('0' + colorIndex(value)), 0};
    fxCopyText(text, digit);
}

constexpr FxParam kParams[] = {
    fxOnOff(),
    FxParam{"Mode", "", FxProps::Switch, 0.0f, 0, 0.01f, modeText},
    fxKnob("Tone", 0.8f),
    FxParam{"Color", "", FxProps::Selector, 0.5f, 8, 0.01f, colorText},
    fxKnob("PedalPos", 0.0f),
};
constexpr FxParamTable kTable(kParams);
constexpr FxInfo kInfo = makeFxInfo("NEW PedalMonoPitch", kpmFourCC("PMNP"), kTable, 1, 1, 1, 1);
} // namespace

PedalMonoPitch::PedalMonoPitch(audioMasterCallback audioMaster)
    : K_FxFrame(audioMaster, kInfo)
{
    initPrograms();
}

void PedalMonoPitch::resizeBlockBuffers(int capacity) { colorGain.assign(static_cast<size_t>(capacity), 0.0); }

void PedalMonoPitch::prepare(double rate)
{
    fs = rate;
    const int r = getIntegerRate();
    toneCurves.prepare(r);
    pitchDetector = std::make_unique<Tune>(0.015, r, PeriodWindow::kSpan, 0.003162);
    ratio = 1.0;
    taps.minDelay = 0.005 * fs;
    period.prepare(fs);
    windowInverse = 1.0 / period.window;
    taps.prepare(2 * r);
    taps.tap1 = 0.0;
    taps.tap2 = 0.5 * period.window + taps.minDelay;
    preset = ColorPreset{0.0, 0.0, 0};
    shiftCents = lastCents = lastPedal = 0.0;
    directLevel = effectLevel = 0.0;
    lfoRate = 0.0;
    tone.reset();
    shiftLfo = std::make_unique<lfoTriangle>(0.0, 0.0, fs, 10.0);
    filterPrm_tag prm{13, 5.0, 0.0, 0.0, 1.0, 0.0, fs};
    pedalSmoother = std::make_unique<IIRFilter>(&prm);
    colorFader.prepare(fs, param(kColor));
    setColor();
    setPitch(param(kPedalPos));
}

void PedalMonoPitch::setColor()
{
    preset = colorPreset(param(kColor));
    colorLevels(preset.mixMode, param(kPedalPos), directLevel, effectLevel);
}

void PedalMonoPitch::setPitch(double p)
{
    shiftCents = (preset.toeCents - preset.heelCents) * p + preset.heelCents;
    if (crossesZero(lastCents, shiftCents))
        toggleDirection(shiftLfo->descending);
    windowInverse = 1.0 / period.window;
    ratio = ratioOf(shiftCents);
    lfoRate = sweepRate(ratio, fs, windowInverse);
    colorLevels(preset.mixMode, p, directLevel, effectLevel);
    lastCents = shiftCents;
}

void PedalMonoPitch::firstBlock()
{
    // The start values apply without a fade or a glide.
    const float pedal = param(kPedalPos);
    colorFader.setLastValue(param(kColor));
    lastPedal = pedal;
    lastCents = (preset.toeCents - preset.heelCents) * pedal + preset.heelCents;
    setColor();
    setPitch(pedal);
    pedalSmoother->state[0] = (1.0 - pedalSmoother->coef[0]) * pedal / pedalSmoother->coef[2];
    isFirstBlock = false;
}

void PedalMonoPitch::render(double** out, int n)
{
    if (changed(kTone))
        toneCurves.apply(tone, param(kTone));
    if (isFirstBlock)
        firstBlock();
    tone.begin(n);
    const double pedal = param(kPedalPos);
    const double pedalStep = n >= 2 ? (pedal - lastPedal) / (n - 1) : 0.0;
    colorFader.run(param(kColor), n, colorGain.data(), nullptr);

    shiftLfo->begin(lfoRate, n);
    const bool shiftUp = shiftCents > 0.0;
    const double* in = fxIn[0];
    for (int i = 0; i < n; ++i)
    {
        const double x = in[i];
        const double cg = colorGain[static_cast<size_t>(i)];
        if (!(cg > 0.0))
            setColor();
        double u = lastPedal + i * pedalStep;
        pedalSmoother->iirProcessing(&u);
        setPitch(u);
        if (period.adapt(pitchDetector->proceesTune(x), true))
        {
            windowInverse = 1.0 / period.window;
            lfoRate = sweepRate(ratio, fs, windowInverse);
            // The new rate holds at once rather than gliding over the rest
            // of the block, so the sound does not depend on how the host
            // cuts the stream.
            shiftLfo->prevRate = lfoRate;
            shiftLfo->begin(lfoRate, n - i);
        }
        const double p = shiftLfo->next(0.1, 0.1);
        double s1 = 0.0, s2 = 0.0;
        taps.step(x, p, shiftUp ? period.window + taps.minDelay : taps.minDelay, ratio, s1, s2);
        const double shifted = tone.process(0.5 * (p * s1 + (1.0 - p) * s2), i);
        const double g = blockGain[i];
        out[0][i] = effectPath(i) ? cg * g * (directLevel * x + effectLevel * shifted) : g * x;
    }
    tone.end();
    lastPedal = pedal;
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) PedalMonoPitch(audioMaster);
}
