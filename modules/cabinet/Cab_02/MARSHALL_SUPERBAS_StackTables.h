#pragma once

// The voicing of MARSHALL_SUPERBAS_Stack: the cabinet cascade (design code, Hz, Q, dB per stage),
// the revise cascade after the output gain, the reflection taps and the
// mix gains.
namespace MARSHALL_SUPERBAS_StackTables
{
constexpr int cabiNum[] = {7, 10, 10, 10, 10, 10, 6, 10, 10, 10, 10};
constexpr double cabiFrq[] = {70.0, 53.0, 108.0, 315.0, 656.0, 2220.0, 3500.0, 1765.0, 4000.0, 1120.0, 5339.0};
constexpr double cabiQ[] = {0.7, 1.0, 2.0, 2.0, 3.0, 12.0, 0.7, 4.0, 7.0, 30.0, 13.0};
constexpr double cabiGain[] = {0.0, -4.0, 2.0, -1.0, 0.0, 6.0, 0.0, 3.0, 8.0, -6.0, 8.0};

constexpr int MSBassmancabreviseNum[] = {10, 10, 10, 10, 10, 10, 10, 10, 12, 2};
constexpr double MSBassmancabreviseFrq[] = {60.0, 110.0, 6617.0, 1251.0, 2000.0, 4100.0, 800.0, 2500.0, 835.0, 4362.0};
constexpr double MSBassmancabreviseQ[] = {4.4, 2.7, 9.0, 3.5, 1.4, 11.0, 1.4, 5.1, 1.0, 1.0};
constexpr double MSBassmancabreviseGain[] = {13.0, 5.5, -10.0, -15.0, -6.0, -8.0, -2.0, 3.0, 4.0, 0.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000136, 0.000227, 0.00034, 0.000567, 0.00068, 0.000839};
constexpr double tapGain[] = {-0.255058928, 0.140160266, -0.175161812, 1.0, -0.230611109, 0.145230798};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 2.818382931; // +9 dB
} // namespace MARSHALL_SUPERBAS_StackTables
