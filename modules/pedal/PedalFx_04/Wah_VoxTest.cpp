#include "../testing/WahTestTools.h"

#include <gtest/gtest.h>

using namespace pedaltest;

namespace
{
constexpr double kRate = 44100.0;

double freqCoefficient(double p)
{
    const double g = (std::atan(14.0 * (p - 1.0)) + std::atan(7.0)) / (2.0 * std::atan(7.0));
    return 0.07829142 + g * (0.56448174 - 0.07829142);
}
double resonance(double p) { return 2.7 + 10.05 * (1.0 - p * p); }
double levelGain(double l) { return 0.06309573445 + 1.34954181 * l * l; }

// The whole wah with DryMix 0: the fixed +7 dB high shelf at 20 kHz, the
// band-pass, the level and the +9 dB output gain.
Complex design(double p, double l, double f)
{
    const double omega = 2.0 * kPi * f / kRate;
    const Complex shelf = kpmtest::ref::stageResponse({12, 20000.0, 1.0, 7.0}, kRate, f);
    return shelf * svfBandPass(freqCoefficient(p), 1.0 / resonance(p), 0.1584893192 + 0.8415106808 * p, omega) *
           levelGain(l) * 2.818382931;
}
} // namespace

// About 465, 550 and 2266 Hz; Q 12.75 at the heel, 2.7 at the toe.
TEST(Wah_Vox, PedalSetsThePeakAndItsQ)
{
    const WahCase cases[] = {{0.0f, 465.0, 12.75}, {0.5f, 550.0, resonance(0.5)}, {1.0f, 2266.0, 2.7}};
    for (const WahCase& c : cases)
        checkPedalPosition("PedalFx_04", design, c);
}

TEST(Wah_Vox, LevelAndDryMix) { checkLevelAndDryMix("PedalFx_04", levelGain); }
