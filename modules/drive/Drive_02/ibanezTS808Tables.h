/*
 * Holds the constants that ibanezTS808 builds its filters, knob laws and resampler from. Filters
 * are stored as parallel arrays of type number, frequency, Q and gain, where one index describes
 * one stage, so the four arrays of a group must keep the same length and order.
 */
#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the ibanezTS808 overdrive.
namespace voicing::ibanezTS808
{
// Stages 2 and 3 are redesigned by index in prepare, so their frequencies and gains here are
// replaced before any sound is processed, and a stage inserted ahead of them would shift those
// indices.
inline constexpr int preNum[] = {1, 1, 11, 12, 10};
inline constexpr double preFreq[] = {10.0, 30.0, 11.5, 20000.0, 8000.0};
inline constexpr double preQ[] = {1.0, 1.0, 1.0, 1.0, 1.4};
inline constexpr double preGain[] = {0.0, 0.0, -36.2, -7.5, 4.0};

inline constexpr int reviseNum[] = {0};
inline constexpr double reviseFreq[] = {800.0};
inline constexpr double reviseQ[] = {1.0};
inline constexpr double reviseGain[] = {0.0};

// TONE glides stages 0 and 1 by index; their entries here are only where they start.
inline constexpr int powerNum[] = {12, 1, 1, 10, 10, 1, 0};
inline constexpr double powerFreq[] = {170.0, 3.0, 250.0, 1000.0, 8000.0, 80.0, 16000.0};
inline constexpr double powerQ[] = {1.0, 1.0, 1.0, 1.41421356, 1.4, 1.0, 1.0};
inline constexpr double powerGain[] = {0.7, 0.0, 0.0, 5.0, 6.0, 0.0, 0.0};

// Polynomial knob laws, highest power first.
inline constexpr float toneLowCutPoly[] = {-269.23f, 877.04f, -1105.9f, 679.16f, -209.52f, 30.03f};
inline constexpr float inputShelfFreqPoly[] = {1683.0f, -5892.0f, 8184.0f, -5775.6f, 2220.8f, -475.38f, 61.89f};
inline constexpr float inputShelfGainPoly[] = {-33.042f, 70.262f, -56.108f, -21.724f};
inline constexpr float inputTopGainPoly[] = {6.8456f, -18.171f, 0.0f};

inline constexpr ResamplerCoefficients resampler48k =
    resamplerSet(4.5972810975, -8.533143144, 7.9895612971, -3.7721169742, 0.71823781377, 1.9004781113e-05,
                 2.7531876123e-05, 4.3418262375e-05);
inline constexpr ResamplerCoefficients resamplerOther =
    resamplerSet(4.5551901982, -8.3927663825, 7.8131574905, -3.6733968017, 0.69754433897, 2.4769411079e-05,
                 4.3726828277e-05, 6.7082041184e-05);
} // namespace voicing::ibanezTS808
