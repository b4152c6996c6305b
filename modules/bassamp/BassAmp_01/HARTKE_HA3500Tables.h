#pragma once

#include "dsp/FifthOrderResampler.h"

#include <cmath>

// Voicing of the HARTKE_HA3500 model: type codes, frequencies (Hz), q and
// gains (dB) of its stage groups, the graphic bands, its resampling sets and
// the constants of its gains, compressor and equaliser fade.

// The tube path after its waveshaper.
inline constexpr int HARTKE_HA3500preNum[] = {0, 0, 10, 11, 1, 1};
inline constexpr double HARTKE_HA3500preFrq[] = {10000.0, 9800.0, 325.0, 60.0, 9.0, 100.0};
inline constexpr double HARTKE_HA3500preQ[] = {1.0, 1.0, 1.1, 1.0, 1.0, 1.0};
inline constexpr double HARTKE_HA3500preGain[] = {0.0, 0.0, -17.1, -5.5, 0.0, 0.0};

// The solid path.
inline constexpr int HARTKE_HA3500postNum[] = {1};
inline constexpr double HARTKE_HA3500postFrq[] = {15.0};
inline constexpr double HARTKE_HA3500postQ[] = {1.0};
inline constexpr double HARTKE_HA3500postGain[] = {0.0};

inline constexpr int HARTKE_HA3500powerNum[] = {7};
inline constexpr double HARTKE_HA3500powerFrq[] = {30.0};
inline constexpr double HARTKE_HA3500powerQ[] = {1.0};
inline constexpr double HARTKE_HA3500powerGain[] = {0.0};

// LOWPASS and HIGHPASS shelves.
inline constexpr int HARTKE_HA3500eqNum[] = {11, 12};
inline constexpr double HARTKE_HA3500eqFrq[] = {200.0, 570.0};
inline constexpr double HARTKE_HA3500eqQ[] = {1.0, 1.0};
inline constexpr double HARTKE_HA3500eqGain[] = {0.0, 0.0};

// The graphic bands; the third knob is named "125 Hz" and filters at 150 Hz.
constexpr int kHartkeBands = 10;
inline constexpr int HARTKE_HA3500bandNum[kHartkeBands] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
inline constexpr double HARTKE_HA3500bandFrq[kHartkeBands] = {30.0,   64.0,   150.0,  250.0,  500.0,
                                                              1000.0, 2000.0, 3000.0, 5000.0, 8000.0};
inline constexpr double HARTKE_HA3500bandQ[kHartkeBands] = {M_SQRT2, M_SQRT2, 2.0,     M_SQRT2, M_SQRT2,
                                                            1.0,     M_SQRT2, M_SQRT2, M_SQRT2, M_SQRT2};
inline constexpr double HARTKE_HA3500bandGain[kHartkeBands] = {};

inline constexpr ResamplerCoefficients kHartkeResampler48000 =
    ResamplerCoefficients::symmetric(3.4012415352, -5.1738222459, 4.2796439164, -1.9088275223, 0.36618636122,
                                     0.0013117396325, 0.0057320549109, 0.01074518317);
inline constexpr ResamplerCoefficients kHartkeResamplerOther =
    ResamplerCoefficients::symmetric(3.499336525, -5.4068469489, 4.5080123841, -2.0128759911, 0.38398379251,
                                     0.0010653919491, 0.0045875648165, 0.0085421624192);

// Band gain in dB = knob x scale - offset.
inline constexpr double kHartkeBandScale = 30.0;
inline constexpr double kHartkeBandOffset = 15.0;
// MASTER at full: +19 dB.
inline constexpr double kHartkeMaster = 8.91250938;
// The compressor's control reaches the gain this much later, and the
// equaliser switch fades out and in over this long each.
inline constexpr double kHartkeCompressorDelay = 0.005;
inline constexpr double kHartkeFadeSeconds = 0.016;
