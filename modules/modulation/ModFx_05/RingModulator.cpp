#include "RingModulator.h"

#include <algorithm>

namespace
{
void freqText(float value, char* text)
{
    char number[32] = {};
    float2string(41.0f + value * 2052.0f, number, 8);
    fxCopyText(text, number);
}

constexpr FxParam knob(const char* name, float defaultValue, const char* label = "", FxText text = nullptr)
{
    return FxParam{name, label, FxProps::Float, defaultValue, 0, 1.0f, text};
}

constexpr FxParam kParams[] = {
    fxOnOff(),
    knob("Freq", 0.7959183f, "Hz", freqText),
    knob("Balance", 0.5f),
    knob("Tone", 0.25f),
    knob("Level", 0.7959183f),
};
constexpr FxParamTable kTable(kParams);
constexpr FxInfo kInfo = makeFxInfo("Ring Mod", kpmFourCC("RGMD"), kTable, 1, 1, 1, 1);
} // namespace

RingModulator::RingModulator(audioMasterCallback audioMaster)
    : K_FxFrame(audioMaster, kInfo)
{
    initPrograms();
}

void RingModulator::resizeBlockBuffers(int capacity) { carrier.assign(static_cast<size_t>(capacity), 0.0); }

void RingModulator::prepare(double fs)
{
    const bool at48k = getIntegerRate() == 48000;
    lowPoleCurve.valueAt0 = at48k ? 0.767 : 0.749;
    highPoleCurve.valueAt1 = at48k ? 0.968 : 0.965;
    carrierLfo = std::make_unique<lfoTriangle>(0.0, 0.0, fs);
    carrierLfo->setMaxFrames(getBlockCapacity());
    carrierFrequency = 41.0;
    // Gains and tone start at 0, so the first block rises from silence.
    for (BlockRamp* r : {&wetGain, &dryGain, &level})
        r->reset(0.0, 0.0);
    tone.reset();
}

void RingModulator::render(double** out, int n)
{
    if (changed(kFreq))
        carrierFrequency = curveAt(freqCurve, param(kFreq));
    if (changed(kBalance))
    {
        wetGain.target = curveAt(wetCurve, param(kBalance));
        dryGain.target = curveAt(dryCurve, param(kBalance));
    }
    if (changed(kTone))
    {
        const float t = param(kTone);
        tone.lowPole.target = curveAt(lowPoleCurve, t);
        tone.highPole.target = curveAt(highPoleCurve, t);
        tone.lowMix.target = curveAt(lowMixCurve, t);
        tone.highMix.target = curveAt(highMixCurve, t);
    }
    if (changed(kLevel))
        level.target = curveAt(levelCurve, param(kLevel));
    for (BlockRamp* r : {&wetGain, &dryGain, &level})
        r->begin(n);
    tone.begin(n);

    // Gains of 1.0 clip the triangle into a trapezoid resting at 0 and 1.
    carrierLfo->Excute(carrierFrequency, 1.0, 1.0, n, carrier.data(), 0);
    const double* in = fxIn[0];
    double* const o = out[0];
    const double* const wave = carrier.data();
    // Working copies: the ramps and the tone's states stay in registers
    // across the loop (the output may not alias them). Ramps that do not
    // move this block (no knob turned) are constants of the loop.
    ToneStage colour = tone;
    const auto run = [&](auto wet, auto dry, auto gain, auto lowPole, auto highPole, auto lowMix, auto highMix)
    {
        for (int i = 0; i < n; ++i)
        {
            const double x = in[i];
            const double y = (wet.at(i) * (wave[i] - 0.5) * 2.0 + dry.at(i)) * x * gain.at(i) * 0.5;
            const double effect = colour.process(y, i, lowPole, highPole, lowMix, highMix);
            o[i] = (effectPath(i) ? effect : x) * blockGain[i];
        }
    };
    const BlockRamp* ramps[] = {&wetGain, &dryGain, &level, &tone.lowPole, &tone.highPole, &tone.lowMix, &tone.highMix};
    if (std::none_of(std::begin(ramps), std::end(ramps), [](const BlockRamp* r) { return r->moving(); }))
        run(SteadyRamp(wetGain), SteadyRamp(dryGain), SteadyRamp(level), SteadyRamp(tone.lowPole),
            SteadyRamp(tone.highPole), SteadyRamp(tone.lowMix), SteadyRamp(tone.highMix));
    else
        run(BlockRamp(wetGain), BlockRamp(dryGain), BlockRamp(level), BlockRamp(tone.lowPole), BlockRamp(tone.highPole),
            BlockRamp(tone.lowMix), BlockRamp(tone.highMix));
    tone = colour;
    for (BlockRamp* r : {&wetGain, &dryGain, &level})
        r->end();
    tone.end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) RingModulator(audioMaster);
}
