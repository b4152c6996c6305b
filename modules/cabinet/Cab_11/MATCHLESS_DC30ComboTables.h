#pragma once

// The voicing of MATCHLESS_DC30Combo: the cabinet cascade (design code, Hz, Q, dB per stage),
// the reflection taps and the mix gains.
namespace MATCHLESS_DC30ComboTables
{
constexpr int cabiNum[] = {1, 10, 10, 10, 6, 10, 10, 10, 10, 10, 10};
constexpr double cabiFrq[] = {130.0, 170.0, 550.0, 780.0, 2500.0, 1100.0, 1800.0, 3000.0, 8000.0, 3500.0, 250.0};
constexpr double cabiQ[] = {1.0, 2.0, 5.0, 9.0, 1.0, 8.0, 4.0, 10.0, 9.0, 8.0, 1.4};
constexpr double cabiGain[] = {0.0, -4.0, -4.0, -6.0, 0.0, -6.0, -8.0, -7.0, -20.0, 5.0, 3.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000181, 0.000385, 0.000702, 0.000702, 0.001179, 0.001473};
constexpr double tapGain[] = {-0.915798079, 0.591593433, -0.908610941, 1.0, -0.584883166, 0.744907691};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 2.81838293126445; // +9 dB
} // namespace MATCHLESS_DC30ComboTables
