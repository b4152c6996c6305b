/*
 * Checks the MultiAmp_01 plug-in against a model of its linear response. expectedGain multiplies
 * filter responses, shaper slopes and level factors for one channel, with its numbers written out
 * as literals, so a changed voicing constant fails the first test until the model is changed to
 * match. That test measures the plug-in with a tiny signal and compares the two gains in dB. The
 * second test compares two instances sample for sample.
 */
#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
// The module name handed to open and measuredGain; the channel selector is the last entry of the
// knob list.
const char* const kType = "MultiAmp_01";

// Magnitude only: fabs drops the sign, and slope puts it back for the negative side.
double tanhSide(double scale, double slope, double x) { return scale * std::tanh(slope * std::fabs(x)); }

// The mean small-signal slope of a table with s+ tanh(k+ x) above zero and
// -s- tanh(k- |x|) below.
double slope(double sPlus, double kPlus, double sMinus, double kMinus)
{
    // Near zero each side's slope is scale times k. For CLEAN 0.98 * 83.9796 and 1.0 * 82.3 agree
    // at 82.3, but 1.0 * 15 and 0.9 * 15 = 13.5 differ, so the two have to be averaged.
    return chordSlopes([=](double x) { return x > 0 ? tanhSide(sPlus, kPlus, x) : -tanhSide(sMinus, kMinus, x); })
        .mean();
}

// The small-signal path of one channel with all six of its knobs at 0.5:
// input shelf, drive, the oversampled section, tone stack, voicing stages,
// DC blocker and level.
double expectedGain(int channel, double fs, double freq)
{
    // A factor of 7 stands for the 48000 Hz case below: it picks that coefficient set and the
    // 0.7095 split pole.
    const int R = factorAt(fs);
    const double w0 = 2.0 * kPi * freq / fs;
    const double x = 0.125; // GAIN^3
    // Bass enters through a square root, about 0.707; treble, mid and presence enter as they are.
    const double t = 0.5, m = 0.5, b = std::sqrt(0.5), p = 0.5;
    // At x = 0.125 the polynomials give a shelf near 616 Hz with about -28.5 dB.
    const Stage shelf = {11, ((620.21 * x - 1096.7) * x + 849.19) * x + 525.68, 1.0,
                         ((37.923 * x - 86.963) * x + 75.853) * x - 36.685};
    // Presence gives 8 * 0.5 - 8 = -4 dB; the bass peak gives about 2.07 dB on CLEAN and 2.49 dB
    // on the driven channels.
    const std::vector<Stage> tone = {
        {11, 200, 1.0, ((24.286 * b - 49.186) * b + 31.501) * b - 2.9695},
        {10, ((-3238.1 * t + 6572.8) * t - 4314.7) * t + 1559.0325 + ((119.05 * m - 103.06) * m - 215.99) * m,
         ((1.4286 * t - 2.5828) * t + 1.9542) * t + 0.886025 + ((-1.8057 * m + 3.838) * m - 2.9175) * m,
         ((-21.429 * t + 44.841) * t - 30.413) * t - 0.0184 + 6.693275 - 11.79 +
             ((2.381 * m - 10.141) * m + 15.26) * m},
        {12, ((2952.4 * t - 5792.3) * t + 3459.9) * t + 583.26, 1.0,
         ((5.9524 * t - 18.203) * t + 24.751) * t - 10.5734 + ((-1.1905 * m - 0.0396) * m + 4.2301) * m},
        {12, 4000, 1.0, 8.0 * p - 8.0},
        {1, ((-311.9 * b + 644.19) * b - 425.28) * b + 99.728, 1.0, 0.0},
        {10, 120, 0.8, channel == 0 ? 10.0 * b - 5.0 : 12.0 * b - 6.0},
    };
    const double level = 0.25 * 0.8912509381337455;
    if (channel == 0)
    {
        const Fifth hr = R == 7 ? Fifth{{4.8179683353, -9.3055224949, 9.0057178461, -4.3669422202, 0.84877273473},
                                        {3.390157707e-06, -3.4808989017e-06, 2.9901828846e-06, 2.9901828846e-06,
                                         -3.4808989017e-06, 3.390157707e-06}}
                                : Fifth{{4.8274344838, -9.3401866833, 9.0533334899, -4.3960100272, 0.85542417619},
                                        {3.0948410549e-06, -3.5998686196e-06, 2.785376319e-06, 2.785376319e-06,
                                         -3.5998686196e-06, 3.0948410549e-06}};
        const double s = slope(0.98, 83.9795918367347 * R, 1.0, 82.3 * R);
        // CLEAN's post and power stages are evaluated at fs; the driven channels evaluate theirs
        // at fs * R inside the callback.
        const Complex before = chain({shelf, {0, 5000, 1.0, 0}, {1, 18, 1.0, 0}, {0, 10000, 1.0, 0}}, fs, w0) * x;
        // A lone memoryless shaper has the same slope at every frequency, so the callback ignores
        // its angle.
        const Complex over = oversampledResponse(hr, R, w0, [&](double) { return s; });
        std::vector<Stage> after = tone;
        for (const Stage& st : std::vector<Stage>{
                 {10, 160, 0.8, 2}, {10, 1000, 0.8, -12}, {12, 10000, 1.0, 2}, {10, 6000, 1.2, 3}, {1, 20, 1.0, 0}})
            after.push_back(st);
        return std::abs(before * over * chain(after, fs, w0)) * level * 7.07945784;
    }
    const bool modern = channel == 2;
    // VINTAGE and MODERN share a set at factor 7; otherwise MODERN takes kResamplerOther and
    // VINTAGE the set CLEAN uses there.
    const Fifth hr = R == 7 || modern ? (R == 7 ? kResampler48000 : kResamplerOther)
                                      : Fifth{{4.8274344838, -9.3401866833, 9.0533334899, -4.3960100272, 0.85542417619},
                                              {3.0948410549e-06, -3.5998686196e-06, 2.785376319e-06, 2.785376319e-06,
                                               -3.5998686196e-06, 3.0948410549e-06}};
    const double s0 =
        modern ? slope(0.45, 43.7555555555556 * R, 1.0, 19.69 * R) : slope(0.45, 28.8888888888889 * R, 1.0, 13.0 * R);
    // The voicing table holds these slopes divided by 10000 and negated: -0.0035 there is 35 here.
    const double s1 = slope(1.0, 35.0, 0.057, 614.0350877192979);
    const double s2 = slope(1.0, 80.2125844320371, 0.9, 89.12509381337455);
    const double s3 = slope(1.0, 15.0, 0.9, 15.0);
    const double k = R == 7 ? 0.7095 : 0.722;
    const double fsR = fs * R;
    const Section post = design(0, 2300, 1.0, 0, fsR);
    const Section hp = design(1, modern ? 18 : 200, 1.0, 0, fsR), lp = design(0, modern ? 10000 : 2000, 1.0, 0, fsR);
    std::vector<Stage> pre = {shelf};
    if (modern)
        pre.push_back({10, 2300, 0.5, 6});
    const Complex before = chain(pre, fs, w0) * (modern ? 0.501187233 * x : x);
    const Complex over = oversampledResponse(
        hr, R, w0,
        [&](double theta)
        {
            const Complex z1 = std::polar(1.0, -theta);
            // The last shaper's slope s3 weighs only the high band. At theta = 0 the (1 - z1) term
            // vanishes and the split gives 0.66 * 1.4 = 0.924 whatever s3 is; at theta = pi the
            // low term vanishes and it gives 1.32 * s3.
            const Complex split = 0.66 * (0.7 * (1.0 + z1) * (1.0 - k) + s3 * (1.0 + k) * (1.0 - z1)) / (1.0 - k * z1);
            return s0 * response(post, theta) * s1 * response(hp, theta) * response(lp, theta) * s2 * split;
        });
    std::vector<Stage> after = tone;
    // At 0 dB this seventh tone stage has unity gain; CLEAN's list stops at six.
    after.push_back({10, 8000, 0.8, 0});
    const std::vector<Stage> revise =
        modern ? std::vector<Stage>{{10, 280, 0.55, 9}, {10, 6000, 1.2, 10}}
               : std::vector<Stage>{{10, 170, 0.55, 6}, {12, 8000, 1.0, 6}, {10, 10000, 0.5, 2}, {10, 6000, 1.2, 4}};
    after.insert(after.end(), revise.begin(), revise.end());
    after.push_back({1, 20, 1.0, 0});
    return std::abs(before * over * chain(after, fs, w0)) * level * (modern ? 0.5 : 0.56234133);
}
} // namespace

TEST(MesaDual, SmallSignalGainOfEachChannelAtItsDefaults)
{
    const struct
    {
        const char* name;
        float type;
        double fs;
    } cases[] = {{"CLEAN", 0.0f, 44100.0}, {"VINTAGE", 0.5f, 44100.0}, {"MODERN", 1.0f, 44100.0},
                 {"CLEAN", 0.0f, 48000.0}, {"VINTAGE", 0.5f, 48000.0}, {"MODERN", 1.0f, 48000.0}};
    for (const auto& c : cases)
    {
        std::vector<float> knobs(18, 0.5f);
        knobs.push_back(c.type);
        const int channel = c.type < 0.33f ? 0 : c.type >= 0.66f ? 2 : 1;
        // The model is linear, so the test level must keep every tanh near its origin. VINTAGE's
        // slopes without R multiply to about 13 * 35 * 80.2 * 14.25 = 5.2e5, which is why the
        // level is as low as 1e-9.
        for (double f : kTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, knobs, c.fs, f, 1e-9)), dB(expectedGain(channel, c.fs, f)),
                        kGainToleranceDb)
                << c.name << " at " << c.fs << " Hz, " << f << " Hz";
    }
}

// A channel that is not running takes its knob changes at once and plays
// them when selected; the running one does not hear them.
TEST(MesaDual, KnobsOfAnotherChannelAreSilentUntilItIsSelected)
{
    const std::vector<double> in = sine(0.1, 330.0, 44100.0, 8192);
    auto plain = open(kType, 44100.0f, 256);
    auto turned = open(kType, 44100.0f, 256);
    ASSERT_TRUE(plain && turned && plain->object && turned->object);
    // Only turned is changed, and its selector is left alone, so the channel that plays is the
    // same in both instances.
    for (int i = 1; i <= 6; ++i)
        turned->object->setParameter(i, 0.9f);
    // Exact equality, with no tolerance: the slightest leak from the idle channel fails.
    EXPECT_EQ(run(*turned, in, 256), run(*plain, in, 256));
}
