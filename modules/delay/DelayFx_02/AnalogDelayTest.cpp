#include "../testing/DelayTestTools.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace delaytest;

namespace
{
enum
{
    kTime = 1,
    kFeedback = 2,
    kDamp = 3,
    kMix = 4
};

int timeCurve(float x) { return static_cast<int>(441.0f + x * x * static_cast<float>(220500 - 441)); }

std::unique_ptr<kpmtest::Module> echo(float time, float feedback)
{
    auto m = make("DelayFx_02");
    m->object->setParameter(kTime, time);
    m->object->setParameter(kFeedback, feedback);
    m->object->setParameter(kDamp, 1.0f);
    m->object->setParameter(kMix, 1.0f);
    return m;
}

// A Hann-windowed tone burst of `cycles` periods at f Hz, placed at `at`.
void addBurst(std::vector<double>& v, size_t at, double f, int cycles)
{
    const int n = static_cast<int>(cycles * kRate / f);
    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / n);
        v[at + static_cast<size_t>(i)] += w * std::sin(2.0 * M_PI * f * i / kRate);
    }
}

double energy(const std::vector<double>& v, size_t from, size_t to)
{
    double e = 0.0;
    for (size_t i = from; i < to && i < v.size(); ++i)
        e += v[i] * v[i];
    return e;
}
} // namespace

TEST(AnalogDelay, RepeatsComeEveryDelayScaledByTheFeedbackGain)
{
    struct Case
    {
        float feedback;
        double gain; // 0.95 x Feedback
    };
    const Case cases[] = {{1.0f, 0.95}, {0.5f, 0.475}, {0.2f, 0.19}};
    const int delay = timeCurve(0.1f);
    const size_t at = 10000; // after the warm-up of one delay and the 5 ms fade-in
    for (const Case& c : cases)
    {
        auto m = echo(0.1f, c.feedback);
        std::vector<double> in(at + 8 * static_cast<size_t>(delay), 0.0);
        addBurst(in, at, 300.0, 3); // well inside the feedback's pass band
        const Stereo out = run(*m, in, 512);
        const size_t span = static_cast<size_t>(delay / 2);
        double previous = energy(out.left, at + delay - span / 2, at + delay + span);
        EXPECT_GT(previous, 1.0) << "the first echo sounds";
        for (int k = 2; k <= 5; ++k)
        {
            const size_t centre = at + static_cast<size_t>(k * delay);
            const double e = energy(out.left, centre - span / 2, centre + span);
            EXPECT_NEAR(std::sqrt(e / previous), c.gain, 0.03 * c.gain + 0.005) << c.feedback << " repeat " << k;
            previous = e;
        }
    }
}

TEST(AnalogDelay, BothInputsFeedTheLine)
{
    const int delay = timeCurve(0.1f);
    const size_t at = 10000;
    for (int side = 0; side < 2; ++side)
    {
        auto m = echo(0.1f, 0.0f);
        std::vector<double> silent(at + 2 * static_cast<size_t>(delay), 0.0), burst(silent);
        addBurst(burst, at, 300.0, 3);
        std::vector<double>& l = side == 0 ? burst : silent;
        std::vector<double>& r = side == 0 ? silent : burst;
        std::vector<double> outL(l.size()), outR(l.size());
        for (size_t done = 0; done < l.size(); done += 512)
        {
            double* ins[2] = {l.data() + done, r.data() + done};
            double* outs[2] = {outL.data() + done, outR.data() + done};
            m->process(ins, outs, static_cast<int>(std::min<size_t>(512, l.size() - done)));
        }
        // Half of the burst's level on both sides one delay later.
        const double echoL = energy(outL, at + delay - 100, at + delay + 1000);
        const double echoR = energy(outR, at + delay - 100, at + delay + 1000);
        const double dry = energy(burst, at, at + 1000);
        EXPECT_NEAR(std::sqrt(echoL / dry), 0.5, 0.05) << side;
        EXPECT_NEAR(std::sqrt(echoR / dry), 0.5, 0.05) << side;
    }
}

TEST(AnalogDelay, HighFrequenciesAreCutBeforeTheLine)
{
    const int delay = timeCurve(0.1f);
    const size_t at = 10000;
    double level[2] = {};
    const double tones[2] = {500.0, 18000.0};
    for (int k = 0; k < 2; ++k)
    {
        auto m = echo(0.1f, 0.0f);
        std::vector<double> in(at + 2 * static_cast<size_t>(delay), 0.0);
        addBurst(in, at, tones[k], static_cast<int>(tones[k] / 100.0)); // 10 ms each
        const Stereo out = run(*m, in, 512);
        level[k] = std::sqrt(energy(out.left, at + delay - 100, at + delay + 600) / energy(in, at, at + 500));
    }
    EXPECT_NEAR(level[0], 1.0, 0.05);
    EXPECT_LT(level[1], 0.4) << "the first-order shelf of -24 dB at 12 kHz";
}

// At "Time" 1.0 the delay is the whole line: both reads wrap inside it.
TEST(AnalogDelay, LongestDelayUsesTheWholeLine)
{
    auto m = echo(1.0f, 0.0f);
    const size_t at = 230000;
    std::vector<double> in(at + 221000, 0.0);
    addBurst(in, at, 300.0, 1);
    const Stereo out = run(*m, in, 4096);
    // The burst's peak sits near its middle: find it in the input and the echo.
    const size_t dryPeak = peakIndex(in, at, at + 200);
    const size_t echoPeak = peakIndex(out.left, at + 220000, at + 221000);
    EXPECT_NEAR(static_cast<double>(echoPeak - dryPeak), 220500.0, 3.0);
}

// After every rate change the delay starts settled at the "Time" length: the
// first echoes come at that delay, not on a glide up from 0.
TEST(AnalogDelay, ARateChangeStartsTheDelaySettled)
{
    auto m = echo(0.1f, 0.0f);
    run(*m, std::vector<double>(20000, 0.0), 512);
    m->object->setSampleRate(48000.0f);
    const int delay = static_cast<int>(480.0f + 0.1f * 0.1f * static_cast<float>(240000 - 480));
    const size_t at = 8000; // after the warm-up of one delay and the fade-in
    std::vector<double> in(at + 2 * static_cast<size_t>(delay), 0.0);
    addBurst(in, at, 300.0, 1);
    const Stereo out = run(*m, in, 512);
    const size_t dryPeak = peakIndex(in, at, at + 200);
    const size_t echoPeak = peakIndex(out.left, at + static_cast<size_t>(delay) / 2, in.size());
    EXPECT_NEAR(static_cast<double>(echoPeak - dryPeak), static_cast<double>(delay), 3.0);
}
