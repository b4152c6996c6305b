/*
 * Compares the measured small-signal gain of the Drive_02 module with a gain computed from its
 * design. expectedGain rebuilds the signal path as a product of complex responses: input filters,
 * drive gain, oversampled clipper slope and output filters, then applies the LEVEL law to the
 * magnitude. Its numbers are written out here instead of being read from the module's tables, so a
 * change to a table shows up as a failed test.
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
    float drive, tone, level;
    double f;
};

std::ostream& operator<<(std::ostream& os, const GainCase& c)
{
    return os << c.fs << " Hz, DRIVE " << c.drive << " TONE " << c.tone << " LEVEL " << c.level << ", at " << c.f
              << " Hz";
}

double expectedGain(const GainCase& c)
{
    const Resampler r = c.fs == 48000.0
                            ? Resampler::symmetric(4.5972810975, -8.533143144, 7.9895612971, -3.7721169742,
                                                   0.71823781377, 1.9004781113e-05, 2.7531876123e-05, 4.3418262375e-05)
                            : Resampler::symmetric(4.5551901982, -8.3927663825, 7.8131574905, -3.6733968017,
                                                   0.69754433897, 2.4769411079e-05, 4.3726828277e-05, 6.7082041184e-05);
    // The input voicing has no knob and is fixed at 0.5 in the module, so its three polynomials
    // are evaluated there; the shelf comes out at about 11.12 Hz with a gain of -36.34.
    const double x = 0.5;
    const double shelfFreq = 61.89 - 475.38 * x + 2220.8 * x * x - 5775.6 * std::pow(x, 3) + 8184.0 * std::pow(x, 4) -
                             5892.0 * std::pow(x, 5) + 1683.0 * std::pow(x, 6);
    const double shelfGain = -21.724 - 56.108 * x + 70.262 * x * x - 33.042 * std::pow(x, 3);
    const double topGain = -18.171 * x + 6.8456 * x * x;
    const double t = c.tone;
    // The even power makes the sweep fall and then rise: about 359 Hz at TONE 0, 170 Hz near the
    // middle and 3300 Hz at 1.
    const double toneFreq = 170.0 + 3130.0 * 4315.0 * std::pow(t - 0.45, 14.0);
    // The two arctangents cancel at TONE 0.5, leaving -5; TONE 1 gives -5 + 31 * 0.5 = 10.5.
    const double toneGain = -5.0 + 31.0 * (std::atan(4.0 * (t - 1.0)) + std::atan(2.0)) / (2.0 * std::atan(2.0));
    const double lowCut = 30.03 - 209.52 * t + 679.16 * t * t - 1105.9 * std::pow(t, 3) + 877.04 * std::pow(t, 4) -
                          269.23 * std::pow(t, 5);
    const std::vector<Stage> pre = {
        {1, 10.0, 1.0, 0.0},         {1, 30.0, 1.0, 0.0},    {11, shelfFreq, 1.0, shelfGain},
        {12, 20000.0, 1.0, topGain}, {10, 8000.0, 1.4, 4.0},
    };
    // Joins the module's revise stage and its power cascade into one list. Only the product of the
    // responses counts here, so the split makes no difference.
    const std::vector<Stage> post = {
        {0, 800.0, 1.0, 0.0},          {12, toneFreq, 1.0, toneGain}, {1, lowCut, 1.0, 0.0}, {1, 250.0, 1.0, 0.0},
        {10, 1000.0, 1.41421356, 5.0}, {10, 8000.0, 1.4, 6.0},        {1, 80.0, 1.0, 0.0},   {0, 16000.0, 1.0, 0.0},
    };
    const double driveGain = 1.0 + 8.0 * (0.01 + 0.99 * c.drive);
    const double slope = tableSlope(50.0);
    // The clipper's response ignores the angle it is given, since a memoryless curve has the same
    // slope at all frequencies.
    const Complex clipper =
        oversampledResponse(r, 4, 2.0 * kPi * c.f / c.fs, [slope](double) { return Complex(slope, 0.0); });
    const Complex h = chainResponse(pre, c.fs, c.f) * driveGain * clipper * chainResponse(post, c.fs, c.f);
    return std::abs(h) * 0.31622777 * c.level * c.level;
}

class ibanezTS808Gain : public ::testing::TestWithParam<GainCase>
{
};
} // namespace

TEST_P(ibanezTS808Gain, SmallSignalGainFollowsTheDesign)
{
    const GainCase& c = GetParam();
    auto m = kpmtest::Module::load("Drive_02");
    ASSERT_TRUE(m && m->object);
    m->setup(512, static_cast<float>(c.fs));
    // Parameters 1 to 3 are DRIVE, TONE and LEVEL in the order of the module's enum; 0 is its
    // on/off switch.
    m->object->setParameter(1, c.drive);
    m->object->setParameter(2, c.tone);
    m->object->setParameter(3, c.level);
    const double measured = measureGain(*m, c.fs, c.f, 1e-9);
    const double expected = expectedGain(c);
    // The division needs a LEVEL above 0 in each case, as the squared law gives an expected gain
    // of 0 there.
    EXPECT_NEAR(measured / expected, 1.0, 1e-5)
        << c << ": measured " << dB(measured) << " dB, expected " << dB(expected) << " dB";
}

INSTANTIATE_TEST_SUITE_P(Drive_02, ibanezTS808Gain,
                         ::testing::Values(GainCase{44100.0, 0.5f, 0.5f, 0.5f, 1000.0},
                                           GainCase{44100.0, 0.0f, 1.0f, 1.0f, 4000.0},
                                           GainCase{44100.0, 1.0f, 0.0f, 0.8f, 300.0},
                                           GainCase{48000.0, 0.7f, 0.8f, 0.6f, 2000.0},
                                           GainCase{48000.0, 0.2f, 0.3f, 1.0f, 100.0}));
