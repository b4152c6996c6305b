/*
 * Turns host parameters into filter and gain settings for two channel objects, one clean and one
 * driven. design builds both for the current rate and hands them to the channels array; routeKnobs
 * then passes on the knobs that changed, most of them cubed first. The type value picks the
 * channel, with exactly 1.0 meaning clean and anything else drive. MASTER goes to neither channel
 * but aims a ramp of its own.
 */
#include "MATCHLESS_DC30.h"

namespace
{
void toneDisplay(float value, char* text)
{
    static const char* const names[] = {"1", "2", "3", "4", "5", "6"};
    vst_strncpy(text, names[MATCHLESS_DC30::tonePositionOf(value)], kVstMaxParamStrLen);
}
void typeDisplay(float value, char* text) { vst_strncpy(text, value == 1.0f ? "CLEAN" : "DRIVE", kVstMaxParamStrLen); }

// Row order must follow the Param enum, since rows are matched to parameters by index; the
// static_assert compares the count alone, so two swapped rows would still build.
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"TONE", "", AmpParamKind::selector, 0.5f, toneDisplay},
    {"BASS", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"CUT", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MASTER", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"VOLUME1", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"VOLUME2", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"type", "", AmpParamKind::toggle, 1.0f, typeDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW MATCHLESS_DC30", kpmFourCC("MBDR"), kTable);
static_assert(kInfo.module.numParams == MATCHLESS_DC30::kNumParams, "one row per parameter");
} // namespace

MATCHLESS_DC30::MATCHLESS_DC30(audioMasterCallback audioMaster)
    : K_MultiAmpFrame(audioMaster, kInfo, 5)
{
    addRamp(masterRamp);
    // Squares the knob: MASTER at 0.5 gives a gain of 0.25.
    masterRamp.curve = powerLaw(1.0, 0.0, 2.0f);
    outputRamp = &masterRamp;
    initPrograms();
}

int MATCHLESS_DC30::tonePositionOf(float value)
{
    // 0.5 fails the test v < 0.5 and so gives position 3, which toneDisplay shows as "4".
    const double v = value;
    return v < 0.166 ? 0 : v < 0.333 ? 1 : v < 0.5 ? 2 : v < 0.666 ? 3 : v < 0.833 ? 4 : 5;
}

void MATCHLESS_DC30::design()
{
    const double fs = currentRate;
    auto ch1 = std::make_unique<MATCHLESS_DC30Ch1>(fs);
    auto ch2 = std::make_unique<MATCHLESS_DC30Ch2>(fs);
    // Plain pointers taken before the move: channels owns the objects, so these are good until the
    // next design replaces them.
    clean = ch1.get();
    drive = ch2.get();
    channels[0] = std::move(ch1);
    channels[1] = std::move(ch2);
    masterRamp.reset(1.0, 0.0);
    lastType = param(kType);
    startChannels();
}

void MATCHLESS_DC30::routeKnobs(int n)
{
    if (changed(kMaster))
        masterRamp.aim(param(kMaster));
    if (changed(kBass) || changed(kTreble))
        clean->setEQ(cubed.editProcessing(param(kTreble)), cubed.editProcessing(param(kBass)), 0.0, 0.0, n);
    if (changed(kTone) || changed(kVolume2))
    {
        const double volume2 = cubed.editProcessing(param(kVolume2));
        drive->setEQ(tonePositionOf(param(kTone)), volume2, n);
        drive->setGain(volume2, n);
    }
    if (changed(kCut))
    {
        // Both channels follow CUT, whichever one is selected.
        const double cut = cubed.editProcessing(param(kCut));
        clean->setCut(cut, n);
        drive->setCut(cut, n);
    }
    if (changed(kVolume1))
        clean->setGain(cubed.editProcessing(param(kVolume1)), n);
}

bool MATCHLESS_DC30::switchRequested()
{
    // Asking consumes the change: a second call with the same type value returns false.
    const float type = param(kType);
    const bool request = type != lastType;
    lastType = type;
    return request;
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) MATCHLESS_DC30(audioMaster);
}
