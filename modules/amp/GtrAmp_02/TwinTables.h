#pragma once

// Voicing of the Twin model: stage groups (type code, Hz, q, dB), knob
// polynomials and waveshaper constants.

inline constexpr int TwinpreNum[] = {0};
inline constexpr double TwinpreFrq[] = {15000.0};
inline constexpr double TwinpreQ[] = {1.0};
inline constexpr double TwinpreGain[] = {0.0};

// The tone stack, designed flat: stage 3 is the bright shelf.
inline constexpr int TwineqNum[] = {10, 10, 12, 11, 10};
inline constexpr double TwineqFrq[] = {21.0, 400.0, 2600.0, 8000.0, 120.0};
inline constexpr double TwineqQ[] = {0.29, 1.15, 1.0, 1.0, 0.8};

inline constexpr int TwinreviseNum[] = {10};
inline constexpr double TwinreviseFrq[] = {1100.0};
inline constexpr double TwinreviseQ[] = {1.1};
inline constexpr double TwinreviseGain[] = {-8.0};

// Bright shelf frequency (Hz) and gain (dB) over VOLUME, highest power first.
inline constexpr float TwinbrightFreq[] = {17364.0f, -9640.4f, 3922.9f, 780.45f};
inline constexpr float TwinbrightGain[] = {35.696f, -83.741f, 74.744f, -26.602f};

// Waveshaper slopes per unit of oversampling: tanh(m+ x) above zero,
// -0.519 tanh(m- |x|) below.
inline constexpr double TwinclipScale = 0.1757923613958693;
inline constexpr double TwinclipPlus = 50.0;
inline constexpr double TwinclipMinus = 96.3391136801541;
inline constexpr double TwinclipNegativeScale = -0.519;
