/*
 * Compares the amp's measured small-signal gain with a formula built from its stages, and checks
 * that MASTER ramps over one block. The formula repeats the voicing numbers and knob curves
 * instead of including the amp's tables, so both places have to change together. The ramp test
 * runs two instances on the same input and moves the knob on one, which leaves the ratio of their
 * outputs as the ramp itself.
 */
#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "GtrAmp_04";

constexpr Fifth kOwnResampler48000 = {
    {4.8179683353, -9.3055224949, 9.0057178461, -4.3669422202, 0.84877273473},
    {3.390157707e-06, -3.4808989017e-06, 2.9901828846e-06, 2.9901828846e-06, -3.4808989017e-06, 3.390157707e-06}};

// Knobs: PRESENCE, BASS, MIDDLE, TREBLE, MASTER, NORMAL.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    // The list starts at PRESENCE and skips the reserved parameter, so knobs[0] belongs to
    // parameter index 1.
    const double P = knobs[0], B = knobs[1], M = knobs[2], T = knobs[3], master = knobs[4], normal = knobs[5];
    const int R = factorAt(fs);
    const double w0 = 2.0 * kPi * freq / fs;
    // NORMAL enters as a cube, matching its power law of 3.
    const Complex before = chain({{0, 6000, 1.0, 0}}, fs, w0) * (0.39810717 * normal * normal * normal);

    const double f2 = -333.33 * M * M * M + 804.99 * M * M - 741.66 * M + 519.87;
    const double q2 = -1.6667 * T * T * T + 3.0056 * T * T - 0.9389 * T - 0.0923 + 1.998 - 3.5714 * M * M * M +
                      7.432 * M * M - 4.8606 * M;
    const double g2 = 14.286 * M * M * M * M - 33.526 * M * M + 29.741 * M - 23.652 + 1.1905 * T * T * T -
                      3.5093 * T * T - 1.1812 * T;
    const std::vector<Stage> toneStack = {
        {11, 20.0, 1.0, 48.81 * B * B * B - 106.54 * B * B + 81.727 * B - 19.965},
        {10, f2, q2, g2},
        {12, 2455.7 * T * T - 7628.1 * T + 5295.3, 1.0, 4.7619 * T * T * T - 17.041 * T * T + 25.779 * T - 9.9764},
        {10, 1800.0, 0.2381 * T * T * T - 0.6723 * T * T + 0.2342 * T + 0.3978, -2.0},
        {10, 80.0, 0.8, 12.0 * B - 6.0}};
    // Both sides of the curve share one slope at zero, 0.6 x 66.67 R = 40 R.
    const double s0 =
        chordSlopes([=](double x)
                    { return x > 0 ? std::tanh(40.0 * R * x) : -0.6 * std::tanh(66.6666666666667 * R * -x); })
            .mean();
    // Here too the halves meet evenly: 0.762 x 33.121 = 25.238.
    const double s1 =
        chordSlopes([](double x)
                    { return x > 0 ? 0.762 * std::tanh(33.12112044619424 * x) : -std::tanh(25.23829378 * -x); })
            .mean();
    // The amp picks its resampling set by sample rate, this formula by factor; the two agree as
    // long as a factor of 7 means 48000 Hz.
    const Fifth& resampler = R == 7 ? kOwnResampler48000 : kResamplerOther;
    // The resampler response counts twice, once on the way up and once on the way down, with the
    // tone stack designed at fs x R between the shapers.
    const Complex oversampled = throughOversampling(R, w0,
                                                    [&](double theta)
                                                    {
                                                        const Complex hr = response(resampler, theta);
                                                        return hr * s0 * chain(toneStack, fs * R, theta) * s1 * hr;
                                                    });

    const Complex presence = response(design(10, 8000.0, 0.8, 12.0 * P - 6.0, fs), w0);
    // The presence path is parallel to the direct one, hence 1 + presence x P, halved as in the
    // amp. The last stage in the product is the DC blocker.
    const Complex after = chain({{1, 100, 1.0, 0}, {10, 800, 1.1, -6.0}}, fs, w0) * (1.0 + presence * P) * 0.5 *
                          chain({{1, 20, 1.0, 0}}, fs, w0) * (1.41253754 * master);
    return std::abs(before * oversampled * after);
}
} // namespace

TEST(HIWATTCustom100, SmallSignalGainFollowsTheStages)
{
    // The cases cover both ends of the tone knobs and both resampling sets; PRESENCE at 0 in the
    // last one removes the parallel path.
    const GainCase cases[] = {
        {"defaults", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 44100.0},
        {"tone knobs down, presence up", {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f}, 44100.0},
        {"tone knobs up at 48 kHz", {0.0f, 1.0f, 1.0f, 1.0f, 0.7f, 0.3f}, 48000.0},
    };
    for (const GainCase& c : cases)
        for (double f : kTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-8)), dB(expectedGain(c.knobs, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << f << " Hz";
}

// MASTER is the last gain: a change ramps it over one block.
TEST(HIWATTCustom100, MasterRampsAcrossOneBlock)
{
    const int n = 32;
    auto steady = open(kType, 44100.0f, n);
    auto moved = open(kType, 44100.0f, n);
    ASSERT_TRUE(steady && steady->object && moved && moved->object);
    const std::vector<double> in = sine(0.3, 523.0, 44100.0, 512);
    // Eight blocks of warm-up bring both instances to the same filter state and let the starting
    // ramps settle before the knob moves.
    const std::vector<double> warm(in.begin(), in.begin() + 256), rest(in.begin() + 256, in.end());
    run(*steady, warm, n);
    run(*moved, warm, n);
    // Index 5 is MASTER, counting the reserved parameter as 0.
    moved->object->setParameter(5, 1.0f);
    const std::vector<double> a = run(*steady, rest, n), b = run(*moved, rest, n);
    for (int j = 0; j < 2 * n; ++j)
    {
        // Sample 0 still has the old gain and sample 31 the full new one: 1 + 31/31 = 2. The
        // second block has to stay at 2. This works because MASTER is linear and no filter follows
        // it.
        const double ratio = j >= n ? 2.0 : 1.0 + static_cast<double>(j) / (n - 1); // MASTER 0.5 -> 1.0
        EXPECT_NEAR(b[static_cast<size_t>(j)], a[static_cast<size_t>(j)] * ratio, 1e-12) << j;
    }
}
