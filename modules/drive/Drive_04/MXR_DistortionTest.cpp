#include "../testing/DriveTestTools.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace drivetest;

namespace
{
struct GainCase
{
    double fs;
    float output, dist;
    double f;
};

std::ostream& operator<<(std::ostream& os, const GainCase& c)
{
    return os << c.fs << " Hz, OUTPUT " << c.output << " DIST " << c.dist << ", at " << c.f << " Hz";
}

double expectedGain(const GainCase& c)
{
    const Resampler r = c.fs == 48000.0
                            ? Resampler::symmetric(4.7181074828, -8.947956614, 8.5251327512, -4.0797858127,
                                                   0.78446243108, 8.0192548309e-06, 2.2200499802e-06, 9.641451041e-06)
                            : Resampler::symmetric(4.6895803471, -8.8483551143, 8.3944946433, -4.0035910569,
                                                   0.76781105159, 9.982639973e-06, 5.9181205966e-06, 1.416387819e-05);
    const double g = 0.01 + 0.99 * c.dist * c.dist;
    const double inputGain = 0.5 + 0.5 * g * g;
    const double drive = (3.6313 * g + 0.7332) * 0.5;
    const double makeUp = ((-0.5767 * g + 1.3974) * g - 1.1068) * g + 0.8828;
    const std::vector<Stage> before = {
        {10, 4000.0, 1.4, 6.0},
        {1, 16.0, 1.0, 0.0},
        {12, 18000.0, 1.0, -8.0 + 7.0 * (1.0 - g) * (1.0 - g)},
        {1, 11.5 + 738.5 * std::pow(g, 20.0), 1.0, 0.0},
    };
    const std::vector<Stage> after = {{10, 2000.0, 1.4, -6.0}, {1, 20.0, 1.0, 0.0}};
    const double slope = drive * tableSlope(400.0) * makeUp;
    const Complex clipper =
        oversampledResponse(r, 4, 2.0 * kPi * c.f / c.fs, [slope](double) { return Complex(slope, 0.0); });
    const Complex h = inputGain * chainResponse(before, c.fs, c.f) * clipper * chainResponse(after, c.fs, c.f);
    return std::abs(h) * 0.70794578 * std::pow(c.output, 3.0);
}

class MXR_DistortionGain : public ::testing::TestWithParam<GainCase>
{
};
} // namespace

TEST_P(MXR_DistortionGain, SmallSignalGainFollowsTheDesign)
{
    const GainCase& c = GetParam();
    auto m = kpmtest::Module::load("Drive_04");
    ASSERT_TRUE(m && m->object);
    m->setup(512, static_cast<float>(c.fs));
    m->object->setParameter(1, c.output);
    m->object->setParameter(2, c.dist);
    const double measured = measureGain(*m, c.fs, c.f, 1e-9);
    const double expected = expectedGain(c);
    EXPECT_NEAR(measured / expected, 1.0, 1e-5)
        << c << ": measured " << dB(measured) << " dB, expected " << dB(expected) << " dB";
}

INSTANTIATE_TEST_SUITE_P(Drive_04, MXR_DistortionGain,
                         ::testing::Values(GainCase{44100.0, 0.5f, 0.5f, 1000.0}, GainCase{44100.0, 1.0f, 1.0f, 100.0},
                                           GainCase{44100.0, 0.7f, 0.0f, 4000.0}, GainCase{48000.0, 1.0f, 1.0f, 1000.0},
                                           GainCase{48000.0, 0.9f, 0.8f, 10000.0}));
