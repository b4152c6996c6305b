/*
 * Compares the measured gain of the loaded plug-in with one calculated from the filter and shaper
 * formulas. expectedGain multiplies the responses of the input stages, the oversampled section and
 * the output stages, with each waveshaper replaced by its slope near zero. That replacement holds
 * for tiny signals alone, so the test measures at a very low level. The coefficients are written
 * out again here instead of being included from the plug-in, so a change made on one side alone
 * shows up as a gain difference.
 */
#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "MultiAmp_04";

// One number for a curve whose halves may rise at different rates: the clean channel's second
// shaper starts with slope 360 above zero (40 * 0.28 * 32.142857) and 288 below (0.8 * 40 * 9), so
// the mean is taken.
template <typename Curve> double slope(Curve&& curve) { return chordSlopes(curve).mean(); }

struct TonePosition
{
    double shelfFreq, shelfGain, hp[4], presence[2], level[4];
};
// Rows in TONE order, 0 to 5. They must be kept equal to voicing::MATCHLESS_DC30::ch2::tone by
// hand.
const TonePosition kTone[] = {
    {40.0, 8.5, {1635.6, -914.92, 398.91, 328.25}, {-3.7182, 3.8136}, {1.067, -0.4353, 0.3176, 0.053}},
    {50.0, 9.8, {1029.5, -628.21, 300.08, 287.62}, {-2.4727, 2.5727}, {0.9695, -0.3436, 0.3141, 0.0626}},
    {25.0, 9.5, {443.86, -300.41, 155.32, 155.87}, {-1.1455, 1.2091}, {0.8722, -0.2535, 0.3143, 0.0745}},
    {15.0, 9.0, {258.35, -186.25, 86.041, 92.846}, {-0.6273, 0.6636}, {0.836, -0.2203, 0.3156, 0.0798}},
    {10.0, 8.0, {107.42, -66.725, 29.584, 49.203}, {-0.2682, 0.3023}, {0.8094, -0.1975, 0.316, 0.0835}},
    {10.0, 0.0, {43.124, -20.047, 9.7552, 17.643}, {-0.1727, 0.1545}, {0.8071, -0.1926, 0.3181, 0.085}},
};

double cubic(const double (&c)[4], double v) { return ((c[0] * v + c[1]) * v + c[2]) * v + c[3]; }

// The small-signal path of a channel with the knobs at 0.5 (cubed 0.125):
// input stages, gain A, the oversampled section (shaper, level B, the tone
// stack at the oversampled rate, the drive channel's gain A again, shaper),
// the cut shelf, voicing stages, DC blocker, output gain and MASTER^2.
double expectedGain(bool drive, int position, double fs, double freq)
{
    const int R = factorAt(fs);
    const double w0 = 2.0 * kPi * freq / fs, fsR = fs * R;
    const double v = 0.125;
    std::vector<Stage> pre;
    double gainA = v, levelB = 0.0, s0 = 0.0, s1 = 0.0;
    std::vector<Section> tone;
    if (!drive)
    {
        pre = {{11, 50, 1.0, -3},
               {1, 100, 1.0, 0},
               {10, 8000, 0.8, 6},
               {11, ((22612.0 * v - 17199.0) * v + 6397.2) * v + 1362.2, 1.0,
                ((35.696 * v - 83.741) * v + 74.744) * v - 26.602}};
        gainA = v * 0.5 * 0.988894587770224;
        const double t = v, b = v;
        // Designed for fsR because the plug-in runs the tone stack on sub-samples; designing for
        // fs would shift the corner frequencies.
        tone = {design(11, (((-14286.0 * t + 26190.0) * t - 12286.0) * t - 1619.0) * t + 4000.0, 1.0,
                       ((-8.3333 * t + 4.3253) * t - 8.992) * t + 0.0046, fsR),
                design(1, (((47.619 * t - 114.29) * t + 98.095) * t - 40.429) * t + 15.0, 1.0, 0, fsR),
                design(10, (((-4823.8 * b + 9914.3) * b - 5567.8) * b + 908.29) * b + 200.0,
                       (((19.81 * b - 23.095) * b + 6.6362) * b + 0.1195) * b + 0.03,
                       (((-214.17 * b + 306.31) * b - 140.27) * b + 20.13) * b, fsR),
                design(12, 4500, 1.0, (((-24.762 * b + 31.19) * b - 13.652) * b + 2.6238) * b - 0.4, fsR)};
        levelB = ((0.414 * t - 0.1426) * t - 0.2033) * t + 0.2072;
        s0 = slope([R](double x)
                   { return x > 0 ? std::tanh(40.0 * R * x) : 0.85 * std::tanh(47.0588235294118 * R * x); });
        s1 = slope(
            [](double x) {
                return x > 0 ? std::tanh(11.2 * std::tanh(32.1428571428571 * x))
                             : 0.8 * std::tanh(40.0 * std::tanh(9.0 * x));
            });
    }
    else
    {
        const TonePosition& k = kTone[position];
        pre = {{11, 40, 1.0, -3.5}};
        tone = {design(12, (31136.0 * v - 29095.0) * v + 11909.0, 1.0, -21.095 * v + 20.93, fsR),
                design(11, k.shelfFreq, 1.0, k.shelfGain, fsR), design(1, cubic(k.hp, v), 1.0, 0, fsR),
                design(12, 6000, 1.0, k.presence[0] * v + k.presence[1], fsR)};
        levelB = cubic(k.level, v);
        s0 = slope([R](double x)
                   { return x > 0 ? 0.684 * std::tanh(44.8830409356725 * R * x) : std::tanh(30.7 * R * x); });
        // 0.28 * 1142.857 is 320, so here both halves have the same slope at zero.
        s1 = slope([](double x) { return x > 0 ? std::tanh(320.0 * x) : 0.28 * std::tanh(1142.8571428571431 * x); });
    }
    const Complex before = chain(pre, fs, w0) * gainA;
    const Complex over = oversampledResponse(R == 7 ? kResampler48000 : kResamplerOther, R, w0,
                                             [&](double theta)
                                             {
                                                 // With the shapers reduced to slopes this is a
                                                 // product of plain factors, so their order among the
                                                 // filters makes no difference.
                                                 Complex h = s0 * levelB * s1 * (drive ? gainA : 1.0);
                                                 for (const Section& s : tone)
                                                     h *= response(s, theta);
                                                 return h;
                                             });
    const double x = v;
    // The same floor as in setCut. At x = 0.125 the cubic gives about 306.6 Hz, so the floor does
    // not act in these cases.
    const double cutFreq = std::max(10.0, ((16246.0 * x - 21346.0) * x + 8057.4) * x - 398.82);
    std::vector<Stage> after = {{12, cutFreq, 1.0, ((-45.962 * x + 57.692) * x - 22.044) * x + 0.4723}};
    const std::vector<Stage> revise = drive ? std::vector<Stage>{{10, 800, 0.8, -3}, {10, 80, 0.8, 3}}
                                            : std::vector<Stage>{{10, 900, 0.8, -9}, {10, 80, 0.8, 9}};
    after.insert(after.end(), revise.begin(), revise.end());
    // The DC blocker, modelled as a type 1 stage at 20 Hz.
    after.push_back({1, 20, 1.0, 0});
    const double output = drive ? 1.8941527360927053 : 1.3377809231123297;
    // 0.25 is MASTER at 0.5, squared.
    return std::abs(before * over * chain(after, fs, w0)) * output * 0.25;
}
} // namespace

TEST(MATCHLESS_DC30, SmallSignalGainOfEachChannelAndToneSwitch)
{
    // position has to be what tonePositionOf returns for tone: 0.0 gives 0, 0.5 gives 3 and 1.0
    // gives 5. expectedGain ignores it for the clean cases.
    const struct
    {
        const char* what;
        bool drive;
        float tone;
        int position;
        double fs;
    } cases[] = {{"CLEAN", false, 0.5f, 3, 44100.0},
                 {"CLEAN", false, 0.5f, 3, 48000.0},
                 {"DRIVE tone 1", true, 0.0f, 0, 44100.0},
                 {"DRIVE tone 4", true, 0.5f, 3, 44100.0},
                 {"DRIVE tone 6", true, 1.0f, 5, 48000.0}};
    for (const auto& c : cases)
    {
        // Parameters 1 to 8 in the order of the Param enum, without the reserved 0. The last one
        // is the type: 1.0 selects clean, 0.0 drive.
        const std::vector<float> knobs = {c.tone, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, c.drive ? 0.0f : 1.0f};
        // At 1e-9 tanh is practically a straight line, as expectedGain assumes. Comparing in dB
        // allows the same relative error at weak and strong frequencies.
        for (double f : kTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, knobs, c.fs, f, 1e-9)), dB(expectedGain(c.drive, c.position, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << c.fs << " Hz, " << f << " Hz";
    }
}
