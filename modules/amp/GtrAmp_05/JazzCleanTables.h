#pragma once

#include "amp/AmpResampler.h"

// Voicing of the JazzClean model: stage groups (type code, Hz, q, dB) at the
// base rate, the bright-circuit laws, its resampling sets and waveshaper.

namespace voicing::JazzClean
{
inline constexpr int preNum[] = {1};
inline constexpr double preFreq[] = {10.0};
inline constexpr double preQ[] = {1.0};
inline constexpr double preGain[] = {0.0};

// The tone stack, designed flat: 1 .. 4 follow BASS, MIDDLE and TREBLE,
// 5 .. 7 are the bright circuit.
inline constexpr int eqNum[] = {1, 11, 10, 12, 10, 11, 10, 12};
inline constexpr double eqFreq[] = {8.0, 800.0, 506.3, 2500.0, 12.0, 1150.0, 340.0, 1850.0};
inline constexpr double eqQ[] = {1.0, 1.0, 0.9, 1.0, 0.8, 1.0, 0.8, 1.0};

inline constexpr int postNum[] = {10, 1, 12};
inline constexpr double postFreq[] = {1200.0, 8.0, 20000.0};
inline constexpr double postQ[] = {0.4, 1.0, 1.0};
inline constexpr double postGain[] = {-2.0, 0.0, -11.0};

inline constexpr int reviseNum[] = {10, 1};
inline constexpr double reviseFreq[] = {600.0, 100.0};
inline constexpr double reviseQ[] = {1.0, 1.0};
inline constexpr double reviseGain[] = {-8.0, 0.0};

// Bright shelf frequency (Hz) and gain (dB) over VOLUME, highest power first.
inline constexpr float brightFreq[] = {17364.0f, -9640.400390625f, 3922.89990234375f, 780.4500122070312f};
inline constexpr float brightGain[] = {35.69599914550781f, -83.74099731445312f, 74.74400329589844f,
                                       -26.601999282836914f};

// The bright circuit's eq 6 and eq 7 with the switch on and off.
struct BrightStages
{
    double peakFreq, peakQ, peakGain, shelfGain;
};
inline constexpr BrightStages brightOn = {340.0, 0.8, -0.65, 0.0};
inline constexpr BrightStages brightOff = {210.0, 1.0, 0.2, -5.77};

inline constexpr ResamplerCoefficients resampler48000 = {
    {4.7710014481, -9.135558015, 8.7749359063, -4.2276630211, 0.81726759906},
    {5.1873076775e-06, -1.9599636563e-06, 4.8139405921e-06, 4.8139405921e-06, -1.9599636563e-06, 5.1873076775e-06}};
inline constexpr ResamplerCoefficients resamplerOther = {
    {4.7831000585, -9.1790261681, 8.8335423913, -4.262784728, 0.82515578724},
    {4.6669368941e-06, -2.5183952627e-06, 4.1809867163e-06, 4.1809867163e-06, -2.5183952627e-06, 4.6669368941e-06}};

// tanh(70 R x) on both sides.
inline constexpr double clipSlope = 70.0;
inline constexpr double levelConstant = 1.77827941;
} // namespace voicing::JazzClean
