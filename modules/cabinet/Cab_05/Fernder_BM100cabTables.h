#pragma once

// The voicing of Fernder_BM100cab: the cabinet cascade (design code, Hz, Q, dB per stage),
// the revise cascade after the output gain, the reflection taps and the
// mix gains.
namespace Fernder_BM100cabTables
{
constexpr int cabiNum[] = {7, 10, 10, 10, 10, 10, 10, 10, 6, 6, 10, 10, 10, 10, 10};
constexpr double cabiFrq[] = {110.0,  245.0,  625.0, 1180.0, 1500.0, 2320.0, 2418.0, 3650.0,
                              3000.0, 1300.0, 604.0, 980.0,  1077.0, 2326.0, 4780.0};
constexpr double cabiQ[] = {0.8, 5.0, 2.0, 10.0, 6.0, 20.0, 10.0, 10.0, 0.8, 0.8, 30.0, 20.0, 20.0, 25.0, 30.0};
constexpr double cabiGain[] = {0.0, 2.3, -12.0, -4.0, -5.0, -6.0, 0.0, -9.0, 0.0, 0.0, -4.0, -4.0, 2.0, 4.5, 9.0};

constexpr int Fernder_BM100cabreviseNum[] = {10, 10, 10, 10, 10, 10, 1};
constexpr double Fernder_BM100cabreviseFrq[] = {62.0, 101.0, 400.0, 3886.0, 4000.0, 180.0, 59.0};
constexpr double Fernder_BM100cabreviseQ[] = {4.0, 2.0, 6.4, 6.0, 2.4, 5.0, 1.0};
constexpr double Fernder_BM100cabreviseGain[] = {4.0, 12.0, -4.0, 10.0, 6.0, 3.0, 0.0};

// Reflection taps in the order they are summed: time (s) and signed gain.
constexpr double tapTime[] = {0.000317, 0.001519, 0.002448, 0.003083, 0.003242, 0.003537};
constexpr double tapGain[] = {-0.469418075, -1.0, -0.50538447, 0.16543225, -0.075584754, 0.388569292};
constexpr double reflectionMix = 0.16666666666;
constexpr double outputGain = 3.981071706; // +12 dB
} // namespace Fernder_BM100cabTables
