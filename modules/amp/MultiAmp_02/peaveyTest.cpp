/*
 * Checks the small-signal gain of the three channels against a value worked out separately in
 * expectedGain. That function multiplies complex responses along the signal path, with filters
 * taken at the rate they run at and each waveshaper reduced to a plain factor, its slope near
 * zero. The test then compares the result in dB with what measuredGain reports for the plugin. The
 * formulas repeat the knob laws with the knobs fixed at 0.5, so new knob settings in the test need
 * new constants in expectedGain too.
 */
#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "MultiAmp_02";

// Gives only the size of one side of the curve; the caller puts the minus sign on the lower side.
double tanhSide(double scale, double slope, double x) { return scale * std::tanh(slope * std::fabs(x)); }
// Reduces a two-sided shaper to one factor. The sides level off at different heights but start
// almost equally steep: clean has 1.0 * 20 above zero and 0.689 * 29.0276, again 20, below.
double slope(double sPlus, double kPlus, double sMinus, double kMinus)
{
    return chordSlopes([=](double x) { return x > 0 ? tanhSide(sPlus, kPlus, x) : -tanhSide(sMinus, kMinus, x); })
        .mean();
}

enum Channel
{
    clean,
    crunch,
    lead
};

// The small-signal path of one channel at the defaults (knobs 0.5, RESO 0.5): input shelf, drive, the oversampled
// section, power stage, low cut, tone stack, resonance group, voicing stages, DC blocker, level and POST.
double expectedGain(Channel ch, bool bright, double fs, double freq)
{
    const int R = factorAt(fs);
    const double w0 = 2.0 * kPi * freq / fs;
    const double g = 0.125; // PRE^3
    // Knob values at 0.5 after their laws: bass takes the square root, about 0.707, RESO the cube,
    // 0.125, and treble, middle and presence stay as they are.
    const double h = 0.5, m = 0.5, l = std::sqrt(0.5), p = 0.5, r = 0.125;
    // A stage lists type code, frequency, q and dB. At g = 0.125 the lead shelf comes to about
    // -20.9 dB, the clean one to +15.7 dB at 10363 Hz and the crunch one to +6.2 dB at 9964 Hz.
    Stage shelf = {11, 190, 1.0, ((35.783 * g - 78.966) * g + 65.536) * g - 27.967};
    if (ch == clean)
        shelf = {11, (8901.5 * g - 19155.0) * g + 12618.0, 1.0, (11.023 * g - 26.064) * g + 18.812};
    if (ch == crunch)
        shelf = {11, ((((32051.0 * g - 93240.0) * g + 93969.0) * g - 24126.0) * g + 1353.1) * g + 10010.0, 1.0,
                 (3.3333 * g - 10.773) * g + 7.4667};
    // The bright shelves of the rhythm channels lie flat with BRIGHT off.
    std::vector<Stage> pre = {shelf};
    if (bright && ch != lead)
    {
        // The floor of 0.1 bounds the second shelf only. Here g = 0.125 lies above it, which gives
        // about 17743 Hz and +11.3 dB.
        const double b = std::max(0.1, g);
        pre.push_back({12, 750, 1.0, (-0.6288 * g + 1.2517) * g + 3.8817});
        pre.push_back({12, (((31031.0 * b - 93192.0) * b + 103242.0) * b - 50031.0) * b + 22558.0, 1.0,
                       (((43.998 * b - 122.79) * b + 132.13) * b - 71.727) * b + 18.417});
    }
    const Complex before = chain(pre, fs, w0) * g;

    // Stages on the sub-samples must be designed at the oversampled rate, or their corner
    // frequencies would be off by the factor R.
    const double fsR = fs * R;
    const Section shape = ch == clean    ? design(12, 210, 1.0, 5.9, fsR)
                          : ch == crunch ? design(3, 20, 0.8, 0, fsR)
                                         : design(7, 100, 0.8, 0, fsR);
    const std::vector<Section> post = {design(10, 800, 1.0, 11, fsR), design(11, 250, 1.0, 11, fsR),
                                       design(10, 1800, 1.0, 5, fsR)};
    const double s0 = ch == clean    ? slope(1.0, 20.0 * R, 0.689, 29.0275761973875 * R)
                      : ch == crunch ? slope(1.0, 60.0 * R, 0.689, 87.0827285921626 * R)
                                     : slope(1.0, 20.75 * R, 0.689, 30.1161103047896 * R);
    // These slopes are per unit of x, while the tables hold rates per table step, smaller by
    // 10000: 0.001378814805910587 there is 13.78814805910587 here. Unlike the first shaper's, they
    // do not scale with R.
    const double s1 = ch == crunch ? slope(0.633, 13.78814805910587, 1.0, 8.727897721414006)
                                   : slope(0.689, 75.3265602322206, 0.999, 51.9);
    const double s2 = slope(1.0, 8.727897721414006, 0.633, 13.78814805910587);
    // The lambda answers for an angle per sub-sample, as its sections are designed at fsR. Clean
    // passes one shaper, crunch two and lead three. For a small signal they are mere factors, so
    // their place among the filters does not change the product.
    const Complex over = oversampledResponse(R == 7 ? kResampler48000 : kResamplerOther, R, w0,
                                             [&](double theta)
                                             {
                                                 Complex v = s0 * response(shape, theta);
                                                 if (ch == lead)
                                                     v *= s1;
                                                 for (const Section& s : post)
                                                     v *= response(s, theta);
                                                 if (ch == crunch)
                                                     v *= s1;
                                                 if (ch == lead)
                                                     v *= s2;
                                                 return v;
                                             });

    std::vector<Stage> after = {{12, 140, 1.0, 4}, {1, 3.5, 1.0, 0}};
    // The low cut differs in type, corner and q from channel to channel, so it cannot join the two
    // power stages above.
    after.push_back(ch == clean ? Stage{1, 30, 1.0, 0} : ch == crunch ? Stage{3, 100, 1.0, 0} : Stage{3, 180, 0.8, 0});
    // The first six entries are the tone stack, the last four the resonance group. At these
    // settings the 120 Hz peak has about +2.5 dB, the RESO peak +6.1 dB near 96 Hz, and the
    // presence shelf is almost flat at 0.008 dB.
    const std::vector<Stage> tone = {
        {11, (((158.73 * l - 545.63) * l + 711.51) * l - 420.02) * l + 215.417, 1.0,
         ((-0.3638 * h + 0.6885) * h - 2.4074) * h + 1.7198 + ((10.003 * l - 20.962) * l + 14.505) * l},
        {10, (236.42 * h - 478.85) * h + 724.58 + ((-142.86 * m + 472.33) * m - 509.47) * m,
         ((-0.6492 * h + 1.0349) * h - 0.1416) * h + 1.4108 + ((-1.2857 * m + 3.3449) * m - 2.9791) * m,
         (0.6284 * h - 3.4525) * h - 9.4011 + (-8.8477 * m + 16.727) * m},
        {12, 1300, 1.0, ((1.451 * h - 5.0953) * h + 13.441) * h - 6.2456 + ((4.4048 * m - 10.914) * m + 9.3097) * m},
        ch == lead ? Stage{11, 32, 1.0, 20.7} : Stage{10, 40, 0.2, 4.3},
        {1, 8, 1.0, 0},
        {10, 120, 0.8, 12.0 * l - 6.0},
        {12, 15000, 1.0, 7.7},
        {10, (((215.62 * r - 640.25) * r + 715.44) * r - 361.86) * r + 131.12, 0.19,
         (((((-385.55 * r + 1338.7) * r - 1837.3) * r + 1270.0) * r - 467.97) * r + 90.829) * r},
        {0, 16000, 1.0, 0},
        {12, 1500, 1.0, (-10.256 * p + 20.802) * p - 7.8294},
    };
    after.insert(after.end(), tone.begin(), tone.end());
    const std::vector<Stage> revise =
        ch == clean
            ? std::vector<Stage>{{10, 1100, 1.2, -10}, {10, 4000, 0.8, 2}, {10, 8000, 0.3, 2}, {10, 6000, 1.2, 3}}
            : std::vector<Stage>{{10, 800, 0.8, -8},
                                 {10, 400, 1.0, 2},
                                 {10, 300, 1.0, -6},
                                 {10, ch == lead ? 4000.0 : 6000.0, 1.2, 3}};
    after.insert(after.end(), revise.begin(), revise.end());
    after.push_back({1, 20, 1.0, 0});
    // BRIGHT doubles the level of clean and crunch, about +6 dB, besides adding the shelves; lead
    // has one level for both positions.
    const double level = ch == clean    ? 1.12201845 * (bright ? 0.154881661 : 0.0774408305)
                         : ch == crunch ? (bright ? 1.0 : 0.5)
                                        : 0.50118723;
    // The 0.25 is the factor of POST at 0.5, which is 0.5 squared. Taking the magnitude drops the
    // phase, as only gain is compared.
    return std::abs(before * over * chain(after, fs, w0)) * level * 0.25;
}
} // namespace

TEST(peavey, SmallSignalGainOfEachChannelWithBrightOffAndOn)
{
    // Crunch is reached with type 0 and the crunch switch at 1, lead with type 1. The bright lead
    // row expects the same gain as the plain lead row, so it fails if BRIGHT ever reaches that
    // channel.
    const struct
    {
        const char* name;
        Channel channel;
        float type, crunchSwitch, bright;
        double fs;
    } cases[] = {
        {"clean", clean, 0.0f, 0.0f, 0.0f, 44100.0},        {"crunch", crunch, 0.0f, 1.0f, 0.0f, 44100.0},
        {"lead", lead, 1.0f, 0.0f, 0.0f, 44100.0},          {"clean", clean, 0.0f, 0.0f, 0.0f, 48000.0},
        {"crunch", crunch, 0.0f, 1.0f, 0.0f, 48000.0},      {"lead", lead, 1.0f, 0.0f, 0.0f, 48000.0},
        {"bright clean", clean, 0.0f, 0.0f, 1.0f, 44100.0}, {"bright crunch", crunch, 0.0f, 1.0f, 1.0f, 44100.0},
        {"bright lead", lead, 1.0f, 0.0f, 1.0f, 44100.0}};
    for (const auto& c : cases)
    {
        // Positions 7, 8 and 9, counted from 0, carry type, crunch switch and BRIGHT; the rest
        // must stay at 0.5 to match expectedGain.
        const std::vector<float> knobs = {0.5f, 0.5f,   0.5f,           0.5f,     0.5f, 0.5f,
                                          0.5f, c.type, c.crunchSwitch, c.bright, 0.5f};
        for (double f : kTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, knobs, c.fs, f, 1e-9)),
                        dB(expectedGain(c.channel, c.bright == 1.0f, c.fs, f)), kGainToleranceDb)
                << c.name << " at " << c.fs << " Hz, " << f << " Hz";
    }
}
