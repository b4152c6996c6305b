#pragma once

// The voicing of JazzCleancab: the cabinet cascade (design code, Hz, Q, dB per stage),
// the reflection taps and the mix gains.
namespace JazzCleancabTables
{
constexpr int cabiNum[] = {1, 10, 10, 10, 6, 10, 10, 10, 6, 10};
constexpr double cabiFrq[] = {80.0, 130.0, 300.0, 215.0, 5000.0, 880.0, 2400.0, 520.0, 3500.0, 3800.0};
constexpr double cabiQ[] = {1.0, 2.0, 3.0, 2.0, 1.0, 4.0, 1.8, 4.0, 0.8, 4.0};
constexpr double cabiGain[] = {0.0, -2.0, -2.5, -2.0, 0.0, -5.5, -12.0, 1.5, 0.0, 6.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000136, 0.000249, 0.001078, 0.000498, 0.000635, 0.000771};
constexpr double tapGain[] = {-0.625743608, 0.68846756, -0.915115672, 1.0, -0.944198991, 0.93877196};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 2.81838293126445; // +9 dB
} // namespace JazzCleancabTables
