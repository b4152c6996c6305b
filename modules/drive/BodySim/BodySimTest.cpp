#include "../testing/DriveTestTools.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace drivetest;

namespace
{
struct GainCase
{
    double fs;
    float top, body, level;
    double f;
};

std::ostream& operator<<(std::ostream& os, const GainCase& c)
{
    return os << c.fs << " Hz, Top " << c.top << " Body " << c.body << " Level " << c.level << ", at " << c.f << " Hz";
}

// The top road for a small input: the high part of the input at -36 dB into
// the clipper, whose two slopes (1 above zero, 0.8 below) average to 0.9 for
// the fundamental, then the direct part and the three reflections.
Complex topRoad(const GainCase& c)
{
    const Resampler r = c.fs == 48000.0
                            ? Resampler::symmetric(4.7468464062, -9.0494026294, 8.6595928586, -4.1590202278,
                                                   0.80195864436, 6.3613631693e-06, -4.319328996e-07, 6.5446022933e-06)
                            : Resampler::symmetric(4.7214615519, -8.9597382295, 8.5406749333, -4.0889020125,
                                                   0.78646599642, 7.8099819057e-06, 1.8585844218e-06, 9.2116155201e-06);
    const std::vector<Stage> pre = {
        {7, 6000.0, 0.7, 0.0}, {7, 1300.0, 0.7, 0.0}, {12, 10000.0, 1.0, 36.0}, {10, 2000.0, 1.1, -10.0}};
    const double omega = 2.0 * kPi * c.f / c.fs;
    const double slope = 0.9 * tableSlope(210.0 * 8.0);
    const Complex p = chainResponse(pre, c.fs, c.f) * 0.015848931 *
                      oversampledResponse(r, 8, omega, [slope](double) { return Complex(slope, 0.0); });
    const double delays[] = {0.0005, 0.001837, 0.005601};
    const double weights[] = {-0.7, 0.633638382, -0.408857263};
    Complex reflections(0.0, 0.0);
    for (int k = 0; k < 3; ++k)
        reflections += weights[k] * std::polar(1.0, -omega * std::floor(delays[k] * c.fs));
    reflections *= stageResponse({0, 3000.0, 1.0, 0.0}, c.fs, c.f);
    return p * (0.9 * reflections + 0.1) * (0.48 * c.top);
}

double expectedGain(const GainCase& c)
{
    const std::vector<Stage> post = {
        {10, 1000.0, 1.2, -6.0}, {10, 80.0, 0.3, 3.0}, {10, 2000.0, 1.2, 2.0}, {0, 12000.0, 1.0, 0.0}};
    const Complex bodyRoad = 0.4 * stageResponse({10, 120.0, 1.4, 10.0 * c.body - 2.0}, c.fs, c.f);
    const Complex h = (bodyRoad + topRoad(c)) * chainResponse(post, c.fs, c.f);
    return std::abs(h) * 4.0 * c.level * c.level * 2.81838293;
}

class BodySimGain : public ::testing::TestWithParam<GainCase>
{
};
} // namespace

TEST_P(BodySimGain, SmallSignalGainFollowsTheDesign)
{
    const GainCase& c = GetParam();
    auto m = kpmtest::Module::load("BodySim");
    ASSERT_TRUE(m && m->object);
    m->setup(512, static_cast<float>(c.fs));
    m->object->setParameter(1, c.top);
    m->object->setParameter(2, c.body);
    m->object->setParameter(3, c.level);
    const double measured = measureGain(*m, c.fs, c.f, 1e-9);
    const double expected = expectedGain(c);
    EXPECT_NEAR(measured / expected, 1.0, 1e-5)
        << c << ": measured " << dB(measured) << " dB, expected " << dB(expected) << " dB";
}

// With Top at 0 the module is linear; with the top road in, the clipper's
// kink at zero leaves the fundamental at the mean slope (up to the images
// the interpolation filter lets through, far below the tolerance).
INSTANTIATE_TEST_SUITE_P(Drive_BodySim, BodySimGain,
                         ::testing::Values(GainCase{44100.0, 0.0f, 0.5f, 0.5f, 120.0},
                                           GainCase{44100.0, 0.0f, 1.0f, 1.0f, 1000.0},
                                           GainCase{48000.0, 0.0f, 0.0f, 0.7f, 80.0},
                                           GainCase{44100.0, 1.0f, 0.5f, 0.5f, 3000.0},
                                           GainCase{48000.0, 0.5f, 0.5f, 0.5f, 6000.0}));
