#include "RingModulator.h"

#include "fx/EchoParts.h"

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
    // Working copies: the ramps and the tone's states stay in registers
    // across the loops. Ramps that do not move this block (no knob turned)
    // are constants of the loops.
    ToneStage colour = tone;
    const auto run = [&](auto wet, auto dry, auto gain, auto lowPole, auto highPole, auto lowMix, auto highMix)
    {
        // The buffers and the crossfade in locals: the output's stores
        // cannot change them.
        const double* const in = fxIn[0];
        double* const o = out[0];
        const double* const wave = carrier.data();
        const double* const fade = blockGain;
        const float* const state = blockState;
        constexpr int kChunk = 64;
        // Over a chunk in turn: the modulated input (no recursion), the
        // tone stage (its states a recursion frame by frame, its outputs
        // apart), the output.
        for (int start = 0; start < n; start += kChunk)
        {
            const int length = std::min(kChunk, n - start);
            double y[kChunk];
            for (int i = 0; i < length; ++i)
            {
                const int k = start + i;
                y[i] = (wet.at(k) * (wave[k] - 0.5) * 2.0 + dry.at(k)) * in[k] * gain.at(k) * 0.5;
            }
            colour.run(y, start, length, lowPole, highPole, lowMix, highMix);
            if (kpm::fx::allOnEffectPath(state + start, length))
                for (int i = 0; i < length; ++i)
                    o[start + i] = y[i] * fade[start + i];
            else
                for (int i = 0; i < length; ++i)
                {
                    const int k = start + i;
                    o[k] = (state[k] == 1.0f ? y[i] : in[k]) * fade[k];
                }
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
