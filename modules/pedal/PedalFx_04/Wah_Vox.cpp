/*
 * Builds a pedal wah entirely from constants: a parameter table, a descriptor and a voicing go to
 * PedalWah, whose prepare and render do the audio work with them.
 */
#include "Wah_Vox.h"

namespace
{
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"DryMix", "", StompKind::Knob, 0.0f},
    {"Level", "", StompKind::Knob, 0.5f},
    {"PedalPos", "", StompKind::Knob, 0.881f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("Vox Wah", kpmFourCC("ATWH"), kTable);

// With the pedal-driven shelf off, PedalWah ramps three controls instead of five and builds its
// pre-filter from the last two numbers.
constexpr WahVoicing kVoicing = {
    KnobLaw(2, 0.56448174, 0.07829142, 7.0f, 1.0f, 0.0f, 0.0f), // F: S-curve
    shapeLaw(12.75, 2.7, -1.0f, 0.0f, 1.0f, 2.0f),              // Q = 2.7 + 10.05 (1 - p^2)
    0.1584893192,                                               // G = 0.1584893192 + 0.8415106808 p
    0.8415106808,
    6.0, // Hz
    false,
    20000.0, // a +7 dB high shelf at 20 kHz
    7.0,
};
} // namespace

Wah_Vox::Wah_Vox(audioMasterCallback audioMaster)
    : PedalWah(audioMaster, kInfo, kVoicing)
{
    initPrograms();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Wah_Vox(audioMaster); }
