#pragma once

// The voicing of ACOUSTIC370_cab: the cabinet cascade (design code, Hz, Q, dB per stage),
// the revise cascade after the output gain, the reflection taps and the
// mix gains.
namespace ACOUSTIC370_cabTables
{
constexpr int cabiNum[] = {7, 10, 10, 10, 10, 10, 10, 10, 0, 10, 10, 13, 10};
constexpr double cabiFrq[] = {118.0,  222.0, 407.0,  600.0,  990.0, 1530.0, 1830.0,
                              2650.0, 680.0, 4300.0, 5500.0, 400.0, 3100.0};
constexpr double cabiQ[] = {1.0, 4.0, 4.5, 16.0, 16.0, 18.0, 10.0, 15.0, 1.0, 20.0, 16.0, 1.0, 2.0};
constexpr double cabiGain[] = {0.0, -8.0, -13.8, -16.0, -13.0, -10.0, -5.0, -3.0, 0.6, 4.0, -10.0, 0.0, -6.0};

constexpr int ACOUSTIC370cabreviseNum[] = {10, 10, 1, 10};
constexpr double ACOUSTIC370cabreviseFrq[] = {62.0, 151.0, 20.0, 400.0};
constexpr double ACOUSTIC370cabreviseQ[] = {2.0, 5.0, 1.0, 7.0};
constexpr double ACOUSTIC370cabreviseGain[] = {8.0, -4.0, 0.0, -5.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.001111, 0.002471, 0.003356, 0.004535, 0.005532, 0.007261};
constexpr double tapGain[] = {-1.0, -0.833607001, -0.535445275, 0.310962933, 0.684682875, 0.464988548};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 7.943282347; // +18 dB
} // namespace ACOUSTIC370_cabTables
