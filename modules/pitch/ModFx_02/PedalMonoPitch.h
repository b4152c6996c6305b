#pragma once

#include "../common/PedalShift.h"
#include "dsp/Tune.h"

#include <memory>

// The pedal version of the monophonic shifter: "PedalPos" moves the shift
// between the heel and toe values of the "Color" preset through a 5 Hz
// smoother, re-derived at every sample; the window follows the played
// note's period as in the monophonic shifter, and the sweep LFO takes a new
// rate when it restarts on a new period or at the next block.
class PedalMonoPitch : public K_PitchPedal
{
public:
    explicit PedalMonoPitch(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;

private:
    kpm::pitch::PeriodWindow period;
    std::unique_ptr<Tune> pitchDetector;
    // windowInverse is always 1 / period.window.
};
