/*
 * Turns the Volume and Type knobs into one gain for two channels. render picks a taper when Type
 * moves, computes a new target when either knob moves, and lets the ramp carry the gain there
 * within the block. prepare puts the ramp at zero and forgets both knobs, so the first block rises
 * from silence.
 */
#include "VolumePedal.h"

namespace
{
void typeText(float value, char* text) { stompCopyText(text, value > 0.66f ? "3" : (value > 0.33f ? "2" : "1")); }

constexpr StompParam kParams[] = {
    stompOnOff(),
    {"Volume", "", StompKind::Knob, 1.0f},
    {"Type", "", StompKind::Selector, 0.5f, 3, typeText},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("VolumePedal", kpmFourCC("VOLM"), kTable, 2);

// "1" gain = v, "2" gain = v^2, "3" gain = v^0.5.
constexpr KnobLaw kTapers[] = {powerLaw(1.0, 0.0, 1.0f), powerLaw(1.0, 0.0, 2.0f), powerLaw(1.0, 0.0, 0.5f)};
} // namespace

VolumePedal::VolumePedal(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

void VolumePedal::prepare(double)
{
    gain.reset(0.0, 0.0);
    taper = &kTapers[0];
    lastVolume.reset();
    lastType.reset();
}

void VolumePedal::render(double** in, double** out, int n)
{
    const float volume = values[kVolume];
    const float type = values[kType];
    // A Type change must recompute the target even when Volume stands still: at Volume 0.5, moving
    // from "1" to "2" takes the gain from 0.5 to 0.25.
    if (lastType.changed(type))
    {
        taper = &kTapers[taperOf(type)];
        gain.target = taper->editProcessing(volume);
    }
    else if (lastVolume.changed(volume))
        gain.target = taper->editProcessing(volume);
    gain.begin(n);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            out[c][i] = mix(i, in[c][i], gain.at(i), in[c][i]);
    gain.end();
    lastVolume.store(volume);
    lastType.store(type);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) VolumePedal(audioMaster); }
