#include "PedalPitch.h"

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
constexpr FxInfo kInfo = makeFxInfo("NEW PedalPitch", kpmFourCC("PMNP"), kTable, 1, 1, 1, 1);

std::unique_ptr<IIRFilter> makeFilter(int type, double freq, double fs)
{
    filterPrm_tag prm{type, freq, 0.0, 0.0, 1.0, 0.0, fs};
    return std::make_unique<IIRFilter>(&prm);
}
} // namespace

PedalPitch::PedalPitch(audioMasterCallback audioMaster)
    : K_FxFrame(audioMaster, kInfo)
{
    toneCurves.highMix.sd = 3.0f; // 6 x^3: brighter sooner than the plain shifter
    initPrograms();
}

void PedalPitch::resizeBlockBuffers(int capacity) { colorGain.assign(static_cast<size_t>(capacity), 0.0); }

void PedalPitch::prepare(double rate)
{
    fs = rate;
    toneCurves.prepare(getIntegerRate());
    taps.prepare(2 * getIntegerRate());
    ratio = 1.0;
    taps.minDelay = 0.005 * fs;
    taps.tap1 = taps.minDelay;
    taps.tap2 = taps.minDelay;
    window = static_cast<int>(fs * 0.065535);
    windowInverse = 1.0 / window;
    preset = ColorPreset{0.0, 0.0, 0};
    shiftCents = lastCents = lastPedal = lastSmoothedPedal = 0.0;
    directLevel = effectLevel = 0.0;
    lfoRate = 0.0;
    tone.reset();
    shiftLfo = std::make_unique<lfoTriangle>(0.0, 0.0, fs);
    pedalSmoother = makeFilter(13, 5.0, fs);
    wetLowPass = makeFilter(0, 0.25 * fs, fs);
    colorFader.prepare(fs, param(kColor));
    setColor();
    setPitch(param(kPedalPos));
}

void PedalPitch::setColor()
{
    preset = colorPreset(param(kColor));
    colorLevels(preset.mixMode, param(kPedalPos), directLevel, effectLevel);
}

void PedalPitch::setPitch(float p)
{
    shiftCents = (preset.toeCents - preset.heelCents) * p + preset.heelCents;
    if (crossesZero(lastCents, shiftCents))
        toggleDirection(shiftLfo->descending);
    ratio = ratioOf(shiftCents);
    lfoRate = sweepRate(ratio, fs, windowInverse);
    colorLevels(preset.mixMode, p, directLevel, effectLevel);
    lastCents = shiftCents;
}

void PedalPitch::firstBlock()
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

void PedalPitch::render(double** out, int n)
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
        if (!(colorGain[static_cast<size_t>(i)] > 0.0))
        {
            setColor();
            setPitch(param(kPedalPos));
        }
        double u = lastPedal + i * pedalStep;
        pedalSmoother->iirProcessing(&u);
        if (u != lastSmoothedPedal)
        {
            // The sweep follows the new rate from this sample on.
            setPitch(static_cast<float>(u));
            shiftLfo->begin(lfoRate, n - i);
        }
        lastSmoothedPedal = u;
        const double p = shiftLfo->next(0.1, 0.1);
        double s1 = 0.0, s2 = 0.0;
        taps.step(x, p, shiftUp ? window + taps.minDelay : taps.minDelay, ratio, s1, s2);
        double mixed = windowGain(p) * s1 + windowGain(1.0 - p) * s2;
        wetLowPass->iirProcessing(&mixed);
        const double shifted = tone.process(0.5 * mixed, i);
        const double g = blockGain[i];
        out[0][i] =
            effectPath(i) ? colorGain[static_cast<size_t>(i)] * g * (directLevel * x + effectLevel * shifted) : g * x;
    }
    tone.end();
    lastPedal = pedal;
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) PedalPitch(audioMaster); }
