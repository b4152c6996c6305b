#pragma once

#include "MesaDualChannels.h"
#include "amp/K_MultiAmpFrame.h"

// A three-channel amp, CLEAN, VINTAGE and MODERN, each with its own six
// knobs (presence, bass, mid, treble, master, gain) and one selector. The
// master level is applied inside each channel.
class MesaDual : public K_MultiAmpFrame
{
public:
    enum Param
    {
        kReserved,
        kClean,       // PRESENCE, BASS, MID, TREBLE, MASTER, GAIN of CLEAN
        kVintage = 7, // the same six of VINTAGE
        kModern = 13, // the same six of MODERN
        kType = 19,
        kNumParams
    };
    // Offsets of a channel's knobs from its first parameter.
    enum Knob
    {
        kPresence,
        kBass,
        kMid,
        kTreble,
        kMaster,
        kGain
    };

    explicit MesaDual(audioMasterCallback audioMaster);

    // The channel a selector value plays: below 0.33 CLEAN, from 0.66 MODERN,
    // else VINTAGE.
    static int channelFor(float type) { return type < 0.33f ? 0 : type >= 0.66f ? 2 : 1; }

protected:
    void design() override;
    void routeKnobs(int n) override;
    bool switchRequested() override;
    int selectedChannel() const override { return channelFor(param(kType)); }

private:
    const KnobLaw masterCurve = powerLaw(1.0, 0.0, 2.0f);
    const KnobLaw gainCurve = powerLaw(1.0, 0.0, 3.0f);
    const KnobLaw bassCurve = powerLaw(1.0, 0.0, 0.5f);
    const KnobLaw linear = powerLaw(1.0, 0.0, 1.0f);
    // The selector value the last block saw.
    float lastType = 0.0f;
};
