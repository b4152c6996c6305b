#pragma once

#include "../common/PedalShift.h"
#include "../common/PitchParts.h"
#include "dsp/Tune.h"
#include "dsp/lfo.h"
#include "fx/K_FxFrame.h"

#include <memory>
#include <vector>

// The pedal version of the monophonic shifter: "PedalPos" moves the shift
// between the heel and toe values of the "Color" preset through a 5 Hz
// smoother, re-derived at every sample; the window follows the played
// note's period as in the monophonic shifter, and the sweep LFO takes a new
// rate when it restarts on a new period or at the next block.
class PedalMonoPitch : public K_FxFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kMode,
        kTone,
        kColor,
        kPedalPos,
        kNumParams
    };

    explicit PedalMonoPitch(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;
    void resizeBlockBuffers(int capacity) override;

private:
    void setColor();
    void setPitch(double p);

    double fs = 44100.0;
    kpm::pitch::TapPair taps;
    kpm::pitch::PeriodWindow period;
    std::unique_ptr<Tune> pitchDetector;
    std::unique_ptr<lfoTriangle> shiftLfo;
    kpm::pitch::PedalShift shift;
    // Always 1 / period.window.
    double windowInverse = 0.0;
    bool isFirstBlock = true;
    kpm::pitch::ToneCurves toneCurves;
    ToneStage tone;
};
