#pragma once

#include "../common/PedalShift.h"
#include "../common/PitchParts.h"
#include "dsp/lfo.h"
#include "fx/K_FxFrame.h"

#include <memory>
#include <vector>

// A pitch-bend pedal: "PedalPos" moves the shift between the heel and toe
// values of the "Color" preset, through a 5 Hz smoother, sample by sample.
// Each change of the smoothed pedal re-derives the shift and restarts the
// sweep LFO at that sample. A Color change fades the output out, puts the
// new preset in place at the silent sample and fades back in.
class PedalPitch : public K_FxFrame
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

    explicit PedalPitch(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;
    void resizeBlockBuffers(int capacity) override;

private:
    void setColor();
    void setPitch(float p);

    double fs = 44100.0;
    kpm::pitch::TapPair taps;
    std::unique_ptr<lfoTriangle> shiftLfo;
    kpm::pitch::PedalShift shift;
    std::unique_ptr<IIRFilter> wetLowPass;
    double windowInverse = 0.0;
    double window = 0.0;
    double lastSmoothedPedal = 0.0;
    bool isFirstBlock = true;
    kpm::pitch::ToneCurves toneCurves;
    ToneStage tone;
};
