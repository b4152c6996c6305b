#include "Booster.h"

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
    typeFade.run(values[kType], n, typeGain.data(), nullptr);
    for (int i = 0; i < n; ++i)
    {
        // The new range takes over at the silent sample between the fades.
        if (typeGain[static_cast<size_t>(i)] <= 0.0)
        {
            selectType();
            typeChanged = true;
        }
        const double dry = in[0][i];
        const double x = 0.5 * dry;
        const double y = x + (toneMemory - x) * tone.at(i);
        const double s = toneMemory + y;
        toneMemory = y;
        out[0][i] = blockState[i] == 1.0f ? typeGain[static_cast<size_t>(i)] * blockGain[i] * s * boost.at(i)
                                          : blockGain[i] * dry;
    }
    boost.end();
    tone.end();
    lastBoost.store(boostValue);
    lastTone.store(toneValue);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Booster(audioMaster); }
