#include "../testing/DriveTestTools.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace drivetest;

namespace
{
struct GainCase
{
    double fs;
    float drive;
    float level;
    double f;
};

std::ostream& operator<<(std::ostream& os, const GainCase& c)
{
    return os << c.fs << " Hz, DRIVE " << c.drive << ", LEVEL " << c.level << ", at " << c.f << " Hz";
}

// The clipper's two one-pole memories at the high rate, for a small input:
// u = k u1 + (1 - k) c, v = (1 + k) c + k v1 and s = u1 + u + shaper(v - v1).
Complex clipperMemories(double k, double slope, double theta)
{
    const Complex zi = std::polar(1.0, -theta);
    return ((1.0 - k) * (1.0 + zi) + slope * (1.0 + k) * (1.0 - zi)) / (1.0 - k * zi);
}

double expectedGain(const GainCase& c)
{
    const bool at48k = c.fs == 48000.0;
    const Resampler r = at48k
                            ? Resampler::symmetric(4.4335740193, -7.9981062531, 7.3292053251, -3.4087219375,
                                                   0.64332784145, 4.9012571903e-05, 0.0001217114669, 0.00018977833074)
                            : Resampler::symmetric(4.3724453427, -7.8055159894, 7.0990889142, -3.2858647219,
                                                   0.61876405319, 6.6396688505e-05, 0.00018318063956, 0.00029162325912);
    const double k = at48k ? 0.7095 : 0.722;
    const double d = c.drive;
    const std::vector<Stage> before = {
        {1, 270.0, 1.0, 0.0},
        {10, 7745.9 - 4656.3 * d + 1630.8 * d * d, 0.0936 + 0.0541 * d, 25.985 + 38.803 * d - 19.616 * d * d},
    };
    const std::vector<Stage> after = {
        {0, 650.0, 1.0, 0.0}, {1, 12.0, 1.0, 0.0}, {10, 2000.0, 1.0, -3.0}, {10, 1000.0, 1.4, 1.0}, {1, 20.0, 1.0, 0.0},
    };
    const double omega = 2.0 * kPi * c.f / c.fs;
    const double slope = tableSlope(10.0);
    const Complex clipper =
        oversampledResponse(r, 4, omega, [&](double theta) { return 400.0 * clipperMemories(k, slope, theta); });
    const double level = 0.283850712 * c.level * c.level;
    return std::abs(chainResponse(before, c.fs, c.f) * 0.02205768809526975 * clipper *
                    chainResponse(after, c.fs, c.f)) *
           level;
}

class OD1Gain : public ::testing::TestWithParam<GainCase>
{
};
} // namespace

TEST_P(OD1Gain, SmallSignalGainFollowsTheDesign)
{
    const GainCase& c = GetParam();
    auto m = kpmtest::Module::load("Drive_06");
    ASSERT_TRUE(m && m->object);
    m->setup(512, static_cast<float>(c.fs));
    m->object->setParameter(1, c.level);
    m->object->setParameter(2, c.drive);
    const double measured = measureGain(*m, c.fs, c.f, 1e-9);
    const double expected = expectedGain(c);
    EXPECT_NEAR(measured / expected, 1.0, 1e-5)
        << c << ": measured " << dB(measured) << " dB, expected " << dB(expected) << " dB";
}

INSTANTIATE_TEST_SUITE_P(Drive_06, OD1Gain,
                         ::testing::Values(GainCase{44100.0, 0.5f, 0.5f, 100.0}, GainCase{44100.0, 0.5f, 0.5f, 1000.0},
                                           GainCase{44100.0, 1.0f, 1.0f, 3000.0}, GainCase{48000.0, 0.0f, 0.8f, 1000.0},
                                           GainCase{48000.0, 1.0f, 0.3f, 5000.0}));

TEST(OD1, LevelZeroSilencesTheEffect)
{
    auto m = kpmtest::Module::load("Drive_06");
    ASSERT_TRUE(m && m->object);
    m->setup(256, 44100.0f);
    m->object->setParameter(1, 0.0f);
    std::vector<double> input(4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5 * std::sin(0.05 * static_cast<double>(i));
    for (double y : run(*m, input, 256))
        ASSERT_EQ(y, 0.0);
}
