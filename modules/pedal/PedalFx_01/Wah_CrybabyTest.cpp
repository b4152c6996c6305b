#include "../testing/WahTestTools.h"

#include <gtest/gtest.h>

using namespace pedaltest;

namespace
{
constexpr double kRate = 44100.0;

double freqCoefficient(double p)
{
    const double g = (std::atan(11.0 * (p - 1.0)) + std::atan(5.5)) / (2.0 * std::atan(5.5));
    return 0.071793556 + g * 0.428206444;
}
double resonance(double p) { return 6.3048 - 10.676 * p + 26.014 * p * p - 20.314 * p * p * p; }
double levelGain(double l) { return 0.06309573445 + 1.34954181 * l * l; }

// The whole wah with DryMix 0: the pedal's high shelf (unity at DC, 1/E
// above D), the band-pass, the level and the +9 dB output gain.
Complex design(double p, double l, double f)
{
    const double omega = 2.0 * kPi * f / kRate;
    const double w = std::tan(kPi * (100.0 + 2900.0 * p) / kRate);
    const double inverse = 1.0 / (1.0 + 2.16227766 * p);
    const Complex zi = std::polar(1.0, -omega);
    const Complex shelf = ((w + inverse) + (w - inverse) * zi) / ((1.0 + w) * (1.0 - (1.0 - w) / (1.0 + w) * zi));
    return shelf * svfBandPass(freqCoefficient(p), 1.0 / resonance(p), 0.1 + 0.9 * p, omega) * levelGain(l) *
           2.818382931;
}
} // namespace

// About 408, 504 and 2014 Hz; Q 6.30 at the heel and 1.33 at the toe.
TEST(Wah_Crybaby, PedalSetsThePeakAndItsQ)
{
    const WahCase cases[] = {{0.0f, 408.0, resonance(0.0)}, {0.5f, 504.0, resonance(0.5)}, {1.0f, 2014.0, 1.3288}};
    for (const WahCase& c : cases)
        checkPedalPosition("PedalFx_01", design, c);
}

TEST(Wah_Crybaby, LevelAndDryMix) { checkLevelAndDryMix("PedalFx_01", levelGain); }
