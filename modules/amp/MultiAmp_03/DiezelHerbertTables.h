#pragma once

// Voicing of the three DiezelHerbert channels beyond the shared tone stack:
// stage groups (type code, frequency in Hz, q, gain in dB), waveshaper
// constants and output factors.
namespace voicing::DiezelHerbert
{
namespace ch1
{
// At the oversampled rate.
inline constexpr int postNum[] = {1};
inline constexpr double postFreq[] = {1000.0};
inline constexpr double postQ[] = {1.0};
inline constexpr double postGain[] = {0.0};
inline constexpr int reviseNum[] = {10, 10, 10};
inline constexpr double reviseFreq[] = {900.0, 80.0, 10000.0};
inline constexpr double reviseQ[] = {1.4, 0.3, 0.3};
inline constexpr double reviseGain[] = {-12.0, 3.0, 3.0};
constexpr double outputGain = 1.58489319;
constexpr double shaperPlus = 70.0, shaperMinus = 134.874759152216, shaperMinusScale = 0.519;
} // namespace ch1

namespace ch2
{
inline constexpr int postNum[] = {10, 10, 10, 10};
inline constexpr double postFreq[] = {800.0, 1900.0, 2500.0, 2000.0};
inline constexpr double postQ[] = {1.0, 0.3, 0.5, 1.2};
inline constexpr double postGain[] = {3.0, 10.0, 6.0, 3.0};
inline constexpr int powerNum[] = {12, 1};
inline constexpr double powerFreq[] = {1200.0, 3.5};
inline constexpr double powerQ[] = {1.0, 1.0};
inline constexpr double powerGain[] = {5.0, 0.0};
inline constexpr int reviseNum[] = {10, 10};
inline constexpr double reviseFreq[] = {1200.0, 16000.0};
inline constexpr double reviseQ[] = {1.2, 0.3};
inline constexpr double reviseGain[] = {-8.0, 3.0};
constexpr double outputGain = 0.79432823;
constexpr double shaperPlus = 90.0, shaperMinus = 130.624092888244;
// The second table, stored by its rates per table step.
constexpr double secondPlusRate = -0.0006322803259150457, secondMinusRate = -0.000998863074115397;
constexpr double secondMinusScale = 0.633;
} // namespace ch2

namespace ch3
{
inline constexpr int postNum[] = {10, 10, 10, 10};
inline constexpr double postFreq[] = {400.0, 900.0, 1900.0, 2500.0};
inline constexpr double postQ[] = {1.0, 1.0, 0.3, 0.5};
inline constexpr double postGain[] = {3.0, 3.0, 10.0, 6.0};
inline constexpr int powerNum[] = {12, 1, 0, 10};
inline constexpr double powerFreq[] = {1200.0, 3.5, 8000.0, 6000.0};
inline constexpr double powerQ[] = {1.0, 1.0, 1.0, 0.3};
inline constexpr double powerGain[] = {3.0, 0.0, 0.0, 1.0};
inline constexpr int reviseNum[] = {10, 10, 10};
inline constexpr double reviseFreq[] = {1200.0, 1600.0, 80.0};
inline constexpr double reviseQ[] = {1.2, 0.8, 1.4};
inline constexpr double reviseGain[] = {-8.0, 2.0, 1.0};
constexpr double outputGain = 0.56234133;
constexpr double shaperPlus = 60.0, shaperMinus = 87.0827285921626;
} // namespace ch3

// Negative scale of the driven channels' first tables.
constexpr double drivenMinusScale = 0.689;
// Level of the driven channels between their power stages and the low cut.
constexpr double powerLevel = 0.63095734;
} // namespace voicing::DiezelHerbert
