#pragma once

// Voicing of the Marshall1959 model: its seven stage groups (type code, Hz,
// q, dB) and waveshaper constants. EQ and Presence run at the oversampled
// rate, the others at the base rate.

namespace voicing::Marshall1959
{
inline constexpr int firstNum[] = {11, 0};
inline constexpr double firstFreq[] = {85.0, 20000.0};
inline constexpr double firstQ[] = {1.0, 1.0};
inline constexpr double firstGain[] = {-8.4, 0.0};

inline constexpr int highTrebleNum[] = {1};
inline constexpr double highTrebleFreq[] = {130.313};
inline constexpr double highTrebleQ[] = {1.0};
inline constexpr double highTrebleGain[] = {0.0};

inline constexpr int normalNum[] = {10};
inline constexpr double normalFreq[] = {17.38};
inline constexpr double normalQ[] = {0.14};
inline constexpr double normalGain[] = {-0.02};

inline constexpr int highReviseNum[] = {10, 10, 7};
inline constexpr double highReviseFreq[] = {3000.0, 2500.0, 50.0};
inline constexpr double highReviseQ[] = {0.5, 0.8, 0.8};
inline constexpr double highReviseGain[] = {6.0, 6.0, 0.0};

inline constexpr int eQNum[] = {11, 10, 10, 12, 10};
inline constexpr double eQFreq[] = {20.0, 26.0, 522.0, 2513.6, 120.0};
inline constexpr double eQQ[] = {1.0, 0.2, 0.8, 1.0, 0.8};
inline constexpr double eQGain[] = {-2.4, 5.9, -4.4, 2.3, 0.0};

// Stages 0 and 1 fixed, 2 and 3 set by PRESENCE.
inline constexpr int presenceNum[] = {11, 12, 12, 10};
inline constexpr double presenceFreq[] = {10.0, 18000.0, 661.43, 8000.0};
inline constexpr double presenceQ[] = {1.0, 1.0, 1.0, 1.0};
inline constexpr double presenceGain[] = {-2.0, -0.6, 0.85, 0.0};

inline constexpr int reviseNum[] = {10, 10};
inline constexpr double reviseFreq[] = {1000.0, 800.0};
inline constexpr double reviseQ[] = {1.0, 0.8};
inline constexpr double reviseGain[] = {-3.0, -1.0};

// Waveshapers (u = i / 20000): table 0 th(27.79 R u) | -0.333 th(83.45.. R u);
// table 1 th(30 * 0.426 th(25.79.. u)) | -0.9 th(30 th(10.98.. u));
// table 2 tanh(0.0005 i) | -0.6 tanh(0.0005 i).
inline constexpr double clip0Plus = 27.79;
inline constexpr double clip0Minus = 83.4534534534534;
inline constexpr double clip0NegativeScale = -0.333;
inline constexpr double clip1Plus = 25.796435001528636;
inline constexpr double clip1Minus = 10.989281310651199;
inline constexpr double clip2Rate = -0.001;
inline constexpr double clip2NegativeScale = -0.6;

inline constexpr double outputLevel = 0.06309573;
inline constexpr double branchScale = 0.5;
inline constexpr double crossover48000 = 0.7095;
inline constexpr double crossoverOther = 0.722;
} // namespace voicing::Marshall1959
