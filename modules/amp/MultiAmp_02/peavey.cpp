/*
 * Connects the host's parameters to three channel objects. The table gives names, defaults and
 * texts; design builds the channels for the current rate, and routeKnobs turns changed parameters
 * into channel settings. The rhythm channels share PRE 1 and BRIGHT, the lead has PRE 2, and the
 * tone and resonance knobs go to all three, so an unselected channel stays up to date.
 */
#include "peavey.h"

namespace
{
// Only exactly 1.0 reads as Lead, the same test selectedChannel makes; 0.99 is Rhythm in both.
void typeDisplay(float value, char* text) { vst_strncpy(text, value == 1.0f ? "Lead" : "Rhythm", kVstMaxParamStrLen); }
void crunchDisplay(float value, char* text)
{
    vst_strncpy(text, value == 1.0f ? "CRUNCH" : "CLEAN", kVstMaxParamStrLen);
}

// Rows are found by position, so their order must follow peavey::Param. The static_assert below
// catches a wrong count but not two swapped rows.
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"PRESENCE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"LOW", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MID", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"HIGH", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"POST", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"PRE 1", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"PRE 2", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"type", "", AmpParamKind::selector, 1.0f, typeDisplay},
    {"CRUNCH", "", AmpParamKind::toggle, 0.0f, crunchDisplay},
    {"BRIGHT", "", AmpParamKind::toggle, 0.0f, ampSwitchDisplay},
    {"RESO", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW peavey", kpmFourCC("MBDR"), kTable);
static_assert(kInfo.module.numParams == peavey::kNumParams, "one row per parameter");
} // namespace

peavey::peavey(audioMasterCallback audioMaster)
    : K_MultiAmpFrame(audioMaster, kInfo, 1)
{
    addRamp(masterRamp);
    masterRamp.curve = powerLaw(1.0, 0.0, 2.0f);
    outputRamp = &masterRamp;
    initPrograms();
}

void peavey::getParameterDisplay(VstInt32 index, char* text)
{
    if (index == kType)
        vst_strncpy(text, param(kType) == 1.0f ? "LEAD" : "RHYTHM", kVstMaxParamStrLen);
    else if (index == kBright)
        vst_strncpy(text, param(kBright) == 1.0f ? "On" : "Off", kVstMaxParamStrLen);
    else
        K_MultiAmpFrame::getParameterDisplay(index, text);
}

void peavey::design()
{
    const double fs = currentRate;
    auto ch1 = std::make_unique<peaveyCh1>(fs);
    auto ch2 = std::make_unique<peaveyCh2>(fs);
    auto ch3 = std::make_unique<peaveyCh3>(fs);
    // The raw pointers are taken before the moves empty the unique_ptrs. The channels array owns
    // the objects, and its indices must match the 0, 1 and 2 that selectedChannel returns.
    clean = ch1.get();
    crunch = ch2.get();
    lead = ch3.get();
    channels[0] = std::move(ch1);
    channels[1] = std::move(ch2);
    channels[2] = std::move(ch3);
    masterRamp.reset(1.0, 0.0);
    startChannels();
}

void peavey::routeKnobs(int n)
{
    if (changed(kPost))
        masterRamp.aim(param(kPost));
    // One moved tone knob resends all four values, because setEQ takes them together.
    if (changed(kLow) || changed(kMid) || changed(kHigh) || changed(kPresence))
    {
        const double h = linear.editProcessing(param(kHigh)), m = linear.editProcessing(param(kMid));
        const double l = lowCurve.editProcessing(param(kLow)), p = linear.editProcessing(param(kPresence));
        for (auto& channel : channels)
            channel->setEQ(h, m, l, p, n);
    }
    // The flag must be set before setGain below, which reads it to choose the bright shelf gains.
    const bool bright = param(kBright) == 1.0f;
    clean->enableBright(bright);
    crunch->enableBright(bright);
    // A bright change re-designs the bright shelves through the gain.
    if (changed(kPre1) || changed(kBright))
    {
        const double g = preCurve.editProcessing(param(kPre1));
        clean->setGain(g, n);
        crunch->setGain(g, n);
    }
    if (changed(kPre2))
        lead->setGain(preCurve.editProcessing(param(kPre2)), n);
    if (changed(kReso))
    {
        const double r = resoCurve.editProcessing(param(kReso));
        clean->setRes(r, n);
        crunch->setRes(r, n);
        lead->setRes(r, n);
    }
}

// A change of type fades; so does CRUNCH while a rhythm channel is selected.
bool peavey::switchRequested() { return changed(kType) || (changed(kCrunch) && param(kType) != 1.0f); }

// If the object itself cannot be allocated, nothrow makes the result null instead of an exception.
AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) peavey(audioMaster); }
