#include "../testing/FxTestTools.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
enum
{
    kOnOff,
    kDepth,
    kRateParam,
    kMix,
    kFeedback
};

constexpr double kSlope = 1e-6;

struct Taps
{
    Signal first, second; // delay of each tap, in samples, per output sample
};

// A rising ramp in, Mix 1 and no feedback: each output minus the input is
// the ramp read at its tap, so the tap's delay is exact at every sample.
Taps measureTaps(float depth, float rate, size_t length)
{
    auto m = make("Ensemble");
    m->object->setParameter(kDepth, depth);
    m->object->setParameter(kRateParam, rate);
    m->object->setParameter(kMix, 1.0f);
    m->object->setParameter(kFeedback, 0.0f);
    Signal in(length);
    for (size_t i = 0; i < length; ++i)
        in[i] = kSlope * static_cast<double>(i);
    const std::vector<Signal> out = run(*m, in, 512);
    Taps taps{Signal(length), Signal(length)};
    for (size_t i = 0; i < length; ++i)
    {
        taps.first[i] = static_cast<double>(i) - (out[0][i] - in[i]) / kSlope;
        taps.second[i] = static_cast<double>(i) - (in[i] - out[1][i]) / kSlope;
    }
    return taps;
}
} // namespace

TEST(Ensemble, SweepRateFollowsRate)
{
    struct Case
    {
        float rate;
        double hz; // 0.1 + 9.9 x Rate^2
    };
    const Case cases[] = {{0.37605071f, 1.5}, {0.5f, 2.575}, {1.0f, 10.0}};
    for (const Case& c : cases)
    {
        const Taps taps = measureTaps(0.34f, c.rate, static_cast<size_t>(kRate) * 4);
        EXPECT_NEAR(crossingRate(taps.first, 4410, taps.first.size()), c.hz, c.hz * 0.01) << c.rate;
    }
}

TEST(Ensemble, SlowestSweepSpansItsDepthAndTheSecondTapTrails2ms)
{
    // Rate 0 and Depth 0 at 44.1 kHz: 42 samples plus 0 .. 116.
    const Taps taps = measureTaps(0.0f, 0.0f, static_cast<size_t>(kRate) * 11);
    double lo = 1e9, hi = -1e9;
    for (size_t i = 4410; i < taps.first.size(); ++i)
    {
        lo = std::min(lo, taps.first[i]);
        hi = std::max(hi, taps.first[i]);
        ASSERT_NEAR(taps.second[i] - taps.first[i], 88.2, 1e-3) << i;
    }
    EXPECT_NEAR(lo, 42.0, 1.0); // the 4 Hz smoothing rounds the turns
    EXPECT_NEAR(hi, 158.0, 1.0);
}

TEST(Ensemble, MixZeroLeavesBothOutputsTheInput)
{
    auto m = make("Ensemble");
    m->object->setParameter(kMix, 0.0f);
    const Signal in = sine(8192, 300.0);
    const std::vector<Signal> out = run(*m, in, 512);
    for (size_t i = 512; i < in.size(); ++i)
    {
        ASSERT_EQ(out[0][i], in[i]) << i;
        ASSERT_EQ(out[1][i], in[i]) << i;
    }
}
