#pragma once

#include "dsp/FifthOrderResampler.h"

// Voicing of the AMPEG_SVT model: type codes, frequencies (Hz), q and gains
// (dB) of its stage groups and its resampling sets.

// The ultra-low pair (stages 0 and 1) and the ultra-high shelf (stage 2,
// which follows Gain).
inline constexpr int AMPEG_SVTpreNum[] = {11, 10, 12};
inline constexpr double AMPEG_SVTpreFrq[] = {120.0, 620.0, 2500.0};
inline constexpr double AMPEG_SVTpreQ[] = {1.0, 3.0, 1.0};
inline constexpr double AMPEG_SVTpreGain[] = {-2.5, -22.0, 24.0};

// The tone stack between the two waveshapers, at the oversampled rate; its
// stages start flat.
inline constexpr int AMPEG_SVTeqNum[] = {10, 10, 12};
inline constexpr double AMPEG_SVTeqFrq[] = {12.5, 230.0, 540.0};
inline constexpr double AMPEG_SVTeqQ[] = {0.35, 0.9, 1.0};

// After the second waveshaper, at the oversampled rate.
inline constexpr int AMPEG_SVTpostNum[] = {1};
inline constexpr double AMPEG_SVTpostFrq[] = {16.0};
inline constexpr double AMPEG_SVTpostQ[] = {1.0};
inline constexpr double AMPEG_SVTpostGain[] = {0.0};

// Stage 1 is the mid-range control.
inline constexpr int AMPEG_SVTpowerNum[] = {1, 10};
inline constexpr double AMPEG_SVTpowerFrq[] = {15.0, 800.0};
inline constexpr double AMPEG_SVTpowerQ[] = {1.0, 0.222968843};
inline constexpr double AMPEG_SVTpowerGain[] = {0.0, -0.5};

// The 48 kHz set cuts near a quarter of the base rate's band; the set for
// every other rate is the tweed amps' and reaches far higher.
inline constexpr ResamplerCoefficients kSvtResampler48000 = {
    {4.8179683353, -9.3055224949, 9.0057178461, -4.3669422202, 0.84877273473},
    {3.390157707e-06, -3.4808989017e-06, 2.9901828846e-06, 2.9901828846e-06, -3.4808989017e-06, 3.390157707e-06}};
inline constexpr ResamplerCoefficients kSvtResamplerOther =
    ResamplerCoefficients::symmetric(4.3724453427, -7.8055159894, 7.0990889142, -3.2858647219, 0.61876405319,
                                     6.6396688505e-05, 0.00018318063956, 0.00029162325912);

// The five mid frequencies of the Freq selector.
inline constexpr const char* MID_STR[] = {"220", "450", "800", "1600", "3000"};

inline constexpr double kSvtOutput = 1.8;
// The switches fade the output out and back in over 10 ms each.
inline constexpr double kSvtFadeSeconds = 0.01;
