#pragma once

// The voicing of JCM800cab: the cabinet cascade (design code, Hz, Q, dB per stage),
// the reflection taps and the mix gains.
namespace JCM800cabTables
{
constexpr int cabiNum[] = {7, 6, 10, 10, 10, 10, 10, 10};
constexpr double cabiFrq[] = {90.0, 1700.0, 280.0, 580.0, 720.0, 1400.0, 120.0, 2000.0};
constexpr double cabiQ[] = {0.7, 1.0, 1.0, 2.0, 3.0, 4.0, 1.0, 3.0};
constexpr double cabiGain[] = {0.0, 0.0, -3.0, -8.0, 3.0, -9.0, 5.0, 3.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.00068, 0.001678, 0.002199, 0.002902, 0.004285, 0.005124};
constexpr double tapGain[] = {-0.830615594, 0.222982646, -0.362722162, 1.0, 0.446419219, -0.557421698};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 3.98107171; // +12 dB
} // namespace JCM800cabTables
