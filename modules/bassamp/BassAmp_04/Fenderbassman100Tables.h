#pragma once

#include "dsp/FifthOrderResampler.h"

// Voicing of the Fenderbassman100 model: type codes, frequencies (Hz), q and
// gains (dB) of its stage groups, its resampling sets and constants.

inline constexpr int num_First[] = {1, 0};
inline constexpr double freq_First[] = {26.0, 18000.0};
inline constexpr double q_First[] = {1.0, 1.0};
inline constexpr double gain_First[] = {0.0, 0.0};

// Construction values only: the first block designs all seven from the knobs.
inline constexpr int num_EQ[] = {7, 11, 10, 12, 10, 10, 10};
inline constexpr double freq_EQ[] = {15.0, 32.34, 269.96, 1781.78, 612.0, 2500.0, 1300.0};
inline constexpr double q_EQ[] = {0.65, 1.0, 1.034, 1.0, 5.0, 3.0, 9.0};
inline constexpr double gain_EQ[] = {0.0, -10.2, -18.5, -5.7, -5.1, 0.0, 8.0};

// Between the two waveshapers, at the oversampled rate.
inline constexpr int num_Master[] = {11};
inline constexpr double freq_Master[] = {80.0};
inline constexpr double q_Master[] = {1.0};
inline constexpr double gain_Master[] = {-2.1};

inline constexpr int num_Final[] = {1, 0};
inline constexpr double freq_Final[] = {30.0, 2700.0};
inline constexpr double q_Final[] = {1.0, 1.0};
inline constexpr double gain_Final[] = {0.0, 0.0};

inline constexpr ResamplerCoefficients kBassman100Resampler48000 =
    ResamplerCoefficients::symmetric(4.3340205266, -7.6863338537, 6.9585653542, -3.2117410641, 0.60412218845,
                                     7.9436823833e-05, 0.0002311408766, 0.00037284656245);
inline constexpr ResamplerCoefficients kBassman100ResamplerOther =
    ResamplerCoefficients::symmetric(4.3724453427, -7.8055159894, 7.0990889142, -3.2858647219, 0.61876405319,
                                     6.6396688505e-05, 0.00018318063956, 0.00029162325912);

// Output trim (-5 dB) and the base frequency of the bass shelf.
inline constexpr double kBassman100Trim = 0.5623413251903491;
inline constexpr double kBassman100ShelfBase = 400.0;
