#pragma once

// Voicing of the Twin model: stage groups (type code, Hz, q, dB), knob
// polynomials and waveshaper constants.

namespace voicing::Twin
{
inline constexpr int preNum[] = {0};
inline constexpr double preFreq[] = {15000.0};
inline constexpr double preQ[] = {1.0};
inline constexpr double preGain[] = {0.0};

// The tone stack, designed flat: stage 3 is the bright shelf.
inline constexpr int eqNum[] = {10, 10, 12, 11, 10};
inline constexpr double eqFreq[] = {21.0, 400.0, 2600.0, 8000.0, 120.0};
inline constexpr double eqQ[] = {0.29, 1.15, 1.0, 1.0, 0.8};

inline constexpr int reviseNum[] = {10};
inline constexpr double reviseFreq[] = {1100.0};
inline constexpr double reviseQ[] = {1.1};
inline constexpr double reviseGain[] = {-8.0};

// Bright shelf frequency (Hz) and gain (dB) over VOLUME, highest power first.
inline constexpr float brightFreq[] = {17364.0f, -9640.4f, 3922.9f, 780.45f};
inline constexpr float brightGain[] = {35.696f, -83.741f, 74.744f, -26.602f};

// Waveshaper slopes per unit of oversampling: tanh(m+ x) above zero,
// -0.519 tanh(m- |x|) below.
inline constexpr double clipScale = 0.1757923613958693;
inline constexpr double clipPlus = 50.0;
inline constexpr double clipMinus = 96.3391136801541;
inline constexpr double clipNegativeScale = -0.519;
} // namespace voicing::Twin
