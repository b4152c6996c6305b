#pragma once

// The voicing of TwinCombo: the cabinet cascade (design code, Hz, Q, dB per stage),
// the reflection taps and the mix gains.
namespace TwinComboTables
{
constexpr int cabiNum[] = {1, 10, 10, 0, 10, 10, 10, 10, 10, 10};
constexpr double cabiFrq[] = {100.0, 405.0, 1400.0, 2000.0, 2100.0, 3600.0, 4450.0, 6600.0, 12000.0, 700.0};
constexpr double cabiQ[] = {1.0, 2.0, 32.0, 1.0, 6.0, 12.0, 14.0, 18.0, 5.0, 1.0};
constexpr double cabiGain[] = {0.0, -2.0, -16.0, 0.0, -8.0, -4.0, -13.0, -20.0, -14.0, 0.6};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000453, 0.001066, 0.00195, 0.003129, 0.003877, 0.005261};
constexpr double tapGain[] = {1.0, -0.717915309, 0.632301846, -0.508360478, -0.321335505, 0.227850163};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 2.81838293126445; // +9 dB
} // namespace TwinComboTables
