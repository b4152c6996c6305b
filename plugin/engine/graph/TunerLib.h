#pragma once

#include <atomic>

// Note and octave of a tuner reading: scale 0..11 counted upwards from A.
struct TunerScale
{
    int scale = 0;
    int octave = 0;
};

// Pitch to cents, note and octave against the reference A.
class TunerLib
{
public:
    virtual ~TunerLib() = default;

    double ConvertFreqToCent(float freq) const;
    static void GetScaleAndOctave(double cents, TunerScale& out);
    TunerScale FreqToScale(float freq) const;

    // The note counted from C = 1 to B = 12.
    static int noteNumberOf(const TunerScale& scale) { return (scale.scale + 9) % 12 + 1; }

    // Hz, moved by the tuner panel within 435..445 on the message thread and
    // read by the module's callback on the audio thread.
    std::atomic<int> referenceFrequency{440};
    // 1 and 2 add one and two semitones to every reading; written and read
    // like the reference.
    std::atomic<int> TUNER_HALF_TUNING{0};

    // The cents given for a reading that is no pitch (0 Hz or below, not a
    // number): far below any note, so the display shows no signal.
    static constexpr double noPitchCents = -1.0e6;
};
