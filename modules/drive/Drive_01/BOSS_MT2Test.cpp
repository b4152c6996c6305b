/*
 * Checks the small-signal gain of the module loaded as Drive_01 against a gain worked out from
 * filter stages, resampler coefficients and the slope of the clipper. A GainCase fixes a sample
 * rate, six knob positions and a test frequency; the test sets those knobs on the module, measures
 * its gain and compares it with expectedGain for the same case. Because expectedGain replaces the
 * clipper by a constant slope, the two agree only for a signal too small to bend the curve.
 */
#include "../testing/DriveTestTools.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace drivetest;

namespace
{
struct GainCase
{
    double fs;
    float level, low, high, midFreq, middle, dist;
    double f;
};

std::ostream& operator<<(std::ostream& os, const GainCase& c)
{
    return os << c.fs << " Hz, LEVEL " << c.level << " LOW " << c.low << " HIGH " << c.high << " MID FREQ " << c.midFreq
              << " MIDDLE " << c.middle << " DIST " << c.dist << ", at " << c.f << " Hz";
}

// Cubic in the knob position, running from about -15 dB at 0 through almost 0 dB at 0.5 to about
// +15 dB at 1; at 0 it gives -11.438 * 1.3118181 = -15.005.
double lowDb(double x) { return (x * ((x * 54.167 - 81.25) * x + 49.958) - 11.438) * 1.3118181; }

double highDb(double x) { return (x * ((x * 55.833 - 83.75) * x + 50.142) - 11.113) * 1.34997; }

double expectedGain(const GainCase& c)
{
    // The comparison is exact: 48000 takes the first set and any other rate takes the second.
    const Resampler r = c.fs == 48000.0
                            ? Resampler::symmetric(4.6887743647, -8.8455565369, 8.3908432652, -4.0014723233,
                                                   0.76735043172, 1.0043107324e-05, 6.0398759698e-06, 1.4316282305e-05)
                            : Resampler::symmetric(4.6570034123, -8.7359007754, 8.2485821769, -3.9193784241,
                                                   0.74960174639, 1.2664344055e-05, 1.1685628874e-05, 2.1581953066e-05);
    const double d = c.dist, lo = c.low, hi = c.high, m = c.middle, mf = c.midFreq;
    // The last stage follows DIST: at 0.5 its frequency is (255 - 1255) * 0.5 + 1200 = 700 Hz. The
    // 0.01 inside the logarithm keeps the gain finite at DIST 0, where it comes to about 6.0 dB.
    const std::vector<Stage> before = {
        {7, 132.0, 0.45, 0.0},
        {10, 950.0, 1.7, 35.9},
        {12, 10000.0, 1.0, 2.5},
        {11, 5.0, 1.0, -20.0},
        {12, 18000.0, 1.0, -28.0},
        {10, 8000.0, 1.4, 6.0},
        {10, (510.0 * d - 1255.0) * d + 1200.0, 0.022 * d + 0.013, 8.6893 * std::log(0.01 + d) + 46.016},
    };
    // MID FREQ enters by its fourth power, so 0.5 gives 200 + 4800 * 0.0625 = 500 Hz, while 1
    // gives 5000 Hz.
    const std::vector<Stage> after = {
        {10, 114.0, 1.65, 5.5},
        {10, 1650.0, 0.78, -1.6},
        {12, 3000.0, 0.5, -7.8},
        {10, 4800.0, 1.35, 8.6},
        {12, 18000.0, 1.0, -0.1},
        {10, (((162.91 * lo - 325.83) * lo + 241.25) * lo - 78.336) * lo + 104.93, (2.25 * lo - 2.25) * lo + 0.7885,
         lowDb(lo)},
        {12, 850.0, 1.0, lo * ((1.6688 * lo - 2.5031) * lo + 3.2478) - 1.2067},
        {12, (((23438.0 * hi - 46875.0) * hi + 36719.0) * hi - 13281.0) * hi + 2305.5, 1.0, highDb(hi)},
        {12, 18000.0, 1.0, -0.1},
        {10, 200.0 + 4800.0 * mf * mf * mf * mf, (4.2306 * m - 4.2306) * m + 1.4566, 30.0 * m - 15.0},
        {10, 370.0, 0.5, 0.09},
        {12, 18000.0, 1.0, -2.0},
        {11, 250.0, 1.0, 3.0},
        {10, 125.0, 1.4, 3.0},
        {10, 1000.0, 1.4, -3.0},
        {1, 20.0, 1.0, 1.0},
    };
    const double slope = (1.0 + d) * 2000.0 * 0.8 * tableSlope(3.0);
    const Complex clipper =
        oversampledResponse(r, 4, 2.0 * kPi * c.f / c.fs, [slope](double) { return Complex(slope, 0.0); });
    const Complex h = 0.000497805844708554 * chainResponse(before, c.fs, c.f) * clipper * 0.05000345349769782 *
                      chainResponse(after, c.fs, c.f);
    return std::abs(h) * 0.56234133 * c.level;
}

class BOSS_MT2Gain : public ::testing::TestWithParam<GainCase>
{
};
} // namespace

TEST_P(BOSS_MT2Gain, SmallSignalGainFollowsTheDesign)
{
    const GainCase& c = GetParam();
    auto m = kpmtest::Module::load("Drive_01");
    ASSERT_TRUE(m && m->object);
    m->setup(512, static_cast<float>(c.fs));
    const float knobs[] = {c.level, c.low, c.high, c.midFreq, c.middle, c.dist};
    // The array has to follow the module's parameter order; i + 1 leaves parameter 0 untouched.
    for (int i = 0; i < 6; ++i)
        m->object->setParameter(i + 1, knobs[i]);
    const double measured = measureGain(*m, c.fs, c.f, 1e-10);
    const double expected = expectedGain(c);
    // Taking the ratio makes the tolerance relative, about 0.00009 dB at any gain. It needs an
    // expected gain above zero, so a case must not set LEVEL to 0.
    EXPECT_NEAR(measured / expected, 1.0, 1e-5)
        << c << ": measured " << dB(measured) << " dB, expected " << dB(expected) << " dB";
}

INSTANTIATE_TEST_SUITE_P(Drive_01, BOSS_MT2Gain,
                         ::testing::Values(GainCase{44100.0, 0.5f, 0.5003f, 0.5003f, 0.5f, 0.5f, 0.5f, 1000.0},
                                           GainCase{44100.0, 1.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 100.0},
                                           GainCase{44100.0, 0.7f, 1.0f, 0.0f, 0.2f, 0.0f, 1.0f, 3000.0},
                                           GainCase{48000.0, 0.5f, 0.5003f, 0.5003f, 1.0f, 1.0f, 0.0f, 5000.0},
                                           GainCase{48000.0, 0.3f, 0.3f, 0.8f, 0.5f, 0.9f, 0.2f, 500.0}));
