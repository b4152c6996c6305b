#pragma once

#include "../common/PitchParts.h"
#include "dsp/IIRFilter.h"
#include "dsp/Tune.h"
#include "dsp/lfo.h"
#include "fx/K_FxFrame.h"

#include <memory>

// A pitch shifter for single notes: the tap pair of the pitch shifter with
// a window that follows the played note. Whenever the period detector
// reports a new period, the window becomes a whole multiple of it near the
// previous one and the sweep LFO restarts at that sample, so the taps'
// jumps fall on whole periods. "Mode" is kept and shown only.
class MonoPitch : public K_FxFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kMode,
        kShift,
        kFine,
        kTone,
        kBalance,
        kNumParams
    };

    explicit MonoPitch(audioMasterCallback audioMaster);

    // Cents of a Fine value, for the sound and the text alike: the product
    // in single precision (0.7 gives +10).
    static int fineCents(float value) { return static_cast<int>(value * 50.0f) - 25; }

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;

private:
    void setPitch(float value);
    void setFine(float value);
    void applyShift();

    double fs = 44100.0;
    kpm::pitch::TapPair taps;
    kpm::pitch::PeriodWindow period;
    std::unique_ptr<Tune> pitchDetector;
    std::unique_ptr<lfoTriangle> shiftLfo;
    std::unique_ptr<IIRFilter> wetLowPass;
    double windowInverse = 0.0;
    int semitones = 0;
    int fine = 0;
    double ratio = 1.0;
    double lastRatioDelta = 0.0;
    double lfoRate = 0.0;
    kpm::pitch::ToneBalance mix;
};
