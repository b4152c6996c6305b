#pragma once

// Voicing of the JCM800 model: type codes, frequencies (Hz), q and gains (dB)
// of its stage groups, and its waveshaper constants.

namespace voicing::JCM800
{
inline constexpr int preNum[] = {0, 6};
inline constexpr double preFreq[] = {13000.0, 15000.0};
inline constexpr double preQ[] = {1.0, 0.8};
inline constexpr double preGain[] = {0.0, 0.0};

inline constexpr int postNum[] = {10, 10, 10};
inline constexpr double postFreq[] = {1000.0, 3000.0, 2000.0};
inline constexpr double postQ[] = {0.2, 0.5, 0.8};
inline constexpr double postGain[] = {8.5, 6.0, 6.0};

// Designed at the oversampled rate.
inline constexpr int powerNum[] = {10};
inline constexpr double powerFreq[] = {8000.0};
inline constexpr double powerQ[] = {0.2};
inline constexpr double powerGain[] = {5.0};

inline constexpr int reviseNum[] = {10};
inline constexpr double reviseFreq[] = {1200.0};
inline constexpr double reviseQ[] = {1.2};
inline constexpr double reviseGain[] = {-10.0};

// The tone stack, designed flat; the knobs re-design stages 0 .. 5, stage 6
// stays flat.
inline constexpr int eqNum[] = {11, 10, 12, 1, 10, 10, 10};
inline constexpr double eqFreq[] = {200.0, 570.0, 1300.0, 200.0, 120.0, 8000.0, 10000.0};
inline constexpr double eqQ[] = {1.0, 0.7, 1.0, 1.0, 0.8, 0.8, 1.0};

// Waveshapers: scale s and rate c per table step for each side.
struct ShaperConstants
{
    double sPlus, cPlus, sMinus, cMinus;
};
inline constexpr ShaperConstants clip[] = {
    {1.0, -0.002263, -0.5, -0.004526},
    {0.26, -0.005014570622951972, -0.5, -0.002607576724025},
    {1.0, -0.004, -1.0, -0.004},
};

// Drive at PRE-AMP 1.0 per unit of oversampling (zero stuffing loses it).
inline constexpr double driveScale = 0.103514216;
// Pole of the crossover ahead of the last waveshaper.
inline constexpr double crossover48000 = 0.7095;
inline constexpr double crossoverOther = 0.722;
} // namespace voicing::JCM800
