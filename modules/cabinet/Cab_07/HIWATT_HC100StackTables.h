#pragma once

// The voicing of HIWATT_HC100Stack: the cabinet cascade (design code, Hz, Q, dB per stage),
// the reflection taps and the mix gains.
namespace HIWATT_HC100StackTables
{
constexpr int cabiNum[] = {7, 6, 10, 10, 10, 6, 10};
constexpr double cabiFrq[] = {100.0, 3000.0, 450.0, 1500.0, 2500.0, 5000.0, 4000.0};
constexpr double cabiQ[] = {0.9, 0.8, 3.0, 4.0, 12.0, 0.8, 20.0};
constexpr double cabiGain[] = {0.0, 0.0, -10.0, -12.0, -15.0, 0.0, -15.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000386, 0.000476, 0.000795, 0.00102, 0.00127, 0.001474};
constexpr double tapGain[] = {-0.406776263, 0.337008821, 1.0, 0.373596632, 0.832999198, -0.13201684};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 3.98107171; // +12 dB
} // namespace HIWATT_HC100StackTables
