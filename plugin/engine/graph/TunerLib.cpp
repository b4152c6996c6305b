/*
 * Turns a frequency into cents relative to the reference A and then into note and octave;
 * FreqToScale chains the two steps.
 */
#include "TunerLib.h"

#include <cmath>

double TunerLib::ConvertFreqToCent(float freq) const
{
    // A frequency of 0 or below would give -inf or NaN and reach integer
    // conversions downstream.
    const int reference = referenceFrequency.load(std::memory_order_relaxed);
    // Written as a negated comparison so that NaN fails it too.
    if (!(freq > 0.0f) || !std::isfinite(freq) || reference <= 0)
        return noPitchCents;
    const float q = freq / static_cast<float>(reference);
    double cents = 1200.0 * std::log(static_cast<double>(q)) / std::log(2.0);
    const int flat = TUNER_HALF_TUNING.load(std::memory_order_relaxed);
    if (flat == 1)
        cents += 100.0;
    else if (flat == 2)
        cents += 200.0;
    return cents;
}

void TunerLib::GetScaleAndOctave(double cents, TunerScale& out)
{
    // Adding 50 rounds to the nearest semitone: -110 cents gives x = -60, which truncates to 0,
    // becomes -1 and wraps to 11, one semitone below A.
    const double x = cents + 50.0;
    int scale = static_cast<int>(std::fmod(std::trunc(x / 100.0), 12.0));
    if (x < 0.0)
        scale -= 1;
    if (scale < 0)
        scale += 12;
    out.scale = scale;
    out.octave = static_cast<int>(std::trunc(x / 1200.0)) + (x < 0.0 ? 3 : 4);
}

TunerScale TunerLib::FreqToScale(float freq) const
{
    TunerScale scale;
    GetScaleAndOctave(ConvertFreqToCent(freq), scale);
    return scale;
}
