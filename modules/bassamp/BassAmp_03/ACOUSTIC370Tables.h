#pragma once

#include "dsp/FifthOrderResampler.h"

// Voicing of the ACOUSTIC370 model: type codes, frequencies (Hz), q and gains
// (dB) of its stage groups, its resampling sets and the laws of its
// graphic bands. The rows the knobs design are construction values only:
// the first block replaces them.

// Stage 1 is the bright shelf.
inline constexpr int num_First[] = {11, 12, 6};
inline constexpr double freq_First[] = {220.0, 2500.0, 16000.0};
inline constexpr double q_First[] = {1.0, 1.0, 0.3};
inline constexpr double gain_First[] = {-16.5, 0.0, 0.0};

// Stages 0 to 5 follow TREBLE, MIDRANGE and BASS.
inline constexpr int num_3bandEQ[] = {10, 12, 10, 10, 10, 10, 12, 10};
inline constexpr double freq_3bandEQ[] = {611.84, 623.95, 380.0, 1410.22, 33.0, 520.0, 30.0, 930.0};
inline constexpr double q_3bandEQ[] = {1.0, 1.0, 0.14, 1.0, 0.35, 1.0, 1.0, 1.0};
inline constexpr double gain_3bandEQ[] = {-0.39, 0.14, 1.1, 0.24, 0.09, 0.06, -2.3, -0.9};

// Stages 0 to 4 are the graphic bands.
inline constexpr int num_5bandEQ[] = {10, 10, 10, 10, 10, 1, 11, 10};
inline constexpr double freq_5bandEQ[] = {50.0, 95.0, 210.0, 295.0, 425.0, 2.0, 200.0, 420.0};
inline constexpr double q_5bandEQ[] = {0.2, 0.2, 0.2, 0.35, 0.17, 1.0, 1.0, 0.28};
inline constexpr double gain_5bandEQ[] = {0.0, 0.0, 0.0, 0.1, 0.08, 0.0, -0.5, -0.63};

// Q of each graphic band: its value at the ends, at the centre and the
// exponent of the law between them (on the distance from the centre).
struct A370BandQ
{
    double atEnds, atCentre;
    float exponent;
};
inline constexpr A370BandQ kA370BandQ[] = {
    {1.4, 0.2, 11.0f}, {1.4, 0.2, 11.0f}, {1.9, 0.2, 11.0f}, {2.3, 0.35, 10.0f}, {1.2, 0.17, 12.0f}};

// Gain laws of the graphic bands: cubic coefficients, highest power first.
inline constexpr double kA370BandGain[][4] = {{90.476, -135.71, 69.238, -12.0},
                                              {90.476, -135.71, 69.238, -12.0},
                                              {90.476, -135.71, 69.238, -12.0},
                                              {83.056, -123.97, 61.519, -10.05},
                                              {77.217, -115.31, 57.758, -9.621}};

inline constexpr ResamplerCoefficients kA370Resampler48000 =
    ResamplerCoefficients::symmetric(4.3340205266, -7.6863338537, 6.9585653542, -3.2117410641, 0.60412218845,
                                     7.9436823833e-05, 0.0002311408766, 0.00037284656245);
inline constexpr ResamplerCoefficients kA370ResamplerOther =
    ResamplerCoefficients::symmetric(4.3724453427, -7.8055159894, 7.0990889142, -3.2858647219, 0.61876405319,
                                     6.6396688505e-05, 0.00018318063956, 0.00029162325912);
