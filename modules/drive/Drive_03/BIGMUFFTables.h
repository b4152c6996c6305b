/*
 * Holds the constants for BIGMUFF's four filter cascades, its resampler and the end points of its
 * tone laws. The arrays of a cascade are read side by side, one index per stage, so they must stay
 * equal in length and order.
 */
#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the BIGMUFF fuzz.
namespace voicing::BIGMUFF
{
inline constexpr int preNum[] = {12, 12, 1, 10};
inline constexpr double preFreq[] = {20000.0, 20000.0, 10.0, 120.0};
inline constexpr double preQ[] = {0.95, 1.0, 1.0, 1.4};
inline constexpr double preGain[] = {-27.5, -27.0, 0.0, 3.0};

// Designed at four times the rate: they run between the limiter and the table.
inline constexpr int postNum[] = {0, 12};
inline constexpr double postFreq[] = {20000.0, 21000.0};
inline constexpr double postQ[] = {1.0, 1.0};
inline constexpr double postGain[] = {0.0, -3.0};

// The tone knob glides stages 2 and 3 by index, so their values here are only starting points.
inline constexpr int powerNum[] = {12, 1, 10, 12};
inline constexpr double powerFreq[] = {22000.0, 50.0, 1550.0, 12000.0};
inline constexpr double powerQ[] = {1.0, 1.0, 0.8, 1.0};
inline constexpr double powerGain[] = {-27.0, 0.0, -4.5, 23.0};

// While the tone is settled, render chains the four power stages with the first four of these and
// runs the other four as a second chain. Both chains are then at the limit of eight sections, so a
// stage added to either cascade needs a new split.
inline constexpr int reviseNum[] = {10, 0, 1, 0, 10, 10, 10, 0};
inline constexpr double reviseFreq[] = {1500.0, 265.0, 80.0, 5000.0, 1000.0, 2000.0, 8000.0, 10000.0};
inline constexpr double reviseQ[] = {0.5, 1.0, 1.0, 1.0, 1.4, 1.4, 1.4, 1.0};
inline constexpr double reviseGain[] = {5.0, 0.0, 0.0, 0.0, 3.0, -6.0, 6.0, 0.0};

inline constexpr ResamplerCoefficients resampler48k =
    resamplerSet(4.7181074828, -8.947956614, 8.5251327512, -4.0797858127, 0.78446243108, 8.0192548309e-06,
                 2.2200499802e-06, 9.641451041e-06);
inline constexpr ResamplerCoefficients resamplerOther =
    resamplerSet(4.6895803471, -8.8483551143, 8.3944946433, -4.0035910569, 0.76781105159, 9.982639973e-06,
                 5.9181205966e-06, 1.416387819e-05);

// The low ends of these ranges belong to tone 1 and the high ends to tone 0.
inline constexpr double midCutLow = 390.0;
inline constexpr double midCutHigh = 2100.0;
inline constexpr double toneGainLow = 0.188364909;
inline constexpr double toneGainHigh = 1.0;
inline constexpr double outputGain = 0.35;
} // namespace voicing::BIGMUFF
