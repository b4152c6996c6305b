#pragma once

#include "module/edit.h"
#include "stomp/K_StompFrame.h"
#include "stomp/StompDsp.h"

// Stereo volume pedal: both channels times one gain that follows "Volume"
// through the taper "Type" selects (linear, square or square root) and
// glides linearly across each block from the gain the previous block ended on.
class VolumePedal : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kVolume,
        kType,
        kNumParams
    };

    explicit VolumePedal(audioMasterCallback audioMaster);

    // The taper's exponent for a Type value. The thresholds are single
    // precision, like the value: 0.33 itself is still the linear taper.
    static int taperOf(float type) { return type > 0.66f ? 2 : (type > 0.33f ? 1 : 0); }

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    // The taper in use: one of the three laws.
    const KnobLaw* taper = nullptr;
    BlockRamp gain;
    KnobMemory lastVolume;
    KnobMemory lastType;
};
