/*
 * Compares the measured small-signal gain of the Drive_03 module with one computed from its
 * design. expectedGain multiplies the responses of the input filters, the sustain gain, the
 * oversampled clipper and the tone and voicing filters, then applies volume and output gain to the
 * magnitude. Unlike a bare clipper slope, the oversampled part depends on frequency, because two
 * filters sit between the limiter and the tanh table.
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
    float volume, tone, sustain;
    double f;
};

std::ostream& operator<<(std::ostream& os, const GainCase& c)
{
    return os << c.fs << " Hz, volume " << c.volume << " tone " << c.tone << " sustain " << c.sustain << ", at " << c.f
              << " Hz";
}

double expectedGain(const GainCase& c)
{
    const Resampler r = c.fs == 48000.0
                            ? Resampler::symmetric(4.7181074828, -8.947956614, 8.5251327512, -4.0797858127,
                                                   0.78446243108, 8.0192548309e-06, 2.2200499802e-06, 9.641451041e-06)
                            : Resampler::symmetric(4.6895803471, -8.8483551143, 8.3944946433, -4.0035910569,
                                                   0.76781105159, 9.982639973e-06, 5.9181205966e-06, 1.416387819e-05);
    const double t = c.tone;
    // One squared term drives the mid cut and the treble shelf together. At tone 0.5 it is 0.25,
    // giving a cut at 390 + 1710 * 0.25 = 817.5 Hz with -4.5 dB and a shelf of 37 * 0.75 = 27.75
    // dB.
    const double u = (1.0 - t) * (1.0 - t);
    const std::vector<Stage> pre = {
        {12, 20000.0, 0.95, -27.5}, {12, 20000.0, 1.0, -27.0}, {1, 10.0, 1.0, 0.0}, {10, 120.0, 1.4, 3.0}};
    const std::vector<Stage> post4 = {{0, 20000.0, 1.0, 0.0}, {12, 21000.0, 1.0, -3.0}};
    const std::vector<Stage> after = {
        {12, 22000.0, 1.0, -27.0},
        {1, 50.0, 1.0, 0.0},
        {10, 390.0 + 1710.0 * u, 0.8, -6.0 + 6.0 * u},
        {12, 12000.0, 1.0, 37.0 * (1.0 - u)},
        {10, 1500.0, 0.5, 5.0},
        {0, 265.0, 1.0, 0.0},
        {1, 80.0, 1.0, 0.0},
        {0, 5000.0, 1.0, 0.0},
        {10, 1000.0, 1.4, 3.0},
        {10, 2000.0, 1.4, -6.0},
        {10, 8000.0, 1.4, 6.0},
        {0, 10000.0, 1.0, 0.0},
    };
    const double high = 4.0 * c.fs;
    // The factor 800 is the limiter's output scale, which multiplies the slope of the table behind
    // it. This holds only while the signal stays inside the limiter's range of -0.001 to 0.00125.
    const double slope = 800.0 * tableSlope(16.0);
    // theta is an angle at the oversampled rate and has to be turned back into Hz for
    // chainResponse: at 44100 Hz the high rate is 176400, so an angle of pi means 88200 Hz.
    const Complex clipper = oversampledResponse(
        r, 4, 2.0 * kPi * c.f / c.fs,
        [&](double theta) { return slope * chainResponse(post4, high, theta * high / (2.0 * kPi)); });
    const double sustain = 0.1 + 0.9 * c.sustain * c.sustain;
    // Runs against the knob, from 1 at tone 0 down to 0.188 at tone 1.
    const double toneGain = 0.188364909 + 0.811635091 * (1.0 - t);
    const Complex h = chainResponse(pre, c.fs, c.f) * sustain * clipper * toneGain * chainResponse(after, c.fs, c.f);
    // Volume is cubed, so 0.5 leaves 0.125 * 0.35 = 0.04375. At volume 0 the result is 0 and the
    // test's ratio would have no meaning.
    return std::abs(h) * std::pow(c.volume, 3.0) * 0.35;
}

class BIGMUFFGain : public ::testing::TestWithParam<GainCase>
{
};
} // namespace

TEST_P(BIGMUFFGain, SmallSignalGainFollowsTheDesign)
{
    const GainCase& c = GetParam();
    auto m = kpmtest::Module::load("Drive_03");
    ASSERT_TRUE(m && m->object);
    m->setup(512, static_cast<float>(c.fs));
    m->object->setParameter(1, c.volume);
    m->object->setParameter(2, c.tone);
    m->object->setParameter(3, c.sustain);
    const double measured = measureGain(*m, c.fs, c.f, 1e-9);
    const double expected = expectedGain(c);
    EXPECT_NEAR(measured / expected, 1.0, 1e-5)
        << c << ": measured " << dB(measured) << " dB, expected " << dB(expected) << " dB";
}

INSTANTIATE_TEST_SUITE_P(Drive_03, BIGMUFFGain,
                         ::testing::Values(GainCase{44100.0, 0.5f, 0.5f, 0.5f, 1000.0},
                                           GainCase{44100.0, 1.0f, 0.0f, 1.0f, 2000.0},
                                           GainCase{44100.0, 0.8f, 1.0f, 0.0f, 8000.0},
                                           GainCase{48000.0, 0.6f, 0.3f, 0.7f, 400.0},
                                           GainCase{48000.0, 1.0f, 0.9f, 0.2f, 12000.0}));
