#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the MXR_Distortion.
namespace voicing::MXR_Distortion
{
inline constexpr int preNum[] = {10, 1};
inline constexpr double preFreq[] = {4000.0, 16.0};
inline constexpr double preQ[] = {1.4, 1.0};
inline constexpr double preGain[] = {6.0, 0.0};

// Redesigned by DIST, gliding across the block.
inline constexpr int powerNum[] = {12, 1};
inline constexpr double powerFreq[] = {18000.0, 11.5};
inline constexpr double powerQ[] = {1.0, 1.0};
inline constexpr double powerGain[] = {-1.0, 0.0};

inline constexpr int reviseNum[] = {10, 1};
inline constexpr double reviseFreq[] = {2000.0, 20.0};
inline constexpr double reviseQ[] = {1.4, 1.0};
inline constexpr double reviseGain[] = {-6.0, 0.0};

inline constexpr ResamplerCoefficients resampler48k =
    resamplerSet(4.7181074828, -8.947956614, 8.5251327512, -4.0797858127, 0.78446243108, 8.0192548309e-06,
                 2.2200499802e-06, 9.641451041e-06);
inline constexpr ResamplerCoefficients resamplerOther =
    resamplerSet(4.6895803471, -8.8483551143, 8.3944946433, -4.0035910569, 0.76781105159, 9.982639973e-06,
                 5.9181205966e-06, 1.416387819e-05);

inline constexpr double outputAt1 = 0.70794578; // -3 dB at OUTPUT 1
inline constexpr double outputAt0 = 0.0;
} // namespace voicing::MXR_Distortion
