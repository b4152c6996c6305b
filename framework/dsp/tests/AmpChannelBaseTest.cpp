#include "dsp/AmpChannelBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
// |H| of sum b_k z^-k / (1 - sum a'_k z^-k) at f for rate fs.
double magnitude(const AmpChannelBase& c, double f, double fs)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
    std::complex<double> num = 0.0, den = 1.0, zk = 1.0;
    for (int k = 0; k <= 5; ++k)
    {
        num += c.b[k] * zk;
        if (k > 0)
            den -= c.a[k - 1] * zk;
        zk *= z1;
    }
    return std::abs(num / den);
}

TEST(AmpChannelBase, CoefficientSetIsChosenByTheTruncatedRate)
{
    struct Case
    {
        double rate;
        int truncated;
        double a1, b0;
        double oversampled; // the rate the set is designed for
    };
    const Case cases[] = {{48000.0, 48000, 4.4335740193, 4.9012571903e-05, 8 * 48000.0},
                          {48000.5, 48000, 4.4335740193, 4.9012571903e-05, 8 * 48000.0},
                          {44100.0, 44100, 4.3724453427, 6.6396688505e-05, 8 * 44100.0},
                          {96000.0, 96000, 4.3724453427, 6.6396688505e-05, 8 * 44100.0},
                          {47999.9, 47999, 4.3724453427, 6.6396688505e-05, 8 * 44100.0}};
    for (const Case& c : cases)
    {
        AmpChannelBase ch(c.rate);
        EXPECT_EQ(ch.sampleRate, c.rate);
        EXPECT_EQ(ch.sampleRateInt, c.truncated);
        EXPECT_EQ(ch.a[0], c.a1) << c.rate;
        EXPECT_EQ(ch.b[0], c.b0) << c.rate;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(ch.b[k], ch.b[5 - k]) << "symmetric feed-forward, rate " << c.rate;
        for (double s : ch.resampleState)
            EXPECT_EQ(s, 0.0);
        // Each set: unity at DC and about -0.3 dB at 20 kHz at its oversampled rate.
        EXPECT_NEAR(magnitude(ch, 0.0, c.oversampled), 1.0, 1e-4) << c.rate;
        EXPECT_NEAR(20.0 * std::log10(magnitude(ch, 20000.0, c.oversampled)), -0.3, 0.1) << c.rate;
    }
}
} // namespace
