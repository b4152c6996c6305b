/*
 * Holds the fixed numbers that BOSS_MT2.cpp builds its sound from: filter stages, resampler sets
 * and gains. Each cascade is four parallel arrays, where the same index in Num, Freq, Q and Gain
 * describes one stage, so the four must keep equal lengths and order. Stages that follow a knob
 * have only their starting values here.
 */
#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the BOSS_MT2 metal distortion.
namespace voicing::BOSS_MT2
{
inline constexpr int beforeClipperNum[] = {7, 10, 12, 11, 12, 10};
inline constexpr double beforeClipperFreq[] = {132.0, 950.0, 10000.0, 5.0, 18000.0, 8000.0};
inline constexpr double beforeClipperQ[] = {0.45, 1.7, 1.0, 1.0, 1.0, 1.4};
inline constexpr double beforeClipperGain[] = {0.0, 35.9, 2.5, -20.0, -28.0, 6.0};

// Close to the DIST formulas at 0.5, which give 700 Hz, Q 0.024 and 40.17 dB.
inline constexpr int clipperNum[] = {10};
inline constexpr double clipperFreq[] = {700.0};
inline constexpr double clipperQ[] = {0.02};
inline constexpr double clipperGain[] = {40.17};

inline constexpr int afterClipperNum[] = {10, 10, 12, 10, 12};
inline constexpr double afterClipperFreq[] = {114.0, 1650.0, 3000.0, 4800.0, 18000.0};
inline constexpr double afterClipperQ[] = {1.65, 0.78, 0.5, 1.35, 1.0};
inline constexpr double afterClipperGain[] = {5.5, -1.6, -7.8, 8.6, -0.1};

// The first stage matches the LOW formulas at 0.5, rounded.
inline constexpr int lowNum[] = {10, 12};
inline constexpr double lowFreq[] = {95.53, 850.0};
inline constexpr double lowQ[] = {0.23, 1.0};
inline constexpr double lowGain[] = {0.0, 0.0};

// The HIGH formula gives exactly this frequency at 0.5.
inline constexpr int highNum[] = {12};
inline constexpr double highFreq[] = {450.25};
inline constexpr double highQ[] = {1.0};
inline constexpr double highGain[] = {0.0};

inline constexpr int afterHighNum[] = {12};
inline constexpr double afterHighFreq[] = {18000.0};
inline constexpr double afterHighQ[] = {1.0};
inline constexpr double afterHighGain[] = {-0.1};

inline constexpr int middleNum[] = {10};
inline constexpr double middleFreq[] = {454.97};
inline constexpr double middleQ[] = {0.4};
inline constexpr double middleGain[] = {0.0};

inline constexpr int afterMiddleNum[] = {10, 12};
inline constexpr double afterMiddleFreq[] = {370.0, 18000.0};
inline constexpr double afterMiddleQ[] = {0.5, 1.0};
inline constexpr double afterMiddleGain[] = {0.09, -2.0};

// No knob moves these four stages; they come last, just before the mix.
inline constexpr int adjustNum[] = {11, 10, 10, 1};
inline constexpr double adjustFreq[] = {250.0, 125.0, 1000.0, 20.0};
inline constexpr double adjustQ[] = {1.0, 1.4, 1.4, 0.0};
inline constexpr double adjustGain[] = {3.0, 3.0, -3.0, 1.0};

// prepare() has resamplerFor() pick one of the two sets by the sample rate.
inline constexpr ResamplerCoefficients resampler48k =
    resamplerSet(4.6887743647, -8.8455565369, 8.3908432652, -4.0014723233, 0.76735043172, 1.0043107324e-05,
                 6.0398759698e-06, 1.4316282305e-05);
inline constexpr ResamplerCoefficients resamplerOther =
    resamplerSet(4.6570034123, -8.7359007754, 8.2485821769, -3.9193784241, 0.74960174639, 1.2664344055e-05,
                 1.1685628874e-05, 2.1581953066e-05);

// About -66 dB: a full-scale input of 1.0 arrives just below clipLimit, before the filters add
// their gain.
inline constexpr double inputGain = 0.000497805844708554;
inline constexpr double postGain = 0.05000345349769782;
// clipLimit x clipScale is 1, the end of the clip curve's range; changing one alone moves the
// clipping point.
inline constexpr double clipLimit = 0.0005;
inline constexpr double clipScale = 2000.0;
// About -5 dB, the effect's gain at full LEVEL.
inline constexpr double levelAt1 = 0.56234133;
} // namespace voicing::BOSS_MT2
