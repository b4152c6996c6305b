#pragma once

// The voicing of Mesadualcab: the cabinet cascade (design code, Hz, Q, dB per stage),
// the reflection taps and the mix gains.
namespace MesadualcabTables
{
constexpr int cabiNum[] = {1, 10, 0, 10, 10, 10, 10, 10, 10};
constexpr double cabiFrq[] = {70.0, 400.0, 1800.0, 550.0, 1000.0, 6000.0, 10000.0, 1500.0, 3000.0};
constexpr double cabiQ[] = {1.0, 1.0, 1.0, 20.0, 5.0, 10.0, 10.0, 10.0, 12.0};
constexpr double cabiGain[] = {0.0, -5.0, 0.0, -18.0, -10.0, -15.0, -15.0, -10.0, -12.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000159, 0.000295, 0.000477, 0.000635, 0.000794};
constexpr double tapGain[] = {-1.0, 0.88112569, -0.698409755, 0.871853123, -0.906207984};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 3.54813389; // +11 dB
} // namespace MesadualcabTables
