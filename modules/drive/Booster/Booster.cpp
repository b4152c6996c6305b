#include "Booster.h"

#include <algorithm>

namespace tables = voicing::Booster;

namespace
{
void typeText(float value, char* text)
{
    static const char* const names[] = {"Bass", "Mid", "Treble"};
    stompCopyText(text, names[Booster::typeOf(value)]);
}

constexpr StompParam kParams[] = {
    stompOnOff(),
    {"Type", "", StompKind::Selector, 0.0f, 3, typeText},
    {"Tone", "", StompKind::Knob, 0.5f},
    {"Boost", "", StompKind::Knob, 0.5f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("Booster", kpmFourCC("BOST"), kTable);
} // namespace

Booster::Booster(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

void Booster::resizeBlockBuffers(int capacity) { typeGain.assign(static_cast<size_t>(capacity), 1.0); }

void Booster::selectType()
{
    selectedType = typeOf(values[kType]);
    boostCurve.valueAt1 = tables::boostAt1[selectedType];
    boostCurve.valueAt0 = tables::boostAt0[selectedType];
}

void Booster::prepare(double fs)
{
    boost.reset(0.0, 0.0);
    tone.reset(0.0, 0.0);
    toneMemory = 0.0;
    lastBoost.reset();
    lastTone.reset();
    resume();
    typeFade.prepare(fs, values[kType]);
    selectType();
    typeChanged = false;
}

void Booster::firstBlock()
{
    typeFade.setLastValue(values[kType]);
    selectType();
    boost.target = boostCurve.editProcessing(values[kBoost]);
}

void Booster::render(double** in, double** out, int n)
{
    const float toneValue = values[kTone];
    const float boostValue = values[kBoost];
    if (lastTone.changed(toneValue))
        tone.target = toneCurve.editProcessing(toneValue);
    if (lastBoost.changed(boostValue) || typeChanged)
        boost.target = boostCurve.editProcessing(boostValue);
    typeChanged = false;
    boost.begin(n);
    tone.begin(n);
    // Without a type change to fade, the type's gain is the steady one
    // throughout and its buffer need not be filled.
    const bool typeSteady = typeFade.steadyAt(values[kType]);
    if (!typeSteady)
        typeFade.run(values[kType], n, typeGain.data(), nullptr);
    const double steadyTypeGain = typeFade.getSteadyGain();
    if (typeSteady && steadyTypeGain == 1.0 && blockSteady && blockGain[0] == 1.0)
        renderSteady(in[0], out[0], n, blockState[0] == 1.0f);
    else
        for (int i = 0; i < n; ++i)
        {
            const double typeAt = typeSteady ? steadyTypeGain : typeGain[static_cast<size_t>(i)];
            // The new range takes over at the silent sample between the fades.
            if (typeAt <= 0.0)
            {
                selectType();
                typeChanged = true;
            }
            const double dry = in[0][i];
            const double x = 0.5 * dry;
            const double y = x + (toneMemory - x) * tone.at(i);
            const double s = toneMemory + y;
            toneMemory = y;
            out[0][i] = blockState[i] == 1.0f ? typeAt * blockGain[i] * s * boost.at(i) : blockGain[i] * dry;
        }
    boost.end();
    tone.end();
    lastBoost.store(boostValue);
    lastTone.store(toneValue);
}

// A block without a fade of either kind: both gains are 1.0 throughout, and
// products by them change no value. The ramps are worked out per chunk (two
// samples at a time), and only the tone's recursion goes sample by sample;
// the bypassed effect still runs it, so its memory stays as it would.
void Booster::renderSteady(const double* in, double* out, int n, bool effect)
{
    double memory = toneMemory;
    if (tone.step == 0.0 && boost.step == 0.0 && effect)
    {
        // Knobs at rest: at(i) is previous + i x 0, the same value for every
        // i, so the ramps are two constants.
        const double t = tone.at(0), b = boost.at(0);
#pragma GCC unroll 2
        for (int k = 0; k < n; ++k)
        {
            const double x = 0.5 * in[k];
            const double y = x + (memory - x) * t;
            out[k] = (memory + y) * b;
            memory = y;
        }
        toneMemory = memory;
        return;
    }
    double toneAt[kStompChunk], boostAt[kStompChunk];
    for (int i0 = 0; i0 < n; i0 += kStompChunk)
    {
        const int m = std::min(kStompChunk, n - i0);
        for (int k = 0; k < m; ++k)
        {
            toneAt[k] = tone.at(i0 + k);
            boostAt[k] = boost.at(i0 + k);
        }
        const double* dry = in + i0;
        double* wet = out + i0;
        if (effect)
#pragma GCC unroll 2
            for (int k = 0; k < m; ++k)
            {
                const double x = 0.5 * dry[k];
                const double y = x + (memory - x) * toneAt[k];
                wet[k] = (memory + y) * boostAt[k];
                memory = y;
            }
        else
        {
            for (int k = 0; k < m; ++k)
            {
                const double x = 0.5 * dry[k];
                memory = x + (memory - x) * toneAt[k];
            }
            std::copy(dry, dry + m, wet);
        }
    }
    toneMemory = memory;
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Booster(audioMaster); }
