#pragma once

// Voicing of the two MATCHLESS_DC30 channels: stage groups (type code,
// frequency in Hz, q, gain in dB) and output gains. The tone stacks run at
// the oversampled rate.
namespace voicing::MATCHLESS_DC30
{
namespace ch1
{
inline constexpr int preNum[] = {11, 1, 10};
inline constexpr double preFreq[] = {50.0, 100.0, 8000.0};
inline constexpr double preQ[] = {1.0, 1.0, 0.8};
inline constexpr double preGain[] = {-3.0, 0.0, 6.0};
// Re-designed by the gain.
inline constexpr int postNum[] = {11};
inline constexpr double postFreq[] = {200.0};
inline constexpr double postQ[] = {1.0};
inline constexpr double postGain[] = {0.0};
inline constexpr int eqNum[] = {11, 1, 10, 12};
inline constexpr double eqFreq[] = {200.0, 570.0, 1300.0, 4500.0};
inline constexpr double eqQ[] = {1.0, 1.0, 1.0, 1.0};
inline constexpr int reviseNum[] = {10, 10};
inline constexpr double reviseFreq[] = {900.0, 80.0};
inline constexpr double reviseQ[] = {0.8, 0.8};
inline constexpr double reviseGain[] = {-9.0, 9.0};
constexpr double levelConstant = 1.3377809231123297;
} // namespace ch1

namespace ch2
{
inline constexpr int preNum[] = {11};
inline constexpr double preFreq[] = {40.0};
inline constexpr double preQ[] = {1.0};
inline constexpr double preGain[] = {-3.5};
inline constexpr int eqNum[] = {12, 11, 1, 12};
inline constexpr double eqFreq[] = {200.0, 570.0, 1300.0, 6000.0};
inline constexpr double eqQ[] = {1.0, 1.0, 1.0, 1.0};
inline constexpr int reviseNum[] = {10, 10};
inline constexpr double reviseFreq[] = {800.0, 80.0};
inline constexpr double reviseQ[] = {0.8, 0.8};
inline constexpr double reviseGain[] = {-3.0, 3.0};
constexpr double levelConstant = 1.8941527360927053;

// Per TONE position: eq 1's frequency and gain, eq 2's frequency cubic,
// eq 3's gain line and the level cubic (highest power first).
struct TonePosition
{
    double shelfFreq, shelfGain;
    double highPass[4];
    double presence[2];
    double level[4];
};
inline constexpr TonePosition tone[] = {
    {40.0, 8.5, {1635.6, -914.92, 398.91, 328.25}, {-3.7182, 3.8136}, {1.067, -0.4353, 0.3176, 0.053}},
    {50.0, 9.8, {1029.5, -628.21, 300.08, 287.62}, {-2.4727, 2.5727}, {0.9695, -0.3436, 0.3141, 0.0626}},
    {25.0, 9.5, {443.86, -300.41, 155.32, 155.87}, {-1.1455, 1.2091}, {0.8722, -0.2535, 0.3143, 0.0745}},
    {15.0, 9.0, {258.35, -186.25, 86.041, 92.846}, {-0.6273, 0.6636}, {0.836, -0.2203, 0.3156, 0.0798}},
    {10.0, 8.0, {107.42, -66.725, 29.584, 49.203}, {-0.2682, 0.3023}, {0.8094, -0.1975, 0.316, 0.0835}},
    {10.0, 0.0, {43.124, -20.047, 9.7552, 17.643}, {-0.1727, 0.1545}, {0.8071, -0.1926, 0.3181, 0.085}},
};
} // namespace ch2

// The cut shelf of both channels, re-designed by CUT.
inline constexpr int powerNum[] = {12};
inline constexpr double powerFreq[] = {1700.0};
inline constexpr double powerQ[] = {1.0};
inline constexpr double powerGain[] = {5.0};
} // namespace voicing::MATCHLESS_DC30
