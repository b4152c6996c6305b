#pragma once

// The voicing of AMPEG_SVTcab: the cabinet cascade (design code, Hz, Q, dB per stage),
// the revise cascade after the output gain, the reflection taps and the
// mix gains.
namespace AMPEG_SVTcabTables
{
constexpr int cabiNum[] = {7, 10, 10, 10, 10, 10, 10, 10, 10, 6, 10, 10, 10, 10, 6};
constexpr double cabiFrq[] = {77.0,   180.0,  650.0,  460.0,  900.0,  1800.0, 2600.0, 3900.0,
                              4700.0, 2000.0, 2900.0, 3290.0, 2170.0, 540.0,  7500.0};
constexpr double cabiQ[] = {0.8, 2.0, 2.4, 1.4, 1.4, 8.0, 12.0, 15.0, 20.0, 0.8, 20.0, 20.0, 20.0, 16.0, 0.75};
constexpr double cabiGain[] = {0.0, -2.0, -10.0, 4.0, -10.0, -12.0, -6.0, -4.0, -8.2, 0.0, 1.0, -10.0, 2.0, 1.6, 0.0};

constexpr int AMPEG_SVTcabreviseNum[] = {10, 10, 10, 10, 10};
constexpr double AMPEG_SVTcabreviseFrq[] = {2000.0, 771.0, 263.0, 126.0, 1316.0};
constexpr double AMPEG_SVTcabreviseQ[] = {1.4, 14.2, 5.4, 7.0, 6.4};
constexpr double AMPEG_SVTcabreviseGain[] = {-3.0, 8.0, -20.0, -14.0, -10.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.00034, 0.000726, 0.001179, 0.0014064, 0.001565, 0.0022};
constexpr double tapGain[] = {0.780247982, 1.0, -0.618732136, 0.264062195, -0.441595638, -0.786216393};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 17.7827941; // +25 dB
} // namespace AMPEG_SVTcabTables
