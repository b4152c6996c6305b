/*
 * Supplies the parameters and voicing constants that turn the shared PedalWah into this particular
 * wah; the signal processing itself stays in that base class.
 */
#include "Wah_Crybaby.h"

namespace
{
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"DryMix", "", StompKind::Knob, 0.0f},
    {"Level", "", StompKind::Knob, 0.6f},
    {"PedalPos", "", StompKind::Knob, 0.8f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("Vox Wah", kpmFourCC("ATWH"), kTable);

// Q(p) = 6.3048 - 10.676 p + 26.014 p^2 - 20.314 p^3, highest power first.
constexpr float kResonance[] = {-20.314f, 26.014f, -10.676f, 6.3048f};

// At the default PedalPos of 0.8 the resonance polynomial gives a Q of about 4.01 and G is 0.1 +
// 0.9 * 0.8 = 0.82.
constexpr WahVoicing kVoicing = {
    KnobLaw(2, 0.5, 0.071793556, 5.5f, 1.0f, 0.0f, 0.0f), // F: S-curve
    polynomialLaw(kResonance),
    0.1, // G = 0.1 + 0.9 p
    0.9,
    5.0, // Hz
    true,
    0.0,
    0.0,
};
} // namespace

Wah_Crybaby::Wah_Crybaby(audioMasterCallback audioMaster)
    : PedalWah(audioMaster, kInfo, kVoicing)
{
    initPrograms();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Wah_Crybaby(audioMaster); }
