#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the acoustic-body simulator.
namespace voicing::BodySim
{
// The top road before its clipper: the high part of the input, driven hard.
inline constexpr int preNum[] = {7, 7, 12, 10};
inline constexpr double preFreq[] = {6000.0, 1300.0, 10000.0, 2000.0};
inline constexpr double preQ[] = {0.7, 0.7, 1.0, 1.1};
inline constexpr double preGain[] = {0.0, 0.0, 36.0, -10.0};

// The body resonance; its gain follows "Body".
inline constexpr int eqNum[] = {10};
inline constexpr double eqFreq[] = {120.0};
inline constexpr double eqQ[] = {1.4};
inline constexpr double eqtGain[] = {0.0};

inline constexpr int postNum[] = {10, 10, 10, 0};
inline constexpr double postFreq[] = {1000.0, 80.0, 2000.0, 12000.0};
inline constexpr double postQ[] = {1.2, 0.3, 1.2, 1.0};
inline constexpr double postGain[] = {-6.0, 3.0, 2.0, 0.0};

inline constexpr ResamplerCoefficients resampler48k =
    resamplerSet(4.7468464062, -9.0494026294, 8.6595928586, -4.1590202278, 0.80195864436, 6.3613631693e-06,
                 -4.319328996e-07, 6.5446022933e-06);
inline constexpr ResamplerCoefficients resamplerOther =
    resamplerSet(4.7214615519, -8.9597382295, 8.5406749333, -4.0889020125, 0.78646599642, 7.8099819057e-06,
                 1.8585844218e-06, 9.2116155201e-06);

inline constexpr int oversampling = 8;
// Steepness of the top road's clipper, scaled with the oversampling.
inline constexpr double clipSteepness = 210.0 * oversampling;
inline constexpr double topInputGain = 0.015848931; // -36 dB
inline constexpr double outputGain = 2.81838293;    // +9 dB

// Three short reflections: delays (s) and weights.
inline constexpr double reflectionDelay[] = {0.0005, 0.001837, 0.005601};
inline constexpr double reflectionWeight[] = {-0.7, 0.633638382, -0.408857263};
inline constexpr double lineLength = 0.05;

inline constexpr double threshold = 0.01;
inline constexpr double detectorScale = 100.0;
inline constexpr double gainExponent = 0.001;
inline constexpr double attackTime = 0.00792;
inline constexpr double holdTime = 0.005;
} // namespace voicing::BodySim
