#pragma once

// The voicing of Orange_GP120Stack: the cabinet cascade (design code, Hz, Q, dB per stage),
// the reflection taps and the mix gains.
namespace Orange_GP120StackTables
{
constexpr int cabiNum[] = {7, 10, 10, 10, 10, 10, 10, 10, 10, 6, 10};
constexpr double cabiFrq[] = {110.0, 180.0, 530.0, 1050.0, 1440.0, 1810.0, 2700.0, 3140.0, 600.0, 1900.0, 250.0};
constexpr double cabiQ[] = {1.1, 1.8, 4.0, 12.0, 12.0, 24.0, 20.0, 16.0, 15.0, 0.8, 1.4};
constexpr double cabiGain[] = {0.0, -5.0, -14.0, -11.0, -10.0, -16.0, -6.0, 6.0, 10.5, 0.6, 3.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000182, 0.000318, 0.000522, 0.000749, 0.000907, 0.001066};
constexpr double tapGain[] = {0.944105691, -0.96925813, 1.0, 0.724085366, -0.37703252, 0.912982724};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 3.98107171; // +12 dB
} // namespace Orange_GP120StackTables
