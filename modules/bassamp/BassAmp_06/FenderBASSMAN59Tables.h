#pragma once

#include "dsp/FifthOrderResampler.h"

// Voicing of the FenderBASSMAN59 model: type codes, frequencies (Hz), q and
// gains (dB) of its stage groups, its resampling sets and waveshaper constants.

inline constexpr int num_First[] = {11, 10, 1, 1, 12};
inline constexpr double freq_First[] = {78.0, 2500.0, 400.0, 200.0, 8000.0};
inline constexpr double q_First[] = {1.0, 0.8, 1.0, 1.0, 1.0};
inline constexpr double gain_First[] = {-3.6, 6.0, 0.0, 0.0, -5.0};

// Stage 2 follows VOLUME.
inline constexpr int num_Volume[] = {1, 11};
inline constexpr double freq_Volume[] = {8.0, 3342.14};
inline constexpr double q_Volume[] = {1.0, 1.0};
inline constexpr double gain_Volume[] = {0.0, -5.79};

// The tone stack at the oversampled rate; every stage follows the knobs.
inline constexpr int num_EQ[] = {11, 10, 10, 12, 10};
inline constexpr double freq_EQ[] = {20.0, 26.4, 697.0, 3075.2, 80.0};
inline constexpr double q_EQ[] = {1.0, 0.2, 0.7, 1.0, 0.8};
inline constexpr double gain_EQ[] = {-2.4, 6.0, -6.0, 2.3, 0.0};

// At the oversampled rate; stages 3 and 4 follow PRESENCE.
inline constexpr int num_Presence[] = {1, 2, 12, 10};
inline constexpr double freq_Presence[] = {8.0, 18000.0, 659.61, 8000.0};
inline constexpr double q_Presence[] = {1.0, 1.0, 1.0, 0.8};
inline constexpr double gain_Presence[] = {0.0, -0.6, 0.85, 0.0};

inline constexpr int num_Revise[] = {10, 10, 10};
inline constexpr double freq_Revise[] = {400.0, 800.0, 60.0};
inline constexpr double q_Revise[] = {0.3, 1.1, 0.5};
inline constexpr double gain_Revise[] = {4.0, -9.0, 10.0};

inline constexpr ResamplerCoefficients kBassman59Resampler48000 =
    ResamplerCoefficients::symmetric(4.3340205266, -7.6863338537, 6.9585653542, -3.2117410641, 0.60412218845,
                                     7.9436823833e-5, 0.0002311408766, 0.00037284656245);
inline constexpr ResamplerCoefficients kBassman59ResamplerOther =
    ResamplerCoefficients::symmetric(4.3724453427, -7.8055159894, 7.0990889142, -3.2858647219, 0.61876405319,
                                     6.6396688505e-5, 0.00018318063956, 0.00029162325912);

// Drive gain at full VOLUME (about -6.05 dB) and the output gain (-12 dB).
inline constexpr double kBassman59Drive = 0.4982760400673842;
inline constexpr double kBassman59Output = 0.25118864;
