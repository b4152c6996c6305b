#pragma once

#include "amp/K_MultiAmpFrame.h"
#include "peaveyChannels.h"

// A three-channel amp: clean and crunch rhythm channels and a lead channel
// sharing a four-knob tone stack, a resonance knob and a master level; one
// pre-amp gain for the rhythm channels and one for the lead, and a bright
// switch for the rhythm channels.
class peavey : public K_MultiAmpFrame
{
public:
    enum Param
    {
        kReserved,
        kPresence,
        kLow,
        kMid,
        kHigh,
        kPost,
        kPre1,
        kPre2,
        kType,
        kCrunch,
        kBright,
        kReso,
        kNumParams
    };

    explicit peavey(audioMasterCallback audioMaster);

    // The texts of the host's display request; the engine's display call
    // gives the shorter ones of the parameter table.
    void getParameterDisplay(VstInt32 index, char* text) override;

protected:
    void design() override;
    void routeKnobs(int n) override;
    bool switchRequested() override;
    // Lead when type is exactly 1.0, else crunch or clean by CRUNCH.
    int selectedChannel() const override { return param(kType) == 1.0f ? 2 : param(kCrunch) == 1.0f ? 1 : 0; }

private:
    peaveyCh1* clean = nullptr;
    peaveyCh2* crunch = nullptr;
    peaveyCh3* lead = nullptr;
    GainRamp masterRamp;
    const KnobLaw preCurve = powerLaw(1.0, 0.0, 3.0f);
    const KnobLaw lowCurve = powerLaw(1.0, 0.0, 0.5f);
    const KnobLaw linear = powerLaw(1.0, 0.0, 1.0f);
    const KnobLaw resoCurve = powerLaw(1.0, 0.0, 3.0f);
};
