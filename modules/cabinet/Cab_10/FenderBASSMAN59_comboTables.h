#pragma once

// The voicing of FenderBASSMAN59_combo: the cabinet cascade (design code, Hz, Q, dB per stage),
// the reflection taps and the mix gains.
namespace FenderBASSMAN59_comboTables
{
constexpr int cabiNum[] = {7, 6, 10, 10, 10, 10, 10};
constexpr double cabiFrq[] = {70.0, 2500.0, 180.0, 300.0, 1000.0, 2000.0, 1600.0};
constexpr double cabiQ[] = {0.7, 0.8, 2.0, 3.0, 0.8, 11.0, 10.0};
constexpr double cabiGain[] = {0.0, 0.0, -8.0, 4.0, -6.0, -10.0, 5.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000272, 0.000363, 0.000567, 0.000726, 0.000885, 0.001633};
constexpr double tapGain[] = {0.449287612, -0.289060613, 0.877807293, -0.372856798, 1.0, 0.835426226};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 2.81838293126445; // +9 dB
} // namespace FenderBASSMAN59_comboTables
