#include "../testing/PedalTestTools.h"

#include <gtest/gtest.h>

using namespace pedaltest;
using kpmtest::ref::RunningChain;
using kpmtest::ref::RunningSection;
using kpmtest::ref::Stage;

namespace
{
constexpr double kRate = 44100.0;

double curve(double v)
{
    v = std::min(std::max(v, -1.0), 1.0);
    return v >= 0.0 ? 0.9 * std::tanh(13.333333333333334 * v) : std::tanh(12.0 * v);
}

// What the gain acts on: the input through the emphasis, the curve and the
// filters after it.
struct Detector
{
    RunningChain before{{{12, 5000.0, 1.0, 10.0}, {1, 60.0, 1.0, 10.0}, {10, 500.0, 2.0, -10.0}}, kRate};
    RunningSection smoothing{smoother(2000.0, kRate)};
    RunningChain after{{{10, 500.0, 1.4, 5.0}}, kRate};

    double run(double x) { return after.run(smoothing.run(curve(before.run(x)))); }
};

struct Knobs
{
    float level;
    float sense;
};

std::unique_ptr<kpmtest::Module> withKnobs(const Knobs& k, float rate = 44100.0f)
{
    auto m = make("PedalFx_03", 512, rate);
    m->object->setParameter(1, k.level);
    m->object->setParameter(2, k.sense);
    return m;
}

double levelGain(float l) { return std::pow(l, 3.0); }
double depth(float s) { return 1.0 + s * s; }
double inputGain(float s) { return 0.75 + 3.25 * s * s; }
} // namespace

// Loud, the smoothed envelope stays at full scale: the gain reduction is the
// whole (1 - 0.35 K)^4 (never below 0.3^4) and the hiss filter is open, so
// every sample is the detector signal times the gains.
TEST(MXRcomp, LoudSineGetsTheFullGainReduction)
{
    const Knobs cases[] = {{0.7f, 0.81f}, {1.0f, 1.0f}, {0.5f, 0.0f}};
    for (const Knobs& k : cases)
    {
        auto m = withKnobs(k);
        const std::vector<double> in = sine(1.0, 500.0, kRate, 88200);
        const std::vector<double> out = run(*m, in);
        Detector d;
        const double r = 1.0 - 0.35 * depth(k.sense);
        ASSERT_GE(r, 0.3 - 1e-9);
        const double g = inputGain(k.sense) * std::pow(r, 4.0) * levelGain(k.level);
        double peak = 0.0;
        for (size_t i = 0; i < in.size(); ++i)
        {
            const double expected = g * d.run(in[i]);
            if (i >= 44100)
            {
                ASSERT_NEAR(out[i], expected, 1e-6 * g) << "SENSE " << k.sense << " at " << i;
                peak = std::max(peak, std::fabs(out[i]));
            }
        }
        EXPECT_GT(peak, 0.5 * g);
    }
}

// Quiet, the curve is linear (slope 12), the envelope is the detector
// signal's peak, the gain reduction small and the hiss filter nearly closed:
// the sine comes out at the amplitude those give, within the envelope's
// ripple.
TEST(MXRcomp, QuietSineIsBarelyReducedAndLowPassed)
{
    struct Case
    {
        Knobs knobs;
        double amplitude;
        double f;
        double rate;
    };
    // The hiss filter's coefficient in silence depends on the rate.
    const Case cases[] = {{{0.7f, 0.81f}, 0.001, 1000.0, 44100.0},
                          {{1.0f, 0.5f}, 0.003, 700.0, 44100.0},
                          {{0.7f, 1.0f}, 0.0003, 2000.0, 44100.0},
                          {{0.7f, 0.81f}, 0.001, 1000.0, 48000.0}};
    for (const Case& c : cases)
    {
        const Knobs& k = c.knobs;
        const double fs = c.rate;
        auto m = withKnobs(k, static_cast<float>(fs));
        const std::vector<double> out = run(*m, sine(c.amplitude, c.f, fs, 2 * static_cast<int>(fs)));
        const double omega = 2.0 * kPi * c.f / fs;
        const double floor = fs == 48000.0 ? 0.0634785 : 0.068880276;
        const kpmtest::ref::Complex h =
            kpmtest::ref::chain({{12, 5000.0, 1.0, 10.0}, {1, 60.0, 1.0, 10.0}, {10, 500.0, 2.0, -10.0}}, fs, omega) *
            12.0 * kpmtest::ref::response(smoother(2000.0, fs), omega) *
            kpmtest::ref::chain({{10, 500.0, 1.4, 5.0}}, fs, omega);
        const double envelope = c.amplitude * std::abs(h);
        ASSERT_LT(envelope, 0.25) << "the hiss filter must not open fully";
        const double s = std::sqrt(envelope);
        const double r = 1.0 - 0.35 * s * depth(k.sense);
        const double open = floor + (1.0 - floor) * 2.0 * s;
        const double hiss = open / std::abs(1.0 - (1.0 - open) * std::polar(1.0, -omega));
        const double expected = envelope * inputGain(k.sense) * std::pow(r, 4.0) * hiss * levelGain(k.level);
        const double measured = std::abs(kpmtest::ref::tone(out, static_cast<int>(fs), static_cast<int>(fs), c.f, fs));
        EXPECT_NEAR(measured / expected, 1.0, 0.002) << c.amplitude << " at " << c.f;
    }
}
