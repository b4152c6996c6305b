#pragma once

#include "dsp/FifthOrderResampler.h"

// Voicing of the three MesaDual channels: stage groups (type code,
// frequency in Hz, q, gain in dB), waveshaper constants and resampling sets.
namespace voicing::MesaDual
{
// Input shelf of every channel, re-designed by GAIN.
inline constexpr int preNum[] = {11};
inline constexpr double preFreq[] = {13000.0};
inline constexpr double preQ[] = {1.0};
inline constexpr double preGain[] = {0.0};

// The tone stack, designed flat; eq 6 of VINTAGE and MODERN stays flat.
inline constexpr int eqNum[] = {11, 10, 12, 12, 1, 10, 10};
inline constexpr double eqFreq[] = {200.0, 570.0, 1300.0, 4000.0, 200.0, 120.0, 8000.0};
inline constexpr double eqQ[] = {1.0, 0.7, 1.0, 1.0, 1.0, 0.8, 0.8};
inline constexpr double eqGain[] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
constexpr int kCleanEqStages = 6;
constexpr int kEqStages = 7;

namespace clean
{
inline constexpr int postNum[] = {0};
inline constexpr double postFreq[] = {5000.0};
inline constexpr double postQ[] = {1.0};
inline constexpr double postGain[] = {0.0};
inline constexpr int powerNum[] = {1, 0};
inline constexpr double powerFreq[] = {18.0, 10000.0};
inline constexpr double powerQ[] = {1.0, 1.0};
inline constexpr double powerGain[] = {0.0, 0.0};
inline constexpr int reviseNum[] = {10, 10, 12, 10};
inline constexpr double reviseFreq[] = {160.0, 1000.0, 10000.0, 6000.0};
inline constexpr double reviseQ[] = {0.8, 0.8, 1.0, 1.2};
inline constexpr double reviseGain[] = {2.0, -12.0, 2.0, 3.0};
constexpr double levelConstant = 7.07945784;
} // namespace clean

namespace vintage
{
// Post and power stages run on the sub-samples.
inline constexpr int postNum[] = {0};
inline constexpr double postFreq[] = {2300.0};
inline constexpr double postQ[] = {1.0};
inline constexpr double postGain[] = {0.0};
inline constexpr int powerNum[] = {1, 0};
inline constexpr double powerFreq[] = {200.0, 2000.0};
inline constexpr double powerQ[] = {1.0, 1.0};
inline constexpr double powerGain[] = {0.0, 0.0};
inline constexpr int reviseNum[] = {10, 12, 10, 10};
inline constexpr double reviseFreq[] = {170.0, 8000.0, 10000.0, 6000.0};
inline constexpr double reviseQ[] = {0.55, 1.0, 0.5, 1.2};
inline constexpr double reviseGain[] = {6.0, 6.0, 2.0, 4.0};
constexpr double levelConstant = 0.56234133;
} // namespace vintage

namespace modern
{
inline constexpr int preNum[] = {11, 10};
inline constexpr double preFreq[] = {13000.0, 2300.0};
inline constexpr double preQ[] = {1.0, 0.5};
inline constexpr double preGain[] = {0.0, 6.0};
inline constexpr int postNum[] = {0};
inline constexpr double postFreq[] = {2300.0};
inline constexpr double postQ[] = {1.0};
inline constexpr double postGain[] = {0.0};
inline constexpr int powerNum[] = {1, 0};
inline constexpr double powerFreq[] = {18.0, 10000.0};
inline constexpr double powerQ[] = {1.0, 1.0};
inline constexpr double powerGain[] = {0.0, 0.0};
inline constexpr int reviseNum[] = {10, 10};
inline constexpr double reviseFreq[] = {280.0, 6000.0};
inline constexpr double reviseQ[] = {0.55, 1.2};
inline constexpr double reviseGain[] = {9.0, 10.0};
constexpr double levelConstant = 0.5;
constexpr double gainScale = 0.501187233;
} // namespace modern

// Waveshapers: scale and rate per table step for each side.
struct ShaperConstants
{
    double sPlus, cPlus, sMinus, cMinus;
};
// The first table of each channel, for factor R (its slope makes up for the
// level zero stuffing loses).
inline ShaperConstants firstShaper(double kPlus, double kMinus, double sPlus, double R)
{
    return {sPlus, -(2.0 * kPlus * R) / 20000.0, -1.0, -(2.0 * kMinus * R) / 20000.0};
}
constexpr double cleanPlus = 83.9795918367347, cleanMinus = 82.3, cleanScale = 0.98;
constexpr double vintagePlus = 28.8888888888889, vintageMinus = 13.0;
constexpr double modernPlus = 43.7555555555556, modernMinus = 19.69;
constexpr double drivenScale = 0.45;
// Tables 1 .. 3 of VINTAGE and MODERN.
inline constexpr ShaperConstants laterShapers[] = {
    {1.0, -0.0035, -0.057, -0.06140350877192979},
    {1.0, -0.00802125844320371, -0.9, -0.008912509381337455},
    {1.0, -0.0015, -0.9, -0.0015},
};

// Pole of the band-split stage of VINTAGE and MODERN.
constexpr double split48000 = 0.7095;
constexpr double splitOther = 0.722;

inline constexpr ResamplerCoefficients cleanResampler48000 = {
    {4.8179683353, -9.3055224949, 9.0057178461, -4.3669422202, 0.84877273473},
    {3.390157707e-06, -3.4808989017e-06, 2.9901828846e-06, 2.9901828846e-06, -3.4808989017e-06, 3.390157707e-06}};
inline constexpr ResamplerCoefficients lowResamplerOther = {
    {4.8274344838, -9.3401866833, 9.0533334899, -4.3960100272, 0.85542417619},
    {3.0948410549e-06, -3.5998686196e-06, 2.785376319e-06, 2.785376319e-06, -3.5998686196e-06, 3.0948410549e-06}};
} // namespace voicing::MesaDual
