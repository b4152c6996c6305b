#pragma once

// The voicing of DiezelHerbert_cab: the cabinet cascade (design code, Hz, Q, dB per stage),
// the reflection taps and the mix gains.
namespace DiezelHerbert_cabTables
{
constexpr int cabiNum[] = {7, 6, 6, 10, 10, 10, 0, 10};
constexpr double cabiFrq[] = {100.0, 4000.0, 5000.0, 570.0, 900.0, 1600.0, 4500.0, 4000.0};
constexpr double cabiQ[] = {0.8, 0.8, 0.8, 7.0, 10.0, 5.0, 1.0, 5.0};
constexpr double cabiGain[] = {0.0, 0.0, 0.0, -10.0, -10.0, -11.0, 0.0, -6.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000136, 0.000499, 0.000907, 0.001043, 0.001247};
constexpr double tapGain[] = {-0.005075813, -1.0, 0.731003304, -0.249695705, 0.845592071};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 3.54813389; // +11 dB
} // namespace DiezelHerbert_cabTables
