/*
 * Checks the amp's small-signal gain against a closed-form reference, the one-block MASTER ramp,
 * and silence with either gain knob at zero. Here the reference multiplies complex frequency
 * responses instead of running samples, which works because each shaper has equal slopes on its
 * two sides. expectedGain splits the chain into the part before the oversampled section, that
 * section and the part after it, then takes the magnitude of the product. The other two tests run
 * real blocks through modules opened by make.
 */
#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "GtrAmp_01";

// Returns a magnitude for either sign of x when scale and slope are positive; the caller puts the
// minus sign on the negative side.
double tanhSide(double scale, double slope, double x) { return scale * std::tanh(slope * std::fabs(x)); }

// The small-signal path: pre and post stages, drive, the oversampled section
// (resampler, shaper 1, power stage, shaper 2, crossover with shaper 3 on the
// high band, resampler), the tone stack, revise stage, DC blocker, master.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    const double presence = knobs[0], bass = knobs[1], middle = knobs[2], treble = knobs[3];
    const double master = knobs[4], preAmp = knobs[5];
    const int R = factorAt(fs);
    const Fifth& resampler = R == 7 ? kResampler48000 : kResamplerOther;
    const double k = R == 7 ? 0.7095 : 0.722;
    const double w0 = 2.0 * kPi * freq / fs;

    // PRE-AMP enters as a cube, and R restores the level lost to zero stuffing. At 48 kHz with
    // PRE-AMP at 0.2 the drive is 7 * 0.103514216 * 0.008, about 0.0058.
    const Complex before =
        chain({{0, 13000, 1.0, 0}, {6, 15000, 0.8, 0}, {10, 1000, 0.2, 8.5}, {10, 3000, 0.5, 6}, {10, 2000, 0.8, 6}},
              fs, w0) *
        (R * 0.103514216 * preAmp * preAmp * preAmp);

    // The mean stands for the whole shaper only while both sides agree, as in 1.0 * 22.63 = 0.5 *
    // 45.26. Unequal sides would need a reference that runs in time.
    auto side = [](double sp, double mp, double sm, double mm)
    { return chordSlopes([=](double x) { return x > 0 ? tanhSide(sp, mp, x) : -tanhSide(sm, mm, x); }).mean(); };
    // The slopes are the rate constants of the voicing table times -10000, so -0.002263 there
    // becomes 22.63 here. A change to the table has to be repeated in these lines.
    const double s1 = side(1.0, 22.63, 0.5, 45.26);
    const double s2 = side(0.26, 50.14570622951972, 0.5, 26.07576724025);
    const double s3 = side(1.0, 40.0, 1.0, 40.0);
    const Section power = design(10, 8000.0, 0.2, 5.0, fs * R);
    // theta is the angle per oversampled sample, which is why the power stage above is designed at
    // fs * R and not at fs.
    const Complex oversampled =
        throughOversampling(R, w0,
                            [&](double theta)
                            {
                                const Complex z1 = std::polar(1.0, -theta);
                                // Sum of the crossover's two bands over their shared pole k. At
                                // theta = 0 the high term vanishes and the rest is 2 (1 - k) / (1
                                // - k) = 2; at theta = pi only the high band is left, with gain 2
                                // * s3.
                                const Complex crossover =
                                    (s3 * (1.0 + k) * (1.0 - z1) + (1.0 - k) * (1.0 + z1)) / (1.0 - k * z1);
                                const Complex hr = response(resampler, theta);
                                return hr * s1 * response(power, theta) * s2 * crossover * hr;
                            });

    // The square root of BASS is used only for the 120 Hz stage, which is therefore flat at BASS
    // 0.25. The shelf and high-pass formulas below take the raw knob.
    const double b = std::sqrt(bass), m = middle, t = treble, p = presence * presence;
    const double f2 =
        ((711.9 * m - 592.86) * m - 219.55) * m + 1596.2124999999999 + ((-2761.9 * t + 5567.7) * t - 3685.8) * t;
    const double g2 =
        ((-19.048 * t + 38.47) * t - 25.922) * t - 0.0236 + 5.7481 - 11.5 + ((7e-12 * m - 10.0) * m + 17.0) * m;
    const double f3 = ((1904.8 * t - 3737.0) * t + 2232.2) * t + 802.1;
    const double g3 =
        ((14.286 * t - 32.427) * t + 31.141) * t - 8.9737 - 0.2758 - 2.0 + ((7.1429 * m - 10.714) * m + 7.5714) * m;
    // Runs from -3 dB at BASS 0 to 3.8 dB at 1, rising fastest at the low end: 0.5 already gives
    // -3 + 6.8 * 0.75 = 2.1 dB.
    const double shelf = -3.0 + 6.8 * (1.0 - (1.0 - bass) * (1.0 - bass));
    const double highPass = 7.0 + 93.0 * std::pow(1.0 - bass, 5.0);
    const double q2 = 0.55 + 0.85 * std::pow(1.0 - middle, 3.0);
    // The seventh tone stack stage stays flat and is left out. The last entry is the DC blocker.
    const Complex after = chain({{11, 200, 1.0, shelf},
                                 {10, f2, q2, g2},
                                 {12, f3, 1.0, g3},
                                 {1, highPass, 1.0, 0},
                                 {10, 120, 0.8, 12.0 * b - 6.0},
                                 {10, 6000, 0.8, 10.0 * p},
                                 {10, 1200, 1.2, -10.0},
                                 {1, 20, 1.0, 0}},
                                fs, w0) *
                          (master * master);
    return std::abs(before * oversampled * after);
}

// Folds a missing module and a missing object into one null result, so callers need a single
// check. The rate is fixed at 44.1 kHz.
std::unique_ptr<kpmtest::Module> make(int block)
{
    auto m = open(kType, 44100.0f, block);
    return m && m->object ? std::move(m) : nullptr;
}
} // namespace

TEST(JCM800, SmallSignalGainFollowsTheStages)
{
    const GainCase cases[] = {
        {"defaults", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 44100.0},
        {"bright lead", {1.0f, 0.2f, 0.8f, 0.9f, 0.8f, 1.0f}, 44100.0},
        {"dark at 48 kHz", {0.1f, 1.0f, 0.0f, 0.3f, 0.3f, 0.2f}, 48000.0},
    };
    for (const GainCase& c : cases)
        for (double f : kTestFrequencies)
        {
            const double expected = dB(expectedGain(c.knobs, c.fs, f));
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-9)), expected, kGainToleranceDb)
                << c.what << " at " << f << " Hz";
        }
}

// MASTER is the last gain: a change moves it linearly across one block,
// from the old value on the first sample to the new one on the last; a
// one-sample block keeps the old value for its sample.
TEST(JCM800, MasterRampsAcrossOneBlock)
{
    for (int n : {64, 7, 1})
    {
        // Both instances get the same input and the same warm-up, so their filter states match and
        // the MASTER change is the only difference between them.
        auto steady = make(n);
        auto moved = make(n);
        ASSERT_TRUE(steady && moved);
        const std::vector<double> in = sine(0.2, 440.0, 44100.0, 1024);
        const std::vector<double> warm(in.begin(), in.begin() + 512), rest(in.begin() + 512, in.end());
        run(*steady, warm, n);
        run(*moved, warm, n);
        moved->object->setParameter(5, 0.25f);
        const std::vector<double> a = run(*steady, rest, n), b = run(*moved, rest, n);
        const double from = 0.25, to = 0.0625; // MASTER^2
        for (int j = 0; j < 2 * n; ++j)
        {
            // The n < 2 case must come before the division by n - 1. For n = 7 and j = 3 the gain
            // is 0.25 - 0.1875 * 3 / 6 = 0.15625.
            const double gain = j >= n ? to : n < 2 ? from : from + (to - from) * j / (n - 1);
            // The steady output already contains the old gain, so dividing by it leaves only the
            // ramp.
            EXPECT_NEAR(b[static_cast<size_t>(j)], a[static_cast<size_t>(j)] * gain / from, 1e-12)
                << "block " << n << " sample " << j;
        }
    }
}

TEST(JCM800, MasterOrPreAmpAtZeroSilences)
{
    for (int knob : {5, 6})
    {
        auto m = make(256);
        ASSERT_TRUE(m);
        m->object->setParameter(knob, 0.0f);
        const std::vector<double> out = run(*m, sine(0.5, 220.0, 44100.0, 44100), 256);
        double tail = 0.0;
        // Only the last 4410 samples, a tenth of a second, are checked. PRE-AMP sits ahead of most
        // filters, and they need time to ring out after it closes.
        for (size_t i = out.size() - 4410; i < out.size(); ++i)
            tail = std::max(tail, std::fabs(out[i]));
        EXPECT_LT(tail, 1e-9) << "parameter " << knob;
    }
}
