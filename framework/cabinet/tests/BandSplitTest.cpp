// The microphone's crossovers: complementary, so that unit weights give the
// input back, and each low band a real low-pass.

#include "cabinet/BandSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
template <int Bands> void expectBandsSumToTheInput(const double* xo)
{
    BandSplitter<Bands> splitter;
    splitter.setCoefficients(xo);
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (int n = 0; n < 20000; ++n)
    {
        // Noise, then a step and an impulse: every state gets exercised.
        const double input = n < 10000 ? dist(gen) : (n == 15000 ? 3.0 : 0.7);
        double bands[Bands];
        splitter.run(0.5 * input, bands);
        double sum = 0.0;
        for (double b : bands)
            sum += b;
        ASSERT_NEAR(sum, input, 1e-12) << Bands << " bands, sample " << n;
    }
}

// Steady-state amplitude of each band for a sine at omega (radians/sample).
template <int Bands> void bandAmplitudes(const double* xo, double omega, double* amplitude)
{
    BandSplitter<Bands> splitter;
    splitter.setCoefficients(xo);
    for (int i = 0; i < Bands; ++i)
        amplitude[i] = 0.0;
    for (int n = 0; n < 40000; ++n)
    {
        double bands[Bands];
        splitter.run(0.5 * std::cos(omega * n), bands);
        if (n >= 30000)
            for (int i = 0; i < Bands; ++i)
                amplitude[i] = std::max(amplitude[i], std::fabs(bands[i]));
    }
}
} // namespace

TEST(BandSplit, UnitWeightsGiveTheInputBack)
{
    const double mix[2] = {0.98, 0.563};
    const double distance[3] = {0.951, 0.819, 0.634};
    const double mix48000[2] = {0.9816, 0.5925};
    const double distance48000[3] = {0.9549, 0.8325, 0.6594};
    expectBandsSumToTheInput<3>(mix);
    expectBandsSumToTheInput<4>(distance);
    expectBandsSumToTheInput<3>(mix48000);
    expectBandsSumToTheInput<4>(distance48000);
}

TEST(BandSplit, LowBandsPassTheLowsAndTheTopBandTheHighs)
{
    const double xo[3] = {0.951, 0.819, 0.634};
    double low[4], high[4];
    bandAmplitudes<4>(xo, 0.001, low);
    bandAmplitudes<4>(xo, 3.1, high);
    EXPECT_NEAR(low[0], 1.0, 1e-2);
    EXPECT_LT(low[3], 1e-3);
    EXPECT_LT(high[0], 1e-3);
    EXPECT_NEAR(high[3], 1.0, 1e-2);
    // The first low band is the one-pole (1 - xo)(1 + 1/z) / (2 (1 - xo/z)).
    const double a = xo[0];
    const double omega = 0.05;
    double band[4];
    bandAmplitudes<4>(xo, omega, band);
    const double c = std::cos(omega);
    const double expected = std::sqrt((1.0 - a) * (1.0 - a) * (1.0 + c) / (2.0 * (1.0 + a * a - 2.0 * a * c)));
    EXPECT_NEAR(band[0], expected, 1e-3);
}
