/*
 * Predicts the amp's small-signal gain from its filter designs, compares it with the gain of the
 * running module, and checks that MASTER at 0 leaves silence. toneStages turns the voicing, BASS
 * and TREBLE into a stage list and an output gain; expectedGain multiplies that chain with the
 * waveshapers' slopes at 0, the resamplers and the closing filters. The laws are written out again
 * here, so the test does not simply follow an edit of the model's tables.
 */
#include "../common/BassAmpTestSupport.h"

#include <gtest/gtest.h>

using namespace bassamptest;

namespace
{
const char* const kType = "BassAmp_04";
constexpr double kTrim = 0.5623413251903491;

// The tone filter of one voicing and the output gain that goes with it.
std::vector<Stage> toneStages(bool deep, double b, double t, double& outputGain)
{
    // At b = 0.5 the polynomial adds 14.80, so the shelf sits at 400 + 17.534 + 14.80 = 432.34 Hz
    // in both voicings.
    const double shelf = 400.0 + 17.534 + ((42.196 * b - 89.511) * b + 63.81) * b;
    // The last three stages leave their resting gains only above the centre of TREBLE. At t = 1
    // the plain voicing has +5.1, +12 and +8 dB there, the deep one +1, +4 and 0 dB.
    const bool up = t > 0.5;
    if (!deep)
    {
        outputGain = (up ? 0.4 * t + 0.8 : 0.8) * kTrim;
        return {{7, 18, 0.63, 0},
                {11, shelf, 1.0, b * (-23.659 * b + 46.511) - 25.379},
                {10, ((-1177.9 * t + 2527.2) * t - 1826.6) * t + 636.25,
                 t * ((3.6967 * t - 7.7161) * t + 5.4358) + 0.3869, ((0.8896 * t - 2.4272) * t + 3.235) * t - 26.995},
                {12, ((-54293 * t + 104596) * t - 65833) * t + 15532, 1.0, (-19.486 * t + 41.818) * t - 22.574 - 7.0},
                {10, 612, 5.0, up ? (t - 0.5) * 20.4 - 5.1 : -5.1},
                {10, 2500, 3.0, up ? 24 * t - 12 : 0.0},
                {10, 1300, 9.0, up ? 16 * t - 8 : 0.0}};
    }
    outputGain = kTrim;
    return {{7, 15, 0.65, 0},
            {11, shelf, 1.0, (((-184.72 * b + 589.69) * b - 692.74) * b + 359.93) * b - 79.16},
            {10, ((-746.79 * t + 1593.6) * t - 1195.1) * t + 562.46, t * ((1.9999 * t - 4.0834) * t + 2.7592) + 0.4256,
             -18.5},
            {12, (1779.2 * t - 229.28) * t + 1450, 1.0, 21.602 * t - 16.404},
            {10, 612, 5.0, up ? 2 * t - 1 : 0.0},
            {10, 2500, 3.0, up ? 8 * t - 4 : 0.0},
            {10, 1300, 9.0, 0.0}};
}

// Input filters, the tone filter, VOLUME, the oversampled section
// (resampler, shaper 1, low shelf, MASTER, shaper 2, resampler), the final
// filters, DC blocker and output gain.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    // The vector starts at parameter 1, so each index is one below the module's Param value.
    const bool deep = knobs[0] != 0.0f;
    const double volume = knobs[1], t = knobs[2], b = knobs[3], masterLevel = knobs[4];
    const int R = factorAt(fs);
    const Fifth& resampler = R == 7 ? kTweed48000 : kTweedOther;
    const double w0 = 2.0 * kPi * freq / fs;
    double outputGain = 0.0;
    std::vector<Stage> before = {{1, 26, 1.0, 0}, {0, 18000, 1.0, 0}};
    for (const Stage& s : toneStages(deep, b, t, outputGain))
        before.push_back(s);
    // R makes up for the level that zero stuffing loses. The two pairs have equal products, 1.0 *
    // 7.82 R and 0.563 * 13.88988 R, so a tiny signal meets the same slope on both sides of 0.
    const double s1 = TanhCurve{1.0, 7.82 * R, 0.563, 13.8898756660746 * R}.slope();
    const double s2 = TanhCurve{0.365, 103.534246575342, 1.0, 37.79}.slope();
    const Section shelf = design(11, 80.0, 1.0, -2.1, fs * R);
    const Complex oversampled = throughOversampling(R, w0,
                                                    [&](double theta)
                                                    {
                                                        // The resampler's response counts twice, once on the
                                                        // way up and once on the way down.
                                                        const Complex hr = response(resampler, theta);
                                                        return hr * s1 * response(shelf, theta) * masterLevel * s2 * hr;
                                                    });
    const Complex after = chain({{1, 30, 1.0, 0}, {0, 2700, 1.0, 0}, {1, 20, 1.0, 0}}, fs, w0);
    return std::abs(chain(before, fs, w0) * volume * oversampled * after * outputGain);
}
} // namespace

TEST(Fenderbassman100, SmallSignalGainFollowsTheStages)
{
    const GainCase cases[] = {
        {"defaults", {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}, 44100.0},
        {"defaults at 48 kHz", {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}, 48000.0},
        {"bright", {0.0f, 0.7f, 1.0f, 0.2f, 0.6f}, 44100.0},
        {"deep", {1.0f, 0.4f, 0.8f, 0.9f, 0.3f}, 44100.0},
        {"deep at 48 kHz, any value but 0", {0.3f, 0.5f, 0.5f, 0.5f, 0.5f}, 48000.0},
    };
    for (const GainCase& c : cases)
        for (double f : kBassTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-9)), dB(expectedGain(c.knobs, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << f << " Hz";
}

// MASTER scales the signal ahead of the second curve, whose value at 0 is 0.
TEST(Fenderbassman100, MasterAtZeroSilences)
{
    auto m = make(kType);
    ASSERT_TRUE(m);
    // This run fills the filters and ramps with signal, so the silence checked below has to be
    // reached from a sounding state.
    run(*m, sine(0.5, 110.0, 44100.0, 4096), 256);
    m->object->setParameter(5, 0.0f);
    const std::vector<double> out = run(*m, sine(0.5, 110.0, 44100.0, 44100), 256);
    // Only the last 4410 samples (0.1 s) count; the time before them lets the MASTER ramp finish
    // and the low-frequency filters ring out.
    EXPECT_LT(peakFrom(out, out.size() - 4410), 1e-12);
}
