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

// Q(p) = 2.7 + 10.05 (1 - p^2).
constexpr WahVoicing kVoicing = {
    0.56448174, 0.07829142,   7.0f,         0,   12.75, 2.7,     -1.0f, 0.0f, 1.0f, 2.0f, nullptr,
    0,          0.1584893192, 0.8415106808, 6.0, false, 20000.0, 7.0,
};
} // namespace

Wah_Vox::Wah_Vox(audioMasterCallback audioMaster)
    : PedalWah(audioMaster, kInfo, kVoicing)
{
    initPrograms();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Wah_Vox(audioMaster); }
