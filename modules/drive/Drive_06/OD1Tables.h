#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the OD1 overdrive.
namespace voicing::OD1
{
// Input high-pass and the drive-dependent peaking boost before the clipper.
inline constexpr int firstNum[] = {1, 10};
inline constexpr double firstFreq[] = {270.0, 5825.45};
inline constexpr double firstQ[] = {1.0, 0.11};
inline constexpr double firstGain[] = {0.0, 40.48};

inline constexpr int afterClipperNum[] = {0, 1, 10, 10};
inline constexpr double afterClipperFreq[] = {650.0, 12.0, 2000.0, 1000.0};
inline constexpr double afterClipperQ[] = {1.0, 1.0, 1.0, 1.4};
inline constexpr double afterClipperGain[] = {0.0, 0.0, -3.0, 1.0};

inline constexpr ResamplerCoefficients resampler48k =
    resamplerSet(4.4335740193, -7.9981062531, 7.3292053251, -3.4087219375, 0.64332784145, 4.9012571903e-05,
                 0.0001217114669, 0.00018977833074);
inline constexpr ResamplerCoefficients resamplerOther =
    resamplerSet(4.3724453427, -7.8055159894, 7.0990889142, -3.2858647219, 0.61876405319, 6.6396688505e-05,
                 0.00018318063956, 0.00029162325912);

// Pole of the clipper's two one-pole memories.
inline constexpr double memory48k = 0.7095;
inline constexpr double memoryOther = 0.722;

inline constexpr double inputGain = 0.02205768809526975;
inline constexpr double levelBound = 0.283850712;
} // namespace voicing::OD1
