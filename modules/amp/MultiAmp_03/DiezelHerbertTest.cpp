/*
 * Checks the plugin from outside in two ways. The first test compares the measured small-signal
 * gain of each channel with expectedGain, which multiplies filter responses, shaper slopes and
 * level factors along the signal path with the knobs at 0.5. The second runs a loud sine with
 * Volume at 0 and demands exact silence. expectedGain repeats the voicing constants and knob
 * formulas instead of reading them from the channel code, so a change of voicing has to be made in
 * both places.
 */
#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "MultiAmp_03";

double tanhSide(double scale, double slope, double x) { return scale * std::tanh(slope * std::fabs(x)); }
double slope(double sPlus, double kPlus, double sMinus, double kMinus)
{
    return chordSlopes([=](double x) { return x > 0 ? tanhSide(sPlus, kPlus, x) : -tanhSide(sMinus, kMinus, x); })
        .mean();
}

// The small-signal path of one channel with every knob at 0.5: input shelf,
// drive, the oversampled section, the driven channels' power stages and low
// cut, tone stack, mid cut, resonance group, voicing stages, DC blocker,
// output factor and Volume^2.
double expectedGain(int ch, bool midCut, double fs, double freq)
{
    const int R = factorAt(fs);
    const double w0 = 2.0 * kPi * freq / fs;
    // Knobs at 0.5 after their laws: gain and Deep are cubed to 0.125, bass is the square root,
    // about 0.707, and the others are linear.
    const double g = 0.125, t = 0.5, m = 0.5, b = std::sqrt(0.5), p = 0.5, d = 0.125, a = 0.5, l = 0.5;
    const Stage shelf =
        ch == 0 ? Stage{11, (8901.5 * g - 19155.0) * g + 12618.0, 1.0, (11.023 * g - 26.064) * g + 18.812}
                : Stage{11, ((((32051.0 * g - 93240.0) * g + 93969.0) * g - 24126.0) * g + 1353.1) * g + 10010.0, 1.0,
                        (3.3333 * g - 10.773) * g + 7.4667};
    // The drive is g itself for the driven channels and a quarter of it, 0.03125, for CHANNEL1.
    const Complex before = chain({shelf}, fs, w0) * (ch == 0 ? 0.25 * g : g);

    const double fsR = fs * R;
    // For the driven channels the 50 Hz low cut heads the list. The plugin keeps it in a cascade
    // of its own, but a product of responses does not show the difference.
    std::vector<Section> post;
    if (ch == 0)
        post = {design(1, 1000, 1.0, 0, fsR)};
    else if (ch == 1)
        post = {design(3, 50, 0.8, 0, fsR), design(10, 800, 1.0, 3, fsR), design(10, 1900, 0.3, 10, fsR),
                design(10, 2500, 0.5, 6, fsR), design(10, 2000, 1.2, 3, fsR)};
    else
        post = {design(3, 50, 0.8, 0, fsR), design(10, 400, 1.0, 3, fsR), design(10, 900, 1.0, 3, fsR),
                design(10, 1900, 0.3, 10, fsR), design(10, 2500, 0.5, 6, fsR)};
    // The slopes of a channel's shapers multiply into one factor. The first shaper's rates grow
    // with R, the second's do not; CHANNEL2's are its table rates times 10000, so 0.0006322803
    // becomes 6.322803.
    double shapers = 0.0;
    if (ch == 0)
        shapers = slope(1.0, 70.0 * R, 0.519, 134.874759152216 * R);
    else if (ch == 1)
        shapers =
            slope(1.0, 90.0 * R, 0.689, 130.624092888244 * R) * slope(1.0, 6.322803259150458, 0.633, 9.988630741153969);
    else
        shapers = slope(1.0, 60.0 * R, 0.689, 87.0827285921626 * R) *
                  chordSlopes(
                      [](double x)
                      {
                          return x > 0 ? std::tanh(40.0 * std::tanh(7.959937121065507 * x))
                                       : -0.9 * std::tanh(44.44444444 * 0.633 * std::tanh(12.574940159661162 * -x));
                      })
                      .mean();
    // Sections in post are designed at fsR, so theta is an angle per sub-sample, while w0 is one
    // per base-rate sample.
    const Complex over = oversampledResponse(R == 7 ? kResampler48000 : kResamplerOther, R, w0,
                                             [&](double theta)
                                             {
                                                 Complex v = shapers;
                                                 for (const Section& s : post)
                                                     v *= response(s, theta);
                                                 return v;
                                             });

    std::vector<Stage> after;
    // Volume 0.5 squared; the frequency-independent factors that follow are collected here.
    double level = 0.25;
    if (ch == 1)
        after = {{12, 1200, 1.0, 5}, {1, 3.5, 1.0, 0}};
    if (ch == 2)
        after = {{12, 1200, 1.0, 3}, {1, 3.5, 1.0, 0}, {0, 8000, 1.0, 0}, {10, 6000, 0.3, 1}};
    if (ch != 0)
    {
        // The second low cut runs at the base rate with q 1.0, not 0.8. With the level behind the
        // power stages, 0.25 falls to about 0.158.
        after.push_back({3, 50, 1.0, 0});
        level *= 0.63095734;
    }
    const std::vector<Stage> tone = {
        {11, (((158.73 * b - 545.63) * b + 711.51) * b - 420.02) * b + 215.417, 1.0,
         ((-0.3638 * t + 0.6885) * t - 2.4074) * t + 1.7198 + ((10.003 * b - 20.962) * b + 14.505) * b},
        {10, (236.42 * t - 478.85) * t + 724.58 + ((-142.86 * m + 472.33) * m - 509.47) * m,
         ((-0.6492 * t + 1.0349) * t - 0.1416) * t + 1.4108 + ((-1.2857 * m + 3.3449) * m - 2.9791) * m,
         (0.6284 * t - 3.4525) * t - 9.4011 + (-8.8477 * m + 16.727) * m},
        {12, 1300, 1.0, ((1.451 * t - 5.0953) * t + 13.441) * t - 6.2456 + ((4.4048 * m - 10.914) * m + 9.3097) * m},
        {10, 40, 0.2, 4.3},
        {1, 8, 1.0, 0},
        {10, 120, 0.8, 12.0 * b - 6.0},
    };
    after.insert(after.end(), tone.begin(), tone.end());
    // With MID CUT off both the peak and its level drop out. With it on, the knobs at 0.5 give q
    // 0.4, -7 dB and a factor of about 1.063.
    if (midCut)
    {
        after.push_back(
            {10, 500, ((1.0667 * a + 2e-13) * a + 0.3333) * a + 0.1, ((21.333 * a - 40.0) * a + 4.6667) * a - 2.0});
        level *= 1.87410746 * l + 0.12589254;
    }
    // Deep at 0.125 puts the low peak near 96 Hz with about +6.1 dB, while presence at 0.5 leaves
    // its shelf almost flat.
    const std::vector<Stage> resonance = {
        {12, 15000, 1.0, 7.7},
        {10, (((215.62 * d - 640.25) * d + 715.44) * d - 361.86) * d + 131.12, 0.19,
         (((((-385.55 * d + 1338.7) * d - 1837.3) * d + 1270.0) * d - 467.97) * d + 90.829) * d},
        {0, 16000, 1.0, 0},
        {12, 1500, 1.0, (-10.256 * p + 20.802) * p - 7.8294},
    };
    after.insert(after.end(), resonance.begin(), resonance.end());
    const std::vector<Stage> revise =
        ch == 0   ? std::vector<Stage>{{10, 900, 1.4, -12}, {10, 80, 0.3, 3}, {10, 10000, 0.3, 3}}
        : ch == 1 ? std::vector<Stage>{{10, 1200, 1.2, -8}, {10, 16000, 0.3, 3}}
                  : std::vector<Stage>{{10, 1200, 1.2, -8}, {10, 1600, 0.8, 2}, {10, 80, 1.4, 1}};
    after.insert(after.end(), revise.begin(), revise.end());
    after.push_back({1, 20, 1.0, 0});
    // In dB these are about +4, -2 and -5.
    const double output = ch == 0 ? 1.58489319 : ch == 1 ? 0.79432823 : 0.56234133;
    return std::abs(before * over * chain(after, fs, w0)) * level * output;
}
} // namespace

TEST(DiezelHerbert, SmallSignalGainOfEachChannelWithAndWithoutTheMidCut)
{
    // Types 0, 0.5 and 1 fall on either side of the channel thresholds 0.33 and 0.66, one in each
    // range.
    const struct
    {
        int channel;
        float type, midCut;
        double fs;
    } cases[] = {{0, 0.0f, 1.0f, 44100.0}, {1, 0.5f, 1.0f, 44100.0}, {2, 1.0f, 1.0f, 44100.0},
                 {0, 0.0f, 0.0f, 48000.0}, {1, 0.5f, 0.0f, 48000.0}, {2, 1.0f, 0.0f, 44100.0}};
    for (const auto& c : cases)
    {
        // The list starts at parameter 1, leaving out the reserved one, so type is entry 0 and MID
        // CUT entry 6, each one below its number in the Param enum.
        std::vector<float> knobs(13, 0.5f);
        knobs[0] = c.type;
        knobs[6] = c.midCut;
        for (double f : kTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, knobs, c.fs, f, 1e-9)),
                        dB(expectedGain(c.channel, c.midCut == 1.0f, c.fs, f)), kGainToleranceDb)
                << "channel " << c.channel + 1 << ", MID CUT " << c.midCut << " at " << c.fs << " Hz, " << f << " Hz";
    }
}

// The level starts from silence after a new rate and stays there when
// Volume is 0: nothing asks for it to move.
TEST(DiezelHerbert, VolumeZeroFromTheStartStaysSilent)
{
    auto m = open(kType, 44100.0f, 256);
    ASSERT_TRUE(m && m->object);
    // Here the index is the parameter number itself, 3 for Volume. It is set before the first
    // block, since the default of 0.5 would let the level rise.
    m->object->setParameter(3, 0.0f);
    // The comparison is exact: a level factor of zero must give zero, and the test stops at the
    // first sample that differs.
    for (double v : run(*m, sine(0.5, 220.0, 44100.0, 8192), 256))
        ASSERT_EQ(v, 0.0);
}
