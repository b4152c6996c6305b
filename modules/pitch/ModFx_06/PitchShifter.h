#pragma once

#include "../common/PitchParts.h"
#include "dsp/lfo.h"
#include "fx/K_FxFrame.h"

#include <memory>

// A mono pitch shifter of -12 .. +12 semitones or two octaves up, with a
// fine offset of -25 .. +25 cents: two taps sweep a window of a 0.2 s line
// at the reading speed 2^(cents / 1200), crossfaded by a triangle LFO with
// a quarter-sine window so each tap jumps back while silent. "Balance" mixes
// the shifted signal with the input, "Tone" colours it.
class PitchShifter : public K_FxFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kShift,
        kFine,
        kTone,
        kBalance,
        kNumParams
    };

    explicit PitchShifter(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;

private:
    void setPitch(float value);
    void setFine(float value);

    double fs = 44100.0;
    kpm::pitch::TapPair taps;
    std::unique_ptr<lfoTriangle> shiftLfo;
    double window = 0.0;
    double windowInverse = 0.0;
    int semitones = 0;
    int fineCents = 0;
    int lastCents = 0;
    double ratio = 1.0;
    double lfoRate = 0.0;
    kpm::pitch::ToneBalance mix;
};
