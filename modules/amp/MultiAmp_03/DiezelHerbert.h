#pragma once

#include "DiezelHerbertChannels.h"
#include "amp/K_MultiAmpFrame.h"

// A three-channel high-gain amp with a switchable mid cut: gain, volume, a
// four-knob tone stack, the mid cut's intensity and level, and Deep. A change
// of channel or of MID CUT fades out and in; the mid cut switches on the
// silent sample between.
class DiezelHerbert : public K_MultiAmpFrame
{
public:
    enum Param
    {
        kReserved,
        kType,
        kGain,
        kVolume,
        kTreble,
        kMiddle,
        kBass,
        kMidCut,
        kIntense,
        kLevel,
        kUnused10,
        kUnused11,
        kPresence,
        kDeep,
        kNumParams
    };

    explicit DiezelHerbert(audioMasterCallback audioMaster);

    static int channelFor(float type) { return type < 0.33f ? 0 : type < 0.66f ? 1 : 2; }

    // The texts of the host's display request; the engine's display call
    // gives the shorter ones of the parameter table.
    void getParameterDisplay(VstInt32 index, char* text) override;

protected:
    void design() override;
    void routeKnobs(int n) override;
    bool switchRequested() override { return changed(kType) || changed(kMidCut); }
    int selectedChannel() const override { return channelFor(param(kType)); }
    bool selectionDiffers() const override
    {
        return K_MultiAmpFrame::selectionDiffers() || midCutSelected() != midCutApplied;
    }
    void takeSelection() override;

private:
    bool midCutSelected() const { return param(kMidCut) == 1.0f; }

    DiezelHerbertChannel* voices[3] = {};
    bool midCutApplied = false;
    GainRamp masterRamp;
    const KnobLaw gainCurve = powerLaw(1.0, 0.0, 3.0f);
    const KnobLaw bassCurve = powerLaw(1.0, 0.0, 0.5f);
    const KnobLaw linear = powerLaw(1.0, 0.0, 1.0f);
    const KnobLaw deepCurve = powerLaw(1.0, 0.0, 3.0f);
};
