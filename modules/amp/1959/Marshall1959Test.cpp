/*
 * Compares the amp's small-signal gain with a reference worked out here, and checks that it falls
 * silent with both channel volumes at zero. expectedGain turns the knob values into filter chains
 * and shaper slopes, joins them in a per-sample path and hands that path to referenceGain. The
 * chains carry state from one sample to the next, so each call builds its own set.
 */
#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "1959";

double th(double z) { return std::tanh(z); }

// The second and third waveshapers have unequal slopes on their two sides,
// so the small-signal path is piecewise linear rather than linear: the
// reference runs it in time at the oversampled rate with the tables' slopes.
// Knobs: PRESENCE, BASS, MIDDLE, TREBLE, HI TREB, NORMAL.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    const double p = knobs[0], b = knobs[1], m = knobs[2], t = knobs[3], h = knobs[4], v = knobs[5];
    const int R = factorAt(fs);
    // A factor of 7 marks the 48 kHz setup, which has its own crossover pole here and its own
    // resampler below.
    const double k = R == 7 ? 0.7095 : 0.722;
    const double fsOver = fs * R;

    RunningChain first({{11, 85, 1.0, -8.4}, {0, 20000, 1.0, 0}}, fs);
    // The HI TREB knob moves this stage's frequency as well as the channel gain: 70 + 1930 * 0.25
    // = 552.5 Hz at 0.5, and 2000 Hz at 1.0.
    RunningChain highTreble({{1, 70.0 + 1930.0 * h * h, 1.0, 0}}, fs);
    RunningChain normal(
        {{10, 27.397 * v + 3.6849, (0.0565 * v - 0.0389) * v + 0.1444, (-15.533 * v + 35.134) * v - 13.701}}, fs);
    RunningChain highRevise({{10, 3000, 0.5, 6.0}, {10, 2500, 0.8, 6.0}, {7, 50, 0.8, 0}}, fs);
    // TREBLE and MIDDLE add separate polynomials. With both at 0.5 they give about 748.9 - 226.9 =
    // 522 Hz.
    const double f2 = (((-2847.2 * t + 5849.7) * t - 3906.0) * t + 1595.335) + ((-251.97 * m + 627.35) * m - 704.5) * m;
    const double g2 = ((2.0436 * t - 5.1617) * t + 2.4122) * t - 3.2963 + 3.125175 - 8.3691 +
                      ((7.4101 * m - 17.812) * m + 17.475) * m;
    const double q2 = ((-0.6015 * t + 1.3327) * t + 0.894925) + ((-1.4474 * m + 3.0779) * m - 2.4432) * m;
    const double f3 =
        (((10827.0 * t - 15548.0) * t + 2250.3) * t + 7628.6) + ((-10872.0 * m + 22964.0) * m - 16177.0) * m;
    const double g3 = (((3.8132 * t - 11.671) * t + 18.274) * t - 4.4187) +
                      (m * ((2.6892 * m - 6.6791) * m + 7.3061) - 0.0658 - 2.253625) * ((2.8 * t - 6.8) * t + 4.0);
    RunningChain toneAndPresence(
        {{11, 20, 1.0, ((21.088 * b - 46.41) * b + 35.297) * b - 11.065},
         {10, ((-126.78 * b + 285.44) * b - 218.59) * b + 79.756, ((-0.2921 * b + 0.6881) * b - 0.6098) * b + 0.3833,
          ((8.343 * b - 18.345) * b + 13.025) * b + 2.8821},
         {10, f2, q2, g2},
         {12, f3, 1.0, g3},
         {10, 120, 1.0, 12.0 * b - 6.0},
         {11, 10, 1.0, -2.0},
         {12, 18000, 1.0, -0.6},
         {12, (907.92 * p - 1885.1) * p + 1377.0, 1.0, 1.9803 * p - 0.1385},
         {10, 8000, 1.0, 12.0 * p - 6.0}},
        fsOver);
    RunningChain revise({{10, 1000, 1.0, -3.0}, {10, 800, 0.8, -1.0}, {1, 20, 1.0, 0}}, fs);
    RunningFifth up{R == 7 ? kResampler48000 : kResamplerOther}, down{up.f};

    // This shaper has the same slope on both sides, as 0.333 * 83.4534 is 27.79. R makes up for
    // the level that zero stuffing loses.
    const Slopes s0 =
        chordSlopes([=](double x) { return x > 0 ? th(27.79 * R * x) : -0.333 * th(83.4534534534534 * R * -x); });
    // Two tanh stages in a row, so their slopes multiply: about 30 * 0.426 * 25.80 = 329.7 above
    // zero and 0.9 * 30 * 10.99 = 296.7 below.
    const Slopes s1 = chordSlopes(
        [](double x) {
            return x > 0 ? th(30.0 * 0.426 * th(25.796435001528636 * x))
                         : -0.9 * th(30.0 * th(10.989281310651199 * -x));
        });
    const Slopes s2 = chordSlopes([](double x) { return x > 0 ? th(10.0 * x) : -0.6 * th(10.0 * -x); });
    // The channel volumes follow different powers: at 0.5, HI TREB passes 1/16 of its full gain
    // and NORMAL 1/8.
    const double gB = 0.5 * 0.263026799 * h * h * h * h, gN = 0.5 * 0.50699 * 0.263026799 * v * v * v;
    double low = 0.0, high = 0.0;
    auto path = [&](double x)
    {
        const double s = highRevise.run(highTreble.run(first.run(x)) * gB + normal.run(x) * gN);
        double kept = 0.0;
        // Zero stuffing: the sample enters on the first pass and zeros follow. The down filter
        // must still run on every pass to keep its state right, though only the first result is
        // kept.
        for (int r = 0; r < R; ++r)
        {
            const double c2 = kinked(s1, toneAndPresence.run(kinked(s0, up.run(r == 0 ? s : 0.0))));
            const double newLow = c2 + k * (low - c2), newHigh = c2 + k * (high + c2);
            // Uses the old and the new state of both bands, so low and high may only be
            // overwritten afterwards. For a constant c2 the high difference settles to 0 and the
            // low sum to 2 * c2.
            const double w = low + newLow + kinked(s2, newHigh - high);
            low = newLow;
            high = newHigh;
            const double y = down.run(w);
            if (r == 0)
                kept = y;
        }
        // The closing factor is a fixed -24 dB.
        return revise.run(kept) * 0.06309573;
    };
    return referenceGain(path, freq, fs, static_cast<int>(fs / 2), static_cast<int>(fs / 10));
}
} // namespace

TEST(Marshall1959, SmallSignalGainFollowsTheStages)
{
    // The second and third sets turn one channel volume to zero, so an error in either branch
    // cannot hide behind the other.
    const GainCase cases[] = {
        {"defaults", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 44100.0},
        {"bright channel only", {1.0f, 0.2f, 0.8f, 1.0f, 1.0f, 0.0f}, 44100.0},
        {"normal channel only at 48 kHz", {0.0f, 1.0f, 0.0f, 0.3f, 0.0f, 1.0f}, 48000.0},
    };
    for (const GainCase& c : cases)
        for (double f : kTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-9)), dB(expectedGain(c.knobs, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << f << " Hz";
}

// Both volumes at zero: only filter tails are left.
TEST(Marshall1959, BothChannelsDownIsSilent)
{
    auto m = open(kType, 44100.0f, 256);
    ASSERT_TRUE(m && m->object);
    // Parameter numbers are one above the knob positions in expectedGain, because slot 0 is not a
    // knob: 5 is HI TREB and 6 is NORMAL.
    m->object->setParameter(5, 0.0f);
    m->object->setParameter(6, 0.0f);
    const std::vector<double> out = run(*m, sine(0.8, 110.0, 44100.0, 22050), 256);
    for (double v : out)
        ASSERT_EQ(v, 0.0);
}
