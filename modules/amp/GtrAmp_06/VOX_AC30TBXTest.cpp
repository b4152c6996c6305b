/*
 * Compares the measured small-signal gain of the amp registered as GtrAmp_06 with a reference that
 * simulates the whole path sample by sample, and checks that BRILL at zero gives exact silence. A
 * product of frequency responses would not do here: the shapers bend at zero, so positive and
 * negative halves get different gains even for tiny signals.
 */
#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "GtrAmp_06";

// Expects a magnitude. For the negative side the caller passes -x and negates the result.
double nested(const double (&steps)[3][2], double x)
{
    for (const auto& s : steps)
        x = s[0] * std::tanh(s[1] * x);
    return x;
}

// The waveshapers' two sides have unequal slopes, so the small-signal path is
// piecewise linear: the reference runs it in time at the oversampled rate.
// Knobs: BRILL, TREBLE, BASS, CUT.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    // BASS goes through a square-root law before the polynomials, so a knob at 0.25 acts as 0.5.
    // TREBLE and CUT enter unchanged, and BRILL is squared further down.
    const double brill = knobs[0], t = knobs[1], b = std::sqrt(knobs[2]), u = knobs[3];
    const int R = factorAt(fs);
    const double fsOver = fs * R;
    RunningChain pre({{1, 15000, 1.0, 0}, {12, 1800, 1.0, -8.0}, {10, 8000, 0.8, 6.0}}, fs);
    const double f1 = ((-1190.5 * t + 2360.6) * t - 1720.1) * t + 998.03;
    const double q1 =
        ((11.905 * b - 14.558) * b + 5.153) * b + 0.19707499999999994 + ((-1.4286 * t + 2.3628) * t - 0.2342) * t;
    const double g1 = (((-45.238 * t + 99.206) * t - 70.468) * t - 0.0092 + 16.09645 - 9.9606) +
                      ((-69.048 * b + 92.074) * b - 40.027) * b;
    RunningChain toneStack(
        {{12, ((6190.5 * t + 4834.4) * t - 1724.9) * t + 702.1, 1.0, ((27.381 * t - 46.242) * t + 48.361) * t - 15.443},
         {10, f1, q1, g1},
         {11, ((-1904.8 * b + 2857.1) * b - 352.38) * b + 100.0, 1.0, ((71.19 * b - 144.32) * b + 92.326) * b - 17.949},
         {1, 20, 1.0, 0}},
        fsOver);
    // One chain covers the two CUT stages, the five fixed revision filters and, as its last entry,
    // the 20 Hz DC blocker.
    RunningChain after({{3, ((-16.751 * u + 20.9) * u - 16.858) * u + 17.548, 1.0, 0},
                        {12, ((810.3 * u - 1116.0) * u + 414.47) * u + 18.148, 1.0,
                         ((-47.883 * u + 59.713) * u - 22.776) * u + 0.9361},
                        {10, 100, 1.0, 7.0},
                        {10, 450, 0.5, 10.0},
                        {12, 5000, 1.0, -8.0},
                        {10, 1000, 1.1, -6.0},
                        {10, 800, 0.5, 3.0},
                        {1, 20, 1.0, 0}},
                       fs);
    // Both resamplers use the same coefficients but keep separate running states.
    RunningFifth up{R == 7 ? kResampler48000 : kResamplerOther}, down{up.f};
    // At a factor of 7 the slopes near zero are 74.97 above and about 75.15 below, since the
    // smaller scale 0.82 is offset by the steeper tanh.
    const Slopes s0 = chordSlopes(
        [=](double x)
        { return x > 0 ? std::tanh(21.42 * 0.5 * R * x) : 0.82 * std::tanh(26.1858190709046 * 0.5 * R * x); });
    const double plus[3][2] = {{0.802, 4.8254364089776}, {1.0, 60.0}, {1.0, 50.0}};
    const double minus[3][2] = {{1.0, 3.87}, {0.8, 60.0}, {1.0, 50.0}};
    // Here the sides differ clearly: multiplying the steps gives about 11610 above zero and 9288
    // below.
    const Slopes s1 = chordSlopes([&](double x) { return x > 0 ? nested(plus, x) : -nested(minus, -x); });
    const double drive = 0.5 * brill * brill;
    auto path = [&](double x)
    {
        const double s = pre.run(x) * drive;
        double kept = 0.0;
        // Only the first sub-sample carries the input and only the first output is kept, but the
        // filters must run for all R steps so that their states advance at the oversampled rate.
        // The tone stack sits inside the loop because it lies between two bends and cannot be
        // moved past either.
        for (int r = 0; r < R; ++r)
        {
            const double c = toneStack.run(kinked(s0, up.run(r == 0 ? s : 0.0)) * -0.059584047);
            const double y = down.run(kinked(s1, c));
            if (r == 0)
                kept = y;
        }
        return after.run(kept) * 0.25118864;
    };
    return referenceGain(path, freq, fs, static_cast<int>(fs / 2), static_cast<int>(fs / 10));
}
} // namespace

TEST(VOX_AC30TBX, SmallSignalGainFollowsTheStages)
{
    const GainCase cases[] = {
        {"defaults", {0.5f, 0.5f, 0.5f, 0.5f}, 44100.0},
        {"bright, no cut", {1.0f, 1.0f, 0.1f, 0.0f}, 44100.0},
        {"dark, full cut at 48 kHz", {0.3f, 0.0f, 1.0f, 1.0f}, 48000.0},
    };
    for (const GainCase& c : cases)
        for (double f : kTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-6)), dB(expectedGain(c.knobs, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << f << " Hz";
}

TEST(VOX_AC30TBX, BrillAtZeroIsSilent)
{
    auto m = open(kType, 44100.0f, 256);
    ASSERT_TRUE(m && m->object);
    // BRILL is set before any audio runs, so there is no fade from the default drive to break the
    // exact comparison with zero.
    m->object->setParameter(1, 0.0f);
    for (double v : run(*m, sine(0.8, 440.0, 44100.0, 22050), 256))
        ASSERT_EQ(v, 0.0);
}
