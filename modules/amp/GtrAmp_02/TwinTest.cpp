/*
 * Checks the amp's small-signal gain against a closed-form reference and pins down two switch and
 * knob rules: BRIGHT needs exactly 1.0, and MASTER has no effect. expectedGain repeats the knob
 * polynomials with its own literals rather than reading the voicing tables, so a changed table
 * value shows up as a failed comparison. It multiplies the responses before, inside and after the
 * oversampled section and returns the magnitude. The last two tests compare the amp only with
 * itself.
 */
#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "GtrAmp_02";

// Knobs: BRIGHT, BASS, MIDDLE, TREBLE, MASTER, VOLUME.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    // Same exact comparison as in the amp. knobs[4], MASTER, is never read, as no stage depends on
    // it.
    const bool bright = knobs[0] == 1.0f;
    const double b = knobs[1], m = knobs[2], t = knobs[3], v = knobs[5];
    const int R = factorAt(fs);
    const double w0 = 2.0 * kPi * freq / fs;

    const double f1 = (((45.635 * b - 218.85) * b + 358.0) * b - 251.57) * b + 81.792;
    const double q1 = ((-0.377 * b + 0.8565) * b - 0.646) * b + 0.4565;
    const double g1 = ((26.31 * b - 59.726) * b + 48.254) * b - 3.7249999999999996;
    const double f2 = ((-246.68 * b + 482.24) * b - 312.23) * b + 982.4300000000001 + (-12.475 * m - 25.456) * m +
                      ((-972.07 * t + 2259.2) * t - 1894.2) * t;
    const double q2 = ((0.5362 * t - 1.5978) * t + 2.0509) * t - 0.6889 + 1.6465 + 1.15 +
                      ((-4.7619 * m + 9.8776) * m - 7.1157) * m +
                      (1 - m) * ((((-0.7937 * b + 3.3532) * b - 4.4325) * b + 2.3688) * b - 0.4458);
    const double g2 = (((13.228 * b - 41.997) * b + 48.876) * b - 25.62) * b - 11.117999999999999 +
                      (-10.03 * m + 22.254) * m + (0.6284 * t - 3.4525) * t;
    const double g3 = ((21.646 * t - 52.061) * t + 51.005) * t - 5.5809999999999995;
    // Written with rising powers, while the table lists the highest power first. At VOLUME 0.5 it
    // gives 780.45 + 1961.45 - 2410.1 + 2170.5 = 2502.3 Hz.
    const double shelfFreq = 780.45 + 3922.9 * v - 9640.4 * v * v + 17364.0 * v * v * v;
    const double shelfGain = bright ? -26.602 + 74.744 * v - 83.741 * v * v + 35.696 * v * v * v : 0.0;
    // The volume factor at the end is 4 * 0.25 = 1 at the default setting, so the drive neither
    // lifts nor lowers the signal there.
    const Complex before = chain({{0, 15000, 1.0, 0},
                                  {10, f1, q1, g1},
                                  {10, f2, q2, g2},
                                  {12, 2600, 1.0, g3},
                                  {11, shelfFreq, 1.0, shelfGain},
                                  {10, 120, 0.8, 6.0 * b - 3.0}},
                                 fs, w0) *
                           (4.0 * v * v);

    const double plus = 50.0 * R * 0.1757923613958693, minus = 96.3391136801541 * R * 0.1757923613958693;
    // Both sides have the same slope at zero, about 8.79 * R, so one averaged number can stand for
    // the shaper.
    const double slope =
        chordSlopes([=](double x) { return x > 0 ? std::tanh(plus * x) : -0.519 * std::tanh(minus * -x); }).mean();
    const Fifth& resampler = R == 7 ? kResampler48000 : kResamplerOther;
    const Complex oversampled = throughOversampling(R, w0,
                                                    [&](double theta)
                                                    {
                                                        // The same filter is used on the way up and on the
                                                        // way down, so its response counts twice.
                                                        const Complex hr = response(resampler, theta);
                                                        return hr * slope * hr;
                                                    });
    // The 20 Hz entry is the DC blocker. With BRIGHT off the output is halved, about 6 dB less.
    const Complex after = chain({{10, 1100, 1.1, -8.0}, {1, 20, 1.0, 0}}, fs, w0) * (bright ? 1.0 : 0.5);
    return std::abs(before * oversampled * after);
}
} // namespace

TEST(Twin, SmallSignalGainFollowsTheStages)
{
    // Two of the sets have BRIGHT on, at different volumes, because the shelf's frequency and gain
    // both move with VOLUME.
    const GainCase cases[] = {
        {"defaults", {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 44100.0},
        {"bright, scooped", {1.0f, 0.2f, 0.9f, 0.7f, 0.5f, 0.8f}, 44100.0},
        {"bright at 48 kHz", {1.0f, 1.0f, 0.0f, 0.1f, 0.5f, 0.3f}, 48000.0},
    };
    for (const GainCase& c : cases)
        for (double f : kTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-7)), dB(expectedGain(c.knobs, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << f << " Hz";
}

// BRIGHT counts as on only at exactly 1.0: 0.99 sounds like off.
TEST(Twin, BrightJustBelowOneIsOff)
{
    const std::vector<float> off = {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    std::vector<float> almost = off;
    almost[0] = 0.99f;
    // Exact equality is intended: both settings must lead to the same filter gains and output
    // level, so the arithmetic is identical and no tolerance is needed.
    EXPECT_EQ(measuredGain(kType, almost, 44100.0, 1000.0, 1e-7), measuredGain(kType, off, 44100.0, 1000.0, 1e-7));
}

TEST(Twin, MasterDoesNotReachTheSound)
{
    auto a = open(kType, 44100.0f, 256);
    auto b = open(kType, 44100.0f, 256);
    ASSERT_TRUE(a && a->object && b && b->object);
    // Parameter 5 is MASTER. It moves from its default of 0.5 to 0.05, a change that would be
    // plain to see if any stage used it.
    b->object->setParameter(5, 0.05f);
    const std::vector<double> in = sine(0.4, 330.0, 44100.0, 4096);
    // Compares all 4096 samples exactly, so even a tiny influence of MASTER would fail.
    EXPECT_EQ(run(*a, in, 256), run(*b, in, 256));
}
