#pragma once

// Voicing of the Marshall1959 model: its seven stage groups (type code, Hz,
// q, dB) and waveshaper constants. EQ and Presence run at the oversampled
// rate, the others at the base rate.

inline constexpr int num_First[] = {11, 0};
inline constexpr double freq_First[] = {85.0, 20000.0};
inline constexpr double q_First[] = {1.0, 1.0};
inline constexpr double gain_First[] = {-8.4, 0.0};

inline constexpr int num_HighTreble[] = {1};
inline constexpr double freq_HighTreble[] = {130.313};
inline constexpr double q_HighTreble[] = {1.0};
inline constexpr double gain_HighTreble[] = {0.0};

inline constexpr int num_Normal[] = {10};
inline constexpr double freq_Normal[] = {17.38};
inline constexpr double q_Normal[] = {0.14};
inline constexpr double gain_Normal[] = {-0.02};

inline constexpr int num_HighRevise[] = {10, 10, 7};
inline constexpr double freq_HighRevise[] = {3000.0, 2500.0, 50.0};
inline constexpr double q_HighRevise[] = {0.5, 0.8, 0.8};
inline constexpr double gain_HighRevise[] = {6.0, 6.0, 0.0};

inline constexpr int num_EQ[] = {11, 10, 10, 12, 10};
inline constexpr double freq_EQ[] = {20.0, 26.0, 522.0, 2513.6, 120.0};
inline constexpr double q_EQ[] = {1.0, 0.2, 0.8, 1.0, 0.8};
inline constexpr double gain_EQ[] = {-2.4, 5.9, -4.4, 2.3, 0.0};

// Stages 0 and 1 fixed, 2 and 3 set by PRESENCE.
inline constexpr int num_Presence[] = {11, 12, 12, 10};
inline constexpr double freq_Presence[] = {10.0, 18000.0, 661.43, 8000.0};
inline constexpr double q_Presence[] = {1.0, 1.0, 1.0, 1.0};
inline constexpr double gain_Presence[] = {-2.0, -0.6, 0.85, 0.0};

inline constexpr int num_Revise[] = {10, 10};
inline constexpr double freq_Revise[] = {1000.0, 800.0};
inline constexpr double q_Revise[] = {1.0, 0.8};
inline constexpr double gain_Revise[] = {-3.0, -1.0};

// Waveshapers (u = i / 20000): table 0 th(27.79 R u) | -0.333 th(83.45.. R u);
// table 1 th(30 * 0.426 th(25.79.. u)) | -0.9 th(30 th(10.98.. u));
// table 2 tanh(0.0005 i) | -0.6 tanh(0.0005 i).
inline constexpr double Marshall1959clip0Plus = 27.79;
inline constexpr double Marshall1959clip0Minus = 83.4534534534534;
inline constexpr double Marshall1959clip0NegativeScale = -0.333;
inline constexpr double Marshall1959clip1Plus = 25.796435001528636;
inline constexpr double Marshall1959clip1Minus = 10.989281310651199;
inline constexpr double Marshall1959clip2Rate = -0.001;
inline constexpr double Marshall1959clip2NegativeScale = -0.6;

inline constexpr double Marshall1959outputLevel = 0.06309573;
inline constexpr double Marshall1959branchScale = 0.5;
inline constexpr double Marshall1959crossover48000 = 0.7095;
inline constexpr double Marshall1959crossoverOther = 0.722;
