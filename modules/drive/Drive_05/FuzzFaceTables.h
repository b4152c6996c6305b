#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the FuzzFace.
namespace voicing::FuzzFace
{
inline constexpr int adjustNum[] = {10, 10};
inline constexpr double adjustFreq[] = {60.0, 8000.0};
inline constexpr double adjustQ[] = {1.0, 1.4};
inline constexpr double adjustGain[] = {5.0, 0.0};

inline constexpr int revNum[] = {10, 10, 10, 0, 10};
inline constexpr double revFreq[] = {8000.0, 2000.0, 62.5, 3000.0, 4000.0};
inline constexpr double revQ[] = {1.4, 1.4, 1.4, 1.0, 1.4};
inline constexpr double revGain[] = {15.0, -3.0, 6.0, 0.0, 3.0};

inline constexpr ResamplerCoefficients resampler48k =
    resamplerSet(4.7749840241, -9.149843144, 8.7941651284, -4.2391684132, 0.81984751763, 5.0112635698e-06,
                 -2.158011079e-06, 4.5903222912e-06);
inline constexpr ResamplerCoefficients resamplerOther =
    resamplerSet(4.7526378444, -9.0699840367, 8.6870494094, -4.1753030355, 0.80557726604, 6.0626054296e-06,
                 -8.5218641012e-07, 6.0657532561e-06);

// pi x 1600 Hz: the centre of the VOLUME mid-band section.
inline constexpr double midBandOmega = 5026.54824574367;
inline constexpr double postClipGain = 0.07269423992141195; // -22.77 dB
inline constexpr double outputTrim = 0.25118864;            // -12 dB
} // namespace voicing::FuzzFace
