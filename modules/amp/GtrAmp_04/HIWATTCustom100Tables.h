#pragma once

#include "amp/AmpResampler.h"

// Voicing of the HIWATTCustom100 model: stage groups (type code, Hz, q, dB),
// its resampling set at 48000 Hz and its waveshaper constants.

namespace voicing::HIWATTCustom100
{
inline constexpr int preNum[] = {0};
inline constexpr double preFreq[] = {6000.0};
inline constexpr double preQ[] = {1.0};
inline constexpr double preGain[] = {0.0};

// The tone stack, designed flat at the oversampled rate.
inline constexpr int eqNum[] = {11, 10, 12, 10, 10};
inline constexpr double eqFreq[] = {20.0, 310.0, 2000.0, 1800.0, 80.0};
inline constexpr double eqQ[] = {1.0, 1.0, 1.0, 0.4, 0.8};

inline constexpr int powerNum[] = {1};
inline constexpr double powerFreq[] = {100.0};
inline constexpr double powerQ[] = {1.0};
inline constexpr double powerGain[] = {0.0};

inline constexpr int reviseNum[] = {10};
inline constexpr double reviseFreq[] = {800.0};
inline constexpr double reviseQ[] = {1.1};
inline constexpr double reviseGain[] = {-6.0};

inline constexpr ResamplerCoefficients resampler48000 = {
    {4.8179683353, -9.3055224949, 9.0057178461, -4.3669422202, 0.84877273473},
    {3.390157707e-06, -3.4808989017e-06, 2.9901828846e-06, 2.9901828846e-06, -3.4808989017e-06, 3.390157707e-06}};

// clip[0]: tanh(40 R x) above zero, -0.6 tanh(66.67 R |x|) below.
inline constexpr double clip0Plus = 40.0;
inline constexpr double clip0Minus = 66.6666666666667;
inline constexpr double clip0NegativeScale = -0.6;
// clip[1]: 0.762 tanh(33.12 x) above zero, -tanh(25.24 |x|) below.
inline constexpr double clip1[] = {0.762, -0.003312112044619424, -1.0, -0.002523829378};

inline constexpr double masterMax = 1.41253754; // +3 dB
inline constexpr double normalMax = 0.39810717; // -8 dB
} // namespace voicing::HIWATTCustom100
