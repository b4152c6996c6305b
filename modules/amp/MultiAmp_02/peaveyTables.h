#pragma once

// Voicing of the three peavey channels: stage groups (type code, frequency
// in Hz, q, gain in dB) and waveshaper constants.
namespace voicing::peavey
{
// At the oversampled rate.
inline constexpr int postNum[] = {10, 11, 10};
inline constexpr double postFreq[] = {800.0, 250.0, 1800.0};
inline constexpr double postQ[] = {1.0, 1.0, 1.0};
inline constexpr double postGain[] = {11.0, 11.0, 5.0};

// The lead channel's tone stack: stage 3 is a low shelf (the others use
// the shared one).
inline constexpr int leadEqNum[] = {11, 10, 12, 11, 1, 10};
inline constexpr double leadEqFreq[] = {200.0, 570.0, 1300.0, 32.0, 8.0, 120.0};
inline constexpr double leadEqQ[] = {1.0, 0.7, 1.0, 1.0, 1.0, 0.8};
inline constexpr double leadGainRangePlus[] = {3.9, -4.8, 1.9, 20.7, 0.0, 6.0};

inline constexpr int powerNum[] = {12, 1};
inline constexpr double powerFreq[] = {140.0, 3.5};
inline constexpr double powerQ[] = {1.0, 1.0};
inline constexpr double powerGain[] = {4.0, 0.0};

inline constexpr int reviseNum[] = {10, 10, 10, 10};
inline constexpr double cleanReviseFreq[] = {1100.0, 4000.0, 8000.0, 6000.0};
inline constexpr double cleanReviseQ[] = {1.2, 0.8, 0.3, 1.2};
inline constexpr double cleanReviseGain[] = {-10.0, 2.0, 2.0, 3.0};
inline constexpr double crunchReviseFreq[] = {800.0, 400.0, 300.0, 6000.0};
inline constexpr double leadReviseFreq[] = {800.0, 400.0, 300.0, 4000.0};
inline constexpr double drivenReviseQ[] = {0.8, 1.0, 1.0, 1.2};
inline constexpr double drivenReviseGain[] = {-8.0, 2.0, -6.0, 3.0};

// Bright shelves of the rhythm channels, re-designed by the gain.
inline constexpr int brightNum[] = {12, 12};
inline constexpr double brightFreq[] = {750.0, 13600.0};
inline constexpr double brightQ[] = {1.0, 1.0};
inline constexpr double brightGain[] = {4.35, 3.0};

constexpr double cleanLevel = 1.12201845, crunchLevel = 1.0, leadLevel = 0.50118723;

struct ShaperConstants
{
    double sPlus, cPlus, sMinus, cMinus;
};
// The first table of a channel for factor R: the rates scale with R, the
// negative rate is the positive one over 0.689.
inline ShaperConstants firstShaper(double kPlus, double kMinus, double R)
{
    return {1.0, -(2.0 * kPlus * R) / 20000.0, -0.689, -(2.0 * kMinus * R) / 20000.0};
}
constexpr double cleanPlus = 20.0, cleanMinus = 29.0275761973875;
constexpr double crunchPlus = 60.0, crunchMinus = 87.0827285921626;
constexpr double leadPlus = 20.75, leadMinus = 30.1161103047896;
inline constexpr ShaperConstants crunchSecond = {0.633, -0.001378814805910587, -1.0, -0.0008727897721414006};
inline constexpr ShaperConstants leadSecond = {0.689, -0.00753265602322206, -0.999, -0.00519};
inline constexpr ShaperConstants leadThird = {1.0, -0.0008727897721414006, -0.633, -0.001378814805910587};
} // namespace voicing::peavey
