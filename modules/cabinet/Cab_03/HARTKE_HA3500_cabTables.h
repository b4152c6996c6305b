#pragma once

// The voicing of HARTKE_HA3500_cab: the cabinet cascade (design code, Hz, Q, dB per stage),
// the revise cascade after the output gain, the reflection taps and the
// mix gains.
namespace HARTKE_HA3500_cabTables
{
constexpr int cabiNum[] = {7, 6, 10, 10, 10, 10, 10, 10, 10};
constexpr double cabiFrq[] = {80.0, 4500.0, 750.0, 500.0, 2500.0, 5000.0, 4000.0, 7000.0, 1000.0};
constexpr double cabiQ[] = {0.8, 0.8, 32.0, 3.0, 3.0, 4.0, 8.0, 5.0, 8.0};
constexpr double cabiGain[] = {0.0, 0.0, -16.0, -7.0, -12.0, -15.0, 9.0, 6.0, -8.0};

constexpr int HARTKE_HA3500cabreviseNum[] = {10, 10, 10, 12, 10, 10};
constexpr double HARTKE_HA3500cabreviseFrq[] = {255.0, 2000.0, 408.0, 5781.0, 1316.0, 6000.0};
constexpr double HARTKE_HA3500cabreviseQ[] = {1.4, 3.0, 6.7, 1.0, 6.4, 1.4};
constexpr double HARTKE_HA3500cabreviseGain[] = {-5.0, -6.0, 6.0, 2.0, -15.0, 5.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000408, 0.000522, 0.000726, 0.000816, 0.000975, 0.001066};
constexpr double tapGain[] = {-0.472444782, 1.0, -0.819280684, 0.444516557, -0.709909377, 0.083990235};
constexpr double reflectionMix = 0.5;
constexpr double outputGain = 5.62341325; // +15 dB
} // namespace HARTKE_HA3500_cabTables
