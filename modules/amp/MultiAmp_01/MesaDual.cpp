/*
 * Connects the parameters of a three-channel amp to three channel objects, which do the audio
 * work. design() rebuilds the channels for the current rate, routeKnobs() passes changed knobs on
 * after applying their curves, and switchRequested() reports a move of the selector. The parameter
 * table, the Param and Knob enums and the order of the channels all rely on the same layout of six
 * knobs per channel.
 */
#include "MesaDual.h"

namespace
{
// Uses the same mapping that picks the channel, so the text agrees with what plays: 0.33 already
// shows VINTAGE and 0.66 MODERN.
void typeDisplay(float value, char* text)
{
    static const char* const names[] = {"CLEAN", "VINTAGE", "MODERN"};
    vst_strncpy(text, names[MesaDual::channelFor(value)], kVstMaxParamStrLen);
}

// The rows must keep the order of the Knob enum, because routeKnobs() finds a knob as the
// channel's first parameter plus that offset.
#define KPM_MESA_CHANNEL_KNOBS                                                                                         \
    {"PRESENCE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},                                                        \
        {"BASS", "", AmpParamKind::knob, 0.5f, ampKnobDisplay}, {"MID", "", AmpParamKind::knob, 0.5f, ampKnobDisplay}, \
        {"TREBLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},                                                      \
        {"MASTER", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},                                                      \
    {                                                                                                                  \
        "GAIN", "", AmpParamKind::knob, 0.5f, ampKnobDisplay                                                           \
    }

// One reserved row, three times six knobs and the selector make 20 rows, with the selector at
// index 19. Its default of 1.0 selects MODERN.
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    KPM_MESA_CHANNEL_KNOBS,
    KPM_MESA_CHANNEL_KNOBS,
    KPM_MESA_CHANNEL_KNOBS,
    {"type", "", AmpParamKind::selector, 1.0f, typeDisplay},
};
#undef KPM_MESA_CHANNEL_KNOBS
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW MesaDual", kpmFourCC("MBDR"), kTable);
static_assert(kInfo.module.numParams == MesaDual::kNumParams, "one row per parameter");
} // namespace

MesaDual::MesaDual(audioMasterCallback audioMaster)
    : K_MultiAmpFrame(audioMaster, kInfo, 2)
{
    initPrograms();
}

void MesaDual::design()
{
    const double fs = currentRate;
    // The indices must match the results of channelFor(). New objects also start with fresh filter
    // states.
    channels[0] = std::make_unique<MesaDualCh1>(fs);
    channels[1] = std::make_unique<MesaDualCh2>(fs);
    channels[2] = std::make_unique<MesaDualCh3>(fs);
    // Taking over the present selector value keeps the first check after a rebuild from seeing a
    // switch that nobody made.
    lastType = param(kType);
    startChannels();
}

// Updates all three channels, including those not selected, so a channel already has its knob
// settings when it is switched in.
void MesaDual::routeKnobs(int n)
{
    for (int c = 0; c < 3; ++c)
    {
        // The first parameters are 1, 7 and 13.
        const int first = kClean + 6 * c;
        AmpChannelBase& channel = *channels[c];
        // The four tone knobs travel together because setEQ() designs all tone stages at once, and
        // some of them mix TREBLE and MID.
        if (changed(first + kBass) || changed(first + kMid) || changed(first + kTreble) || changed(first + kPresence))
            channel.setEQ(linear.editProcessing(param(first + kTreble)), linear.editProcessing(param(first + kMid)),
                          bassCurve.editProcessing(param(first + kBass)),
                          linear.editProcessing(param(first + kPresence)), n);
        if (changed(first + kGain))
            channel.setGain(gainCurve.editProcessing(param(first + kGain)), n);
        if (changed(first + kMaster))
            channel.setMaster(masterCurve.editProcessing(param(first + kMaster)), n);
    }
}

// Any change of the selector fades, even within one channel's range.
bool MesaDual::switchRequested()
{
    // The stored value is replaced on each call, so a move is reported once. Going from 0.7 to 0.8
    // still counts, although both play MODERN.
    const float type = param(kType);
    const bool request = type != lastType;
    lastType = type;
    return request;
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) MesaDual(audioMaster); }
