#pragma once

#include "../common/PedalShift.h"

#include <memory>

// A pitch-bend pedal: "PedalPos" moves the shift between the heel and toe
// values of the "Color" preset, through a 5 Hz smoother, sample by sample.
// Each change of the smoothed pedal re-derives the shift and restarts the
// sweep LFO at that sample. A Color change fades the output out, puts the
// new preset in place at the silent sample and fades back in.
class PedalPitch : public K_PitchPedal
{
public:
    explicit PedalPitch(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;

private:
    std::unique_ptr<IIRFilter> wetLowPass;
    double window = 0.0;
    double lastSmoothedPedal = 0.0;
};
