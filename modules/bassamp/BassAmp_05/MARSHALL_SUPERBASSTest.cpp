/*
 * Checks the amp in three ways: its small-signal gain against a prediction built from filter
 * designs, the start rows of its tables against the knob laws at the centre, and its silence with
 * both volume knobs at 0. The prediction uses its own copy of the laws, while the start-row test
 * calls the functions of the tables header; together they tie the header, the running module and
 * this file to one another. A deliberate change of a law therefore has to be made in both places.
 */
#include "../common/BassAmpTestSupport.h"
#include "MARSHALL_SUPERBASSTables.h"

#include <gtest/gtest.h>

using namespace bassamptest;

namespace
{
const char* const kType = "BassAmp_05";

// The small-signal path: input voicing, drive, volume stages and level, the
// oversampled section (resampler, shaper 1, tone stack, shaper 2,
// resampler), the presence section, DC blocker and output gain. The laws are
// written out here again, the treble shelf's with its middle constant added.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    // The order is that of Param without its reserved entry, so knobs[4] and knobs[5] are
    // parameters 5 and 6.
    const double p = knobs[0], b = knobs[1], m = knobs[2], t = knobs[3], v1 = knobs[4], v2 = knobs[5];
    const int R = factorAt(fs);
    const Fifth& resampler = R == 7 ? kResampler48000 : kResamplerOther;
    const double w0 = 2.0 * kPi * freq / fs;
    // The mean acts twice, through the drive law and directly as the level. With both knobs at 0.5
    // the drive is 0.3661 and the product 0.1831.
    const double mean = 0.5 * (v1 + v2);
    const double drive = mean * (0.5757 * mean + 0.399) + 0.0227;

    const Complex before = chain({{0, 20500, 1.0, 0},
                                  {10, 60, 1.4, 0},
                                  {7, 10, 0.65471, 0},
                                  {11, 1200, 1.0, v1 >= v2 ? -8.0 * (v1 - v2) : 0.0},
                                  {12, 1550, 1.0, v1 >= v2 ? 0.0 : -8.0 * (v2 - v1)}},
                                 fs, w0) *
                           (drive * mean);
    const double s1 = TanhCurve{1.0, 11.33 * R, 0.333, 34.024024024024 * R}.slope();
    // This curve is a tanh inside a tanh, so its slope is taken from the function itself.
    // Analytically both sides start at 846.3, being 14 * 0.426 * 141.90 and 14 * 60.45.
    const double s2 = chordSlopes(
                          [](double x)
                          {
                              return x >= 0 ? std::tanh(14.0 * 0.426 * std::tanh(141.901408450704 * x))
                                            : -std::tanh(14.0 * std::tanh(60.45 * -x));
                          })
                          .mean();
    // In the treble gain the middle term is 0 at m = 0.5, since 0.5 * 2.383 - 6.071 + 4.8795 = 0,
    // and its weight 2.8 - 6.8 + 4.0 is 0 at t = 1. MIDDLE therefore has no say in the treble
    // shelf at full TREBLE.
    const std::vector<Stage> tone = {{7, 9, 0.63, 0},
                                     {11, 250, 1.0, b * (-16.706 * b + 33.991) - 18.328},
                                     {10,
                                      (77.582 * m - 161.13) * m + 749.01125 + ((408.73 * t - 532.33) * t - 167.56) * t,
                                      ((-2.0917 * m + 4.9401) * m - 4.2809) * m + 1.735475 + (0.1679 * t + 0.2129) * t,
                                      (-8.7364 * m + 21.145) * m - 23.96},
                                     {12, (2188.2 * t - 4147.3) * t + 5791.3, 1.0,
                                      ((-10.42 * t + 25.195) * t - 14.875) +
                                          (m * (-0.816 * m + 2.791) - 6.071 + 4.8795) * (t * (2.8 * t - 6.8) + 4.0)},
                                     {12, 2500, 1.0, 0}};
    const Complex oversampled = throughOversampling(R, w0,
                                                    [&](double theta)
                                                    {
                                                        // theta is an angle at the oversampled rate, hence
                                                        // the tone stack designed for fs * R.
                                                        const Complex hr = response(resampler, theta);
                                                        return hr * s1 * chain(tone, fs * R, theta) * s2 * hr;
                                                    });
    // The last stage of this chain, at 20 Hz, stands for the DC blocker, which has no row in the
    // tables.
    const Complex after = chain({{11, 205, 1.0, -9.3},
                                 {12, (440.67 * p - 863.95) * p + 627.09, 1.0, 9.8279 * p - 9.8705},
                                 {6, 22000, 0.56, 0},
                                 {12, 1500, 1.0, -6.0},
                                 {1, 20, 1.0, 0}},
                                fs, w0) *
                          0.177827941;
    return std::abs(before * oversampled * after);
}
} // namespace

TEST(MARSHALL_SUPERBASS, SmallSignalGainFollowsTheStages)
{
    // The last two cases take one branch each of the volume balance: 1.0 over 0.0 cuts the low
    // shelf by 8 dB, 0.8 over 0.2 cuts the high shelf by 4.8 dB. The two rates cover both
    // resampler sets.
    const GainCase cases[] = {
        {"defaults", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 44100.0},
        {"defaults at 48 kHz", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 48000.0},
        {"volume 1 over volume 2", {0.9f, 0.2f, 0.7f, 1.0f, 1.0f, 0.0f}, 44100.0},
        {"volume 2 over volume 1", {0.1f, 1.0f, 0.1f, 0.3f, 0.2f, 0.8f}, 48000.0},
    };
    // Comparing in dB makes the tolerance a ratio, equally strict where the filters leave little
    // signal.
    for (const GainCase& c : cases)
        for (double f : kBassTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-9)), dB(expectedGain(c.knobs, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << f << " Hz";
}

// Every start design of a knob-driven stage is its law at the knobs' centre
// (to the table's rounding): the treble shelf too, once its middle constant
// is added rather than subtracted.
TEST(MARSHALL_SUPERBASS, StartRowsAreTheLawsAtTheCentre)
{
    const struct
    {
        const char* what;
        // The tolerance is in the unit of its row, Hz or dB. The middle frequency needs it: the
        // law gives 522.07 Hz, the table holds 522.1.
        double law, row, tolerance;
    } cases[] = {
        {"bass gain", superbass::bassGain(0.5), gain_EQ[1], 0.05},
        {"middle frequency", superbass::middleFreq(0.5, 0.5), freq_EQ[2], 0.05},
        {"middle gain", superbass::middleGain(0.5), gain_EQ[2], 0.05},
        {"treble frequency", superbass::trebleFreq(0.5), freq_EQ[3], 0.05},
        {"treble gain", superbass::trebleGain(0.5, 0.5), gain_EQ[3], 0.05},
        {"presence frequency", superbass::presenceFreq(0.5), freq_Presence[1], 0.05},
        {"presence gain", superbass::presenceGain(0.5), gain_Presence[1], 0.05},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.law, c.row, c.tolerance) << c.what;
}

// Both volume knobs at 0: the level into the oversampled section is 0 while
// the drive keeps its floor of 0.0227, so the output falls silent.
TEST(MARSHALL_SUPERBASS, BothVolumesAtZeroSilence)
{
    auto m = make(kType);
    ASSERT_TRUE(m);
    // Sound comes first, so that the ramps and filters have something to let go of.
    run(*m, sine(0.5, 110.0, 44100.0, 4096), 256);
    // Both knobs must go to 0: with one left up, the mean and so the level would stay above 0.
    m->object->setParameter(5, 0.0f);
    m->object->setParameter(6, 0.0f);
    const std::vector<double> out = run(*m, sine(0.5, 110.0, 44100.0, 44100), 256);
    // The check skips all but the last 0.1 s, which leaves the ramps and the slow filters time to
    // settle.
    EXPECT_LT(peakFrom(out, out.size() - 4410), 1e-9);
}
