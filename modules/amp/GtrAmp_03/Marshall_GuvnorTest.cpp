/*
 * Checks the amp against a formula for its small-signal gain and checks the timing of its On/Off
 * crossfade. The expected gain is computed independently as a product of complex stage responses,
 * with the voicing numbers written out again, so a change of voicing has to be made here as well.
 * The crossfade test renders the same sine with and without switch changes and compares the
 * outputs sample by sample.
 */
#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "GtrAmp_03";

// The small-signal path at the defaults: pre and post stages, drive, the
// fourfold oversampled shaper (40 x tanh(150 x) at small levels), tone
// stack, revise low-pass, DC blocker, LEVEL^2 and the fixed -22 dB.
double expectedGain(double fs, double freq)
{
    const double w0 = 2.0 * kPi * freq / fs;
    // GAIN enters raw, the three tone knobs pass through a square root (0.5 becomes 0.7071) and
    // LEVEL is squared to 0.25.
    const double g = 0.5, T = std::sqrt(0.5), M = T, B = T, L = 0.25;
    const double post1 = ((((-261058.0 * g + 729509.0) * g - 693228.0) * g + 191524.0) * g + 45243.0) * g + 1005.1;
    // The third and fourth stages use the frequency and q that GAIN glides to, not the starting
    // values of the voicing table.
    const Complex before = chain({{1, 18, 1.0, 0},
                                  {10, 8000, 1.4, 16},
                                  {0, std::min(post1, 0.5 * fs), 1.0, 0},
                                  {7, 5.0, (((1.8648 * g - 3.411) * g + 1.2483) * g - 0.0618) * g + 0.508, 0},
                                  {10, 940, 0.5, ((71.814 * g - 128.12) * g + 100.31) * g + 0.8371}},
                                 fs, w0) *
                           (0.000562341 + g * (0.022493653 - 0.000562341));
    const Fifth hr = static_cast<int>(fs) == 48000
                         ? Fifth::symmetric(4.6887743647, -8.8455565369, 8.3908432652, -4.0014723233, 0.76735043172,
                                            1.0043107324e-05, 6.0398759698e-06, 1.4316282305e-05)
                         : Fifth::symmetric(4.6570034123, -8.7359007754, 8.2485821769, -3.9193784241, 0.74960174639,
                                            1.2664344055e-05, 1.1685628874e-05, 2.1581953066e-05);
    // The factor 40 is the drive that follows the limiter; the limiter itself is left out, as
    // small signals stay below it.
    const double shaper = 40.0 * chordSlopes([](double x) { return std::tanh(150.0 * x); }).mean();
    const Complex over = oversampledResponse(hr, 4, w0, [&](double) { return shaper; });
    // The constant -5.565 is 9.2 - 14.765 from the amp's own formula, already summed; -10.2629
    // below is likewise -12.38 + 2.1171.
    const double g1 = ((1.766 * T - 1.9916) * T + 1.6143) * T - 0.4849 + (-1.2437 * M - 1.1982) * M + 1.2031 +
                      ((52.083 * B - 101.34) * B + 67.693) * B - 5.565;
    const Complex after = chain(
        {{11, ((-1347.6 * M + 2429.0) * M - 1439.0) * M + 399.93, 1.0, g1},
         {11, 1400, 1.0,
          (-0.6015 * T - 0.6673) * T - 1.9645 + (1.5235 * M + 1.0339) * M + ((13.542 * B - 27.812) * B + 20.115) * B},
         {10,
          (17542.0 * T - 30452.0) * T + 16315.7 + ((10452.0 * M - 10689.0) * M + 5932.1) * M +
              (2857.1 * B - 5157.1) * B,
          ((-1.1702 * M + 4.02) * M - 4.4789) * M + 2.1146 + ((0.7292 * B - 0.683) * B - 0.068) * B,
          (-16.58 * M + 29.955) * M - 10.2629 + ((-10.417 * B + 16.071) * B - 9.7173) * B},
         {12, 1500, 1.0, 8.0 - 10.0 * (1.0 - T)},
         {0, (((34965.0 * L - 46892.0) * L + 24720.0) * L - 1170.9) * L + 839.86, 1.0, 0},
         {1, 20, 1.0, 0}},
        fs, w0);
    return std::abs(before * over * after) * L * 0.07943282;
}
} // namespace

TEST(Marshall_Guvnor, SmallSignalGainAtTheDefaults)
{
    // The rates reach both resampler sets and both sides of the frequency cap: the 22290 Hz post
    // stage is held at 22050 Hz for 44100 Hz but fits under 24000 Hz for 48000 Hz.
    for (double fs : {44100.0, 48000.0, 96000.0})
        for (double f : kTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, fs, f, 1e-9)), dB(expectedGain(fs, f)),
                        kGainToleranceDb)
                << fs << " Hz, " << f << " Hz";
}

// Off: the processed sound fades out over 16 ms, then the dry input fades in
// over 16 ms from a silent sample; on again the reverse. A change back while
// the processed sound fades out keeps fading it out and fades it in again.
TEST(Marshall_Guvnor, OnOffCrossfadesOverSixteenMillisecondsEachWay)
{
    const double fs = 44100.0;
    // 16 ms at 44100 Hz is 705.6 samples, cut to 705. The switch at 1024 falls on the start of
    // block 16, so both fades are over at 1024 + 2 x 705 = 2434.
    const int L = 705, block = 64, at = 1024;
    const std::vector<double> in = sine(0.2, 220.0, fs, 8192);
    auto render = [&](std::vector<std::pair<int, float>> changes)
    {
        auto m = open(kType, static_cast<float>(fs), block);
        std::vector<double> out(in.size());
        // If the module does not open, the output stays silent and the comparison with the dry
        // input fails.
        if (!m || !m->object)
            return out;
        for (size_t j0 = 0; j0 < in.size(); j0 += block)
        {
            // A change is applied only when its position equals the start of a block, so positions
            // have to be multiples of 64.
            for (const auto& c : changes)
                if (static_cast<size_t>(c.first) == j0)
                    m->object->setParameter(0, c.second);
            std::vector<double> chunk(in.begin() + static_cast<long>(j0), in.begin() + static_cast<long>(j0 + block));
            double* ins[1] = {chunk.data()};
            double* outs[1] = {out.data() + j0};
            m->process(ins, outs, block);
        }
        return out;
    };
    const std::vector<double> on = render({});
    const std::vector<double> off = render({{at, 0.0f}});
    // The weight starts at 1 on the sample of the switch and ends at 1/705, still against the
    // processed sound.
    for (int j = 0; j < L; ++j)
        ASSERT_NEAR(off[at + j], on[at + j] * (L - j) / L, 1e-12) << j;
    for (int j = 0; j < L; ++j)
        ASSERT_NEAR(off[at + L + j], in[static_cast<size_t>(at + L + j)] * j / L, 1e-12) << j;
    // Exact equality: once the fade is over, the dry input has to come through unaltered.
    for (int j = at + 2 * L; j < 8192; ++j)
        ASSERT_EQ(off[static_cast<size_t>(j)], in[static_cast<size_t>(j)]) << j;

    // The switch returns 128 samples into the 705-sample fade-out, so the turn to fading in still
    // comes at 1024 + 705 = 1729.
    const std::vector<double> back = render({{at, 0.0f}, {at + 2 * block, 1.0f}});
    for (int j = 0; j < L; ++j)
        ASSERT_NEAR(back[at + j], on[at + j] * (L - j) / L, 1e-12) << j;
    // The uninterrupted render can serve as the reference because the chain goes on running while
    // its sound is faded, which keeps filter states and ramps in step.
    for (int j = 0; j < L; ++j)
        ASSERT_NEAR(back[at + L + j], on[at + L + j] * j / L, 1e-12) << j;
    for (int j = at + 2 * L; j < 8192; ++j)
        ASSERT_EQ(back[static_cast<size_t>(j)], on[static_cast<size_t>(j)]) << j;
}
