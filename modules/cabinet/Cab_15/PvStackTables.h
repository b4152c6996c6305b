#pragma once

// The voicing of PvStack: the cabinet cascade (design code, Hz, Q, dB per stage),
// the reflection taps and the mix gains.
namespace PvStackTables
{
constexpr int cabiNum[] = {7, 10, 10, 10, 6, 10, 10};
constexpr double cabiFrq[] = {105.0, 240.0, 1000.0, 900.0, 4000.0, 2300.0, 3000.0};
constexpr double cabiQ[] = {0.9, 4.6, 3.0, 0.5, 0.8, 4.0, 20.0};
constexpr double cabiGain[] = {0.0, 2.9, 5.0, -7.0, 0.0, 3.0, -15.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000113, 0.000158, 0.000272, 0.000635, 0.000861, 0.000952};
constexpr double tapGain[] = {0.734106659, -0.338957517, 0.631214221, 0.708948478, -0.412774932, 1.0};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 2.51188643; // +8 dB
} // namespace PvStackTables
