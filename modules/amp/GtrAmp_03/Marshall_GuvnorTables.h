#pragma once

#include "dsp/FifthOrderResampler.h"

// Voicing of the Marshall_Guvnor model: type codes, frequencies (Hz), q and
// gains (dB) of its stage groups, all at the base rate.
namespace voicing::Marshall_Guvnor
{
inline constexpr int preNum[] = {1, 10};
inline constexpr double preFreq[] = {18.0, 8000.0};
inline constexpr double preQ[] = {1.0, 1.4};
inline constexpr double preGain[] = {0.0, 16.0};

// Re-designed by GAIN.
inline constexpr int postNum[] = {0, 7, 10};
inline constexpr double postFreq[] = {22000.0, 21.0, 940.0};
inline constexpr double postQ[] = {1.0, 0.5, 0.5};
inline constexpr double postGain[] = {0.0, 0.0, 27.4};

// The tone stack, designed flat.
inline constexpr int eqNum[] = {11, 11, 10, 12};
inline constexpr double eqFreq[] = {119.3, 1400.0, 5199.0, 1500.0};
inline constexpr double eqQ[] = {1.0, 1.0, 0.6, 1.0};

// Re-designed by LEVEL.
inline constexpr int reviseNum[] = {0};
inline constexpr double reviseFreq[] = {4800.0};
inline constexpr double reviseQ[] = {1.0};
inline constexpr double reviseGain[] = {0.0};

// -22 dB after LEVEL.
constexpr double levelConstant = 0.07943282;
// The waveshaper sees the sub-samples limited to +-limit and scaled by clipDrive.
constexpr double limit = 0.025;
constexpr double clipDrive = 40.0;
// tanh(150 x): the rate per table step on both sides.
constexpr double clipRate = -0.015;

// Fourfold oversampling at every rate, with its own sets.
constexpr int oversampling = 4;
inline constexpr ResamplerCoefficients resampler48000 =
    ResamplerCoefficients::symmetric(4.6887743647, -8.8455565369, 8.3908432652, -4.0014723233, 0.76735043172,
                                     1.0043107324e-05, 6.0398759698e-06, 1.4316282305e-05);
inline constexpr ResamplerCoefficients resamplerOther =
    ResamplerCoefficients::symmetric(4.6570034123, -8.7359007754, 8.2485821769, -3.9193784241, 0.74960174639,
                                     1.2664344055e-05, 1.1685628874e-05, 2.1581953066e-05);
} // namespace voicing::Marshall_Guvnor
