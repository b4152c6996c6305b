/*
 * Measures the amp registered as GtrAmp_05 from outside, through its parameters and audio. One
 * test compares the gain of a very quiet sine with a reference that multiplies the responses of
 * the linear stages, the slope of the waveshaper near zero and the resampler response. The other
 * two run twin instances over the same signal, turn a knob on one of them between two runs and
 * compare the outputs sample by sample. They pin down how a change enters a block: as a ramp or
 * glide that starts from the old sound.
 */
#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "GtrAmp_05";

// The reference carries its own copy of the coefficients, so an accidental edit of the model's
// tables shows up as a gain error.
constexpr Fifth kOwnResampler48000 = {
    {4.7710014481, -9.135558015, 8.7749359063, -4.2276630211, 0.81726759906},
    {5.1873076775e-06, -1.9599636563e-06, 4.8139405921e-06, 4.8139405921e-06, -1.9599636563e-06, 5.1873076775e-06}};
constexpr Fifth kOwnResamplerOther = {
    {4.7831000585, -9.1790261681, 8.8335423913, -4.262784728, 0.82515578724},
    {4.6669368941e-06, -2.5183952627e-06, 4.1809867163e-06, 4.1809867163e-06, -2.5183952627e-06, 4.6669368941e-06}};

// Knobs: BRIGHT, BASS, MIDDLE, TREBLE, VOLUME.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    // The knob vector starts at BRIGHT, while parameter 0 of the module is reserved, so knobs[0]
    // here is parameter 1 in setParameter.
    const bool on = knobs[0] == 1.0f;
    const double B = knobs[1], M = knobs[2], T = knobs[3], V = knobs[4];
    const int R = factorAt(fs);
    const double w0 = 2.0 * kPi * freq / fs;
    // The two bright laws are written lowest power first here and highest first in the tables.
    // VOLUME at 0.5 gives 780.45 + 1961.45 - 2410.1 + 2170.5 = 2502.3 Hz and about -5.70 dB.
    const double brightFreq = 780.45 + 3922.9 * V - 9640.4 * V * V + 17364.0 * V * V * V;
    const double brightGain = -26.602 + 74.744 * V - 83.741 * V * V + 35.696 * V * V * V;
    // Up to the waveshaper everything is linear, so the filters can be multiplied in one chain
    // whatever their order. The volume factor 2 V * V is 0.5 at the default 0.5 and 2 at full.
    const Complex before =
        chain({{1, 10, 1.0, 0},
               {1, 8, 1.0, 0},
               {11, 800, 1.0, B * ((27.35 * B - 62.499) * B + 51.279) - 24.702},
               {10, (-25.272 * M - 19.155) * M + 522.17, M * ((-2.4031 * M + 6.1957) * M - 5.8454) + 2.6179,
                (-9.8006 * M + 23.175) * M - 25.302},
               {12, 2500, 1.0, T * (-14.648 * T + 32.962) - 19.525},
               {10, 12, 0.8, 12.0 * B - 6.0},
               {11, brightFreq, 1.0, on ? brightGain : 0.0},
               on ? Stage{10, 340, 0.8, -0.65} : Stage{10, 210, 1.0, 0.2},
               {12, 1850, 1.0, on ? 0.0 : -5.77},
               {10, 1200, 0.4, -2.0},
               {1, 8, 1.0, 0},
               {12, 20000, 1.0, -11.0}},
              fs, w0) *
        (2.0 * V * V);
    // For tiny inputs tanh(70 R x) is a straight line of slope 70 R, which is 490 at a factor of
    // 7. Both sides have the same slope, so their mean describes the whole curve.
    const double slope = chordSlopes([=](double x) { return std::tanh(70.0 * R * x); }).mean();
    const Fifth& resampler = R == 7 ? kOwnResampler48000 : kOwnResamplerOther;
    const Complex oversampled = throughOversampling(R, w0,
                                                    [&](double theta)
                                                    {
                                                        // The response counts twice because the same filter
                                                        // runs before the shaper and after it.
                                                        const Complex hr = response(resampler, theta);
                                                        return hr * slope * hr;
                                                    });
    // With the switch off the output factor is half of the one with it on, 0.889139705 against
    // 1.77827941. The ratio of 2 in the level test comes from here.
    const Complex after = chain({{10, 600, 1.0, -8.0}, {1, 100, 1.0, 0}}, fs, w0) * (on ? 1.77827941 : 0.889139705);
    return std::abs(before * oversampled * after);
}

std::unique_ptr<kpmtest::Module> make(int block)
{
    // A module without an effect object becomes null here, so one ASSERT_TRUE in a test covers
    // both failures.
    auto m = open(kType, 44100.0f, block);
    return m && m->object ? std::move(m) : nullptr;
}
} // namespace

TEST(JazzClean, SmallSignalGainFollowsTheStages)
{
    const GainCase cases[] = {
        {"defaults", {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}, 44100.0},
        {"bright, loud", {1.0f, 0.1f, 0.9f, 1.0f, 1.0f}, 44100.0},
        {"bright at 48 kHz", {1.0f, 1.0f, 0.0f, 0.2f, 0.3f}, 48000.0},
    };
    for (const GainCase& c : cases)
        for (double f : kTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-8)), dB(expectedGain(c.knobs, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << f << " Hz";
}

// BRIGHT alone moves only the output level (ramped over one block): the
// bright filters wait for the next tone or volume change.
TEST(JazzClean, BrightAloneRampsTheLevel)
{
    const int n = 48;
    auto steady = make(n);
    auto moved = make(n);
    ASSERT_TRUE(steady && moved);
    const std::vector<double> in = sine(0.3, 392.0, 44100.0, 1024);
    // The first half lets the filters and ramps settle at the old setting; the change is made
    // between the halves and so meets the start of a block.
    const std::vector<double> warm(in.begin(), in.begin() + 512), rest(in.begin() + 512, in.end());
    run(*steady, warm, n);
    run(*moved, warm, n);
    moved->object->setParameter(1, 1.0f);
    const std::vector<double> a = run(*steady, rest, n), b = run(*moved, rest, n);
    for (size_t j = 0; j < a.size(); ++j)
    {
        // The ramp includes both ends of the block: sample 0 still has ratio 1, sample 24 has 1 +
        // 24 / 47, about 1.51, and sample 47 reaches 2. Dividing by n instead of n - 1 would miss
        // the end.
        const double ratio = j >= static_cast<size_t>(n) ? 2.0 : 1.0 + static_cast<double>(j) / (n - 1);
        EXPECT_NEAR(b[j], a[j] * ratio, 1e-12) << j;
    }
}

// BASS and VOLUME turned for the same block: the bright shelf (which has a
// gain only with BRIGHT on) glides from its old design like every other
// stage, so the block's first sample is still the old sound.
TEST(JazzClean, ToneAndVolumeTogetherStillGlideTheBrightShelf)
{
    const int n = 64;
    auto bassOnly = make(n);
    auto both = make(n);
    ASSERT_TRUE(bassOnly && both);
    // BRIGHT goes on before the warm-up, so the shelf is already designed with its gain when BASS
    // and VOLUME move.
    bassOnly->object->setParameter(1, 1.0f);
    both->object->setParameter(1, 1.0f);
    const std::vector<double> in = sine(0.3, 2000.0, 44100.0, 1024);
    const std::vector<double> warm(in.begin(), in.begin() + 512), rest(in.begin() + 512, in.end());
    run(*bassOnly, warm, n);
    run(*both, warm, n);
    bassOnly->object->setParameter(2, 0.9f);
    both->object->setParameter(2, 0.9f);
    both->object->setParameter(5, 1.0f);
    const std::vector<double> a = run(*bassOnly, rest, n), b = run(*both, rest, n);
    // Equality is exact because the first sample has to use the old coefficients and the old
    // volume in both instances. The last sample must differ, or VOLUME would have had no effect
    // and the first check would prove nothing.
    EXPECT_EQ(a[0], b[0]);
    EXPECT_NE(a[n - 1], b[n - 1]);
}
