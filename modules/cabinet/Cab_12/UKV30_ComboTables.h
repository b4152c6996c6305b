#pragma once

// The voicing of UKV30_Combo: the cabinet cascade (design code, Hz, Q, dB per stage),
// the reflection taps and the mix gains.
namespace UKV30_ComboTables
{
constexpr int cabiNum[] = {1, 10, 10, 10, 10, 10, 10, 10, 10, 6};
constexpr double cabiFrq[] = {100.0, 150.0, 260.0, 430.0, 750.0, 900.0, 1530.0, 2880.0, 7100.0, 2800.0};
constexpr double cabiQ[] = {1.0, 2.0, 3.0, 4.4, 16.0, 9.0, 3.0, 8.0, 8.0, 0.7};
constexpr double cabiGain[] = {0.0, -1.0, 0.8, -2.0, -4.0, 1.4, -6.2, -4.0, -14.0, 0.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000159, 0.000363, 0.000521, 0.000703, 0.000907, 0.001111, 0.001769};
constexpr double tapGain[] = {0.587402344, -0.733337402, 0.688751221, -0.475769043, 0.580627441, -0.745147705, 1.0};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 2.81838293; // +9 dB
} // namespace UKV30_ComboTables
