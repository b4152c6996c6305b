#include "../testing/DriveTestTools.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace drivetest;

namespace
{
struct GainCase
{
    double fs;
    float volume;
    float fuzz;
    double f;
};

std::ostream& operator<<(std::ostream& os, const GainCase& c)
{
    return os << c.fs << " Hz, VOLUME " << c.volume << ", FUZZ " << c.fuzz << ", at " << c.f << " Hz";
}

// The VOLUME mid-band section: a peaking section at 1600 Hz with the
// prototype (s^2 + s/q + 1) / (s^2 + g s/q + 1).
Complex midBand(double level, double fs, double f)
{
    const double q = 0.35 * level + 0.3;
    const double g = 0.8741074588 * level * level + 0.1258925412;
    const Complex s(0.0, std::tan(kPi * f / fs) / std::tan(kPi * 1600.0 / fs));
    return (s * s + s / q + 1.0) / (s * s + g / q * s + 1.0);
}

double expectedGain(const GainCase& c)
{
    const Resampler r =
        c.fs == 48000.0 ? Resampler::symmetric(4.7749840241, -9.149843144, 8.7941651284, -4.2391684132, 0.81984751763,
                                               5.0112635698e-06, -2.158011079e-06, 4.5903222912e-06)
                        : Resampler::symmetric(4.7526378444, -9.0699840367, 8.6870494094, -4.1753030355, 0.80557726604,
                                               6.0626054296e-06, -8.5218641012e-07, 6.0657532561e-06);
    const double fz = c.fuzz;
    const double clipHigh = 0.01 * (1.0 - fz) * (1.0 - fz) + 0.001;
    const double clipGain = (6.0 + 12.0 * fz) / (18.0 * clipHigh);
    const std::vector<Stage> before = {
        {10, 110.0, 0.8, 0.8 * fz * fz * fz * fz}, {10, 60.0, 1.0, 5.0}, {10, 8000.0, 1.4, 0.0}};
    const std::vector<Stage> lowBoost = {{10, 80.0, 0.1, 6.0}};
    const std::vector<Stage> after = {
        {7, (-31.02 * fz + 73.9) * fz + 10.0, 0.5 * fz + 0.05, 0.0},
        {10, 8000.0, 1.4, 15.0},
        {10, 2000.0, 1.4, -3.0},
        {10, 62.5, 1.4, 6.0},
        {0, 3000.0, 1.0, 0.0},
        {10, 4000.0, 1.4, 3.0},
        {1, 20.0, 1.0, 0.0},
    };
    const double slope = clipGain * tableSlope(18.0);
    const Complex clipper =
        oversampledResponse(r, 4, 2.0 * kPi * c.f / c.fs, [slope](double) { return Complex(slope, 0.0); });
    const Complex h = chainResponse(before, c.fs, c.f) * 4.0 * clipper * 0.07269423992141195 *
                      chainResponse(lowBoost, c.fs, c.f) * midBand(c.volume, c.fs, c.f) *
                      chainResponse(after, c.fs, c.f);
    return std::abs(h) * c.volume * 0.25118864;
}

class FuzzFaceGain : public ::testing::TestWithParam<GainCase>
{
};
} // namespace

TEST_P(FuzzFaceGain, SmallSignalGainFollowsTheDesign)
{
    const GainCase& c = GetParam();
    // The host reports another rate: the module must run at the one it is given.
    kpmtest::ScriptedHost host;
    host.sampleRate = 96000.0;
    auto m = kpmtest::Module::load("Drive_05");
    ASSERT_TRUE(m && m->object);
    m->setup(512, static_cast<float>(c.fs));
    m->object->setParameter(1, c.volume);
    m->object->setParameter(2, c.fuzz);
    const double measured = measureGain(*m, c.fs, c.f, 1e-9, 1.5);
    const double expected = expectedGain(c);
    EXPECT_NEAR(measured / expected, 1.0, 1e-5)
        << c << ": measured " << dB(measured) << " dB, expected " << dB(expected) << " dB";
}

INSTANTIATE_TEST_SUITE_P(Drive_05, FuzzFaceGain,
                         ::testing::Values(GainCase{44100.0, 0.5f, 0.5f, 1000.0}, GainCase{44100.0, 1.0f, 1.0f, 200.0},
                                           GainCase{44100.0, 0.1f, 0.3f, 1600.0}, GainCase{48000.0, 0.6f, 0.7f, 3000.0},
                                           GainCase{48000.0, 0.3f, 0.15f, 100.0}));
