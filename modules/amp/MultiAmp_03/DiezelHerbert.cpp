/*
 * Holds the parameter table and connects the host's knobs to three channel objects. design()
 * builds the channels for the current rate, and routeKnobs() passes changed knobs through their
 * laws to all three, so a channel that is not selected keeps up and is ready when chosen. Volume
 * acts outside the channels, through masterRamp. Channel and MID CUT changes do not go through
 * routeKnobs() but through takeSelection().
 */
#include "DiezelHerbert.h"

namespace
{
const char* const kChannelNames[] = {"CHANNEL1", "CHANNEL2", "CHANNEL3"};

// Uses the same thresholds as the audio path: 0.5 shows CH2, and 0.66 already shows CH3.
void typeDisplay(float value, char* text)
{
    static const char* const names[] = {"CH1", "CH2", "CH3"};
    vst_strncpy(text, names[DiezelHerbert::channelFor(value)], kVstMaxParamStrLen);
}

constexpr AmpParam kUnused = {"", "", AmpParamKind::reserved, 0.0f, nullptr};
// Rows must stand in the order of the Param enum, with kUnused holding places 0, 10 and 11. The
// assertion below checks the count, 14, but not the order.
constexpr AmpParam kParams[] = {
    kUnused,
    {"type", "", AmpParamKind::selector, 1.0f, typeDisplay},
    {"Gain", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"Volume", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"Treble", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"Middle", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"Bass", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MID CUT", "", AmpParamKind::toggle, 1.0f, ampSwitchDisplay},
    {"Intense", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"Level", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    kUnused,
    kUnused,
    {"Presence", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"Deep", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW DiezelHerbert", kpmFourCC("DZBT"), kTable);
static_assert(kInfo.module.numParams == DiezelHerbert::kNumParams, "one row per parameter");
} // namespace

DiezelHerbert::DiezelHerbert(audioMasterCallback audioMaster)
    : K_MultiAmpFrame(audioMaster, kInfo, 2)
{
    addRamp(masterRamp);
    // Square law: Volume 0.5 gives a factor of 0.25.
    masterRamp.curve = powerLaw(1.0, 0.0, 2.0f);
    outputRamp = &masterRamp;
    initPrograms();
}

void DiezelHerbert::getParameterDisplay(VstInt32 index, char* text)
{
    if (index == kType)
        vst_strncpy(text, kChannelNames[channelFor(param(kType))], kVstMaxParamStrLen);
    else if (index == kMidCut)
        vst_strncpy(text, midCutSelected() ? "On" : "Off", kVstMaxParamStrLen);
    else
        K_MultiAmpFrame::getParameterDisplay(index, text);
}

void DiezelHerbert::design()
{
    const double fs = currentRate;
    auto ch1 = std::make_unique<DiezelHerbertCh1>(fs);
    auto ch2 = std::make_unique<DiezelHerbertCh2>(fs);
    auto ch3 = std::make_unique<DiezelHerbertCh3>(fs);
    // voices only borrows the channels, so the pointers are taken before the moves empty the local
    // owners.
    voices[0] = ch1.get();
    voices[1] = ch2.get();
    voices[2] = ch3.get();
    channels[0] = std::move(ch1);
    channels[1] = std::move(ch2);
    channels[2] = std::move(ch3);
    // The level rises from silence to Volume^2, set only when Volume differs
    // from 0; type counts as last seen at 0.
    masterRamp.reset(0.0, 0.0);
    previousValue[kVolume] = 0.0f;
    previousValue[kType] = 0.0f;
    startChannels();
}

void DiezelHerbert::takeSelection()
{
    // midCutApplied is what selectionDiffers() compares with, so it is updated together with the
    // switch in the three channels.
    K_MultiAmpFrame::takeSelection();
    midCutApplied = midCutSelected();
    for (DiezelHerbertChannel* voice : voices)
        voice->enableMidCut(midCutApplied);
}

void DiezelHerbert::routeKnobs(int n)
{
    // Volume goes in unshaped, because its curve belongs to the ramp.
    if (changed(kVolume))
        masterRamp.aim(param(kVolume));
    if (changed(kGain))
    {
        // Cube law: 0.5 becomes 0.125.
        const double g = gainCurve.editProcessing(param(kGain));
        for (DiezelHerbertChannel* voice : voices)
            voice->setGain(g, n);
    }
    // setEQ takes the four values together, so a change of one sends the other three again. Bass
    // follows a square root, 0.5 giving about 0.707.
    if (changed(kBass) || changed(kMiddle) || changed(kTreble) || changed(kPresence))
    {
        const double t = linear.editProcessing(param(kTreble)), m = linear.editProcessing(param(kMiddle));
        const double b = bassCurve.editProcessing(param(kBass)), p = linear.editProcessing(param(kPresence));
        for (DiezelHerbertChannel* voice : voices)
            voice->setEQ(t, m, b, p, n);
    }
    if (changed(kIntense) || changed(kLevel))
    {
        const double a = linear.editProcessing(param(kIntense)), l = linear.editProcessing(param(kLevel));
        for (DiezelHerbertChannel* voice : voices)
            voice->setMidCut(a, l, n);
    }
    if (changed(kDeep))
    {
        const double d = deepCurve.editProcessing(param(kDeep));
        for (DiezelHerbertChannel* voice : voices)
            voice->setDeep(d, n);
    }
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    // A failed allocation of the object gives null instead of an exception.
    return new (std::nothrow) DiezelHerbert(audioMaster);
}
