/*
 * Compares the amp's measured small-signal gain with one computed from its stages, and checks that
 * VOLUME at 0 ends in silence. expectedGain multiplies three parts: the filters and drive before
 * the oversampled section, that section with each waveshaper replaced by its slope at 0, and the
 * filters and gain after it. This holds only for signals small enough to stay on the straight part
 * of both curves, hence the tiny level used for measuring.
 */
#include "../common/BassAmpTestSupport.h"

#include <gtest/gtest.h>

using namespace bassamptest;

namespace
{
const char* const kType = "BassAmp_06";

// The small-signal path: input voicing, volume shelf, drive, the
// oversampled section (resampler, shaper 1, tone stack, presence, shaper 2,
// resampler), revise stages, DC blocker, output gain.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    // The knobs come in Param order without the reserved entry: PRESENCE, MIDDLE, BASS, TREBLE,
    // VOLUME.
    const double p = knobs[0], m = knobs[1], b = knobs[2], t = knobs[3], v = knobs[4];
    const int R = factorAt(fs);
    const Fifth& resampler = R == 7 ? kTweed48000 : kTweedOther;
    const double w0 = 2.0 * kPi * freq / fs;

    // VOLUME acts twice here, on the last shelf and on the drive: at v = 0.5 the shelf cuts 5.8 dB
    // and the drive is 0.249.
    const Complex before =
        chain({{11, 78, 1.0, -3.6},
               {10, 2500, 0.8, 6.0},
               {1, 400, 1.0, 0},
               {1, 200, 1.0, 0},
               {12, 8000, 1.0, -5.0},
               {1, 8, 1.0, 0},
               {11, (7956.5 * v - 547.38) * v + 1626.7, 1.0, v * ((38.77 * v - 88.43) * v + 76.426) - 26.739}},
              fs, w0) *
        (v * 0.4982760400673842);
    const double s1 = TanhCurve{1.0, 35.0 * R, 0.8, 43.75 * R}.slope();
    const double s2 = TanhCurve{0.206, 40.55286134036377, 0.999, 8.353889436114948}.slope();
    // Tone stack and presence section form one list, as nothing but linear filters lies between
    // the two waveshapers. The first five rows are the tone stack.
    const std::vector<Stage> tone = {
        {11, 20, 1.0, b * (b * (21.088 * b - 46.41) + 35.297) - 11.065},
        {10, (48.59 * b - 84.508) * b + 56.463, b * (0.1789 * b - 0.3576) + 0.3501,
         ((13.183 * b - 27.744) * b + 19.144) * b + 1.6803},
        {10, (115.12 * m - 328.84) * m + 832.63, m * ((-1.9703 * m + 4.3129) * m - 3.3884) + 1.5944,
         (-10.522 * m + 21.495) * m - 14.165},
        {12, ((-17233 * t + 33789) * t - 21514) * t + 7539.1, 1.0,
         ((-7.5374 * t + 19.966) * t - 5.7983) + (m * (-1.1151 * m + 3.5948) - 1.518625) * (t * (2.8 * t - 6.8) + 4.0)},
        {10, 80, 0.8, 12 * b - 6},
        {1, 8, 1.0, 0},
        {2, 18000, 1.0, 0},
        {12, (899.63 * p - 1887) * p + 1378.2, 1.0, 1.9754 * p - 0.1372},
        {10, 8000, 0.8, 12 * p - 6}};
    const Complex oversampled = throughOversampling(R, w0,
                                                    [&](double theta)
                                                    {
                                                        // The same response serves the way up and the way
                                                        // down, so it enters the product twice.
                                                        const Complex hr = response(resampler, theta);
                                                        return hr * s1 * chain(tone, fs * R, theta) * s2 * hr;
                                                    });
    // The 20 Hz stage at the end is the DC blocker, the three before it are the revise stages.
    const Complex after =
        chain({{10, 400, 0.3, 4.0}, {10, 800, 1.1, -9.0}, {10, 60, 0.5, 10.0}, {1, 20, 1.0, 0}}, fs, w0) * 0.25118864;
    return std::abs(before * oversampled * after);
}
} // namespace

TEST(FenderBASSMAN59, SmallSignalGainFollowsTheStages)
{
    // The last case puts MIDDLE at 0 and VOLUME at 1, far from the centre where the laws meet the
    // start rows.
    const GainCase cases[] = {
        {"defaults", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 44100.0},
        {"defaults at 48 kHz", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 48000.0},
        {"scooped and loud", {1.0f, 0.0f, 0.9f, 0.8f, 1.0f}, 44100.0},
    };
    for (const GainCase& c : cases)
        for (double f : kBassTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-9)), dB(expectedGain(c.knobs, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << f << " Hz";
}

// VOLUME scales the drive ahead of the first waveshaper, whose value at 0 is
// 0: at 0 nothing reaches the output once the fade from the last block is over.
TEST(FenderBASSMAN59, VolumeAtZeroSilences)
{
    auto m = make(kType);
    ASSERT_TRUE(m);
    const std::vector<double> warm = run(*m, sine(0.5, 110.0, 44100.0, 4096), 256);
    // Without this check a module that never made a sound would pass the test too.
    ASSERT_GT(peakFrom(warm, 2048), 1e-3);
    m->object->setParameter(5, 0.0f);
    const std::vector<double> out = run(*m, sine(0.5, 110.0, 44100.0, 44100), 256);
    // The first 0.9 s are left out, since the drive ramp and the low filters need time to die
    // away.
    EXPECT_LT(peakFrom(out, out.size() - 4410), 1e-9);
}
