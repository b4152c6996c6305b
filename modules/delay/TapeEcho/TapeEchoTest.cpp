#include "../testing/DelayTestTools.h"

#include <gtest/gtest.h>

using namespace delaytest;

namespace
{
// 10 ms at 44.1 kHz: the shortest "Time".
constexpr size_t kShortDelay = 441;

// A module at the shortest time with the echoes alone audible enough to measure.
std::unique_ptr<kpmtest::Module> shortEcho(float feedback, int block)
{
    auto m = make("TapeEcho", block);
    m->object->setParameter(1, 0.0f);
    m->object->setParameter(2, feedback);
    m->object->setParameter(4, 1.0f);
    return m;
}
} // namespace

// The feedback, damping and mix ramps of the first block used to start at
// -1: with a short "Time" the first echoes left the module inverted.
TEST(TapeEcho, FirstEchoesOfAShortTimeAreNotInverted)
{
    auto m = shortEcho(0.5f, 8192);
    const std::vector<double> in = impulse(8192, 1500);
    const Stereo out = run(*m, in, 8192);
    // The first echo alone: later repeats pass the feedback's high-pass and
    // may swing below 0 of their own accord.
    double lowest = 0.0;
    for (size_t i = 1500 + kShortDelay / 2; i < 1500 + 3 * kShortDelay / 2; ++i)
        lowest = std::min(lowest, out.left[i]);
    EXPECT_GT(lowest, -1e-9);
    EXPECT_GT(peak(out.left, 1500 + kShortDelay - 20, 1500 + kShortDelay + 40), 0.01) << "the echo sounds";
}

// The warm-up ends at one delay plus the wow depth, a fractional count:
// waiting for exact equality kept the taps silent for good.
TEST(TapeEcho, EchoesRepeatEveryDelayAndDecayWithTheFeedback)
{
    auto m = shortEcho(1.0f, 512);
    m->object->setParameter(3, 1.0f);
    const size_t at = 44100; // well after the warm-up and the fade-in
    const Stereo out = run(*m, impulse(at + 10 * kShortDelay, at), 512);
    double previous = 1.0;
    for (int k = 1; k <= 6; ++k)
    {
        const size_t centre = at + static_cast<size_t>(k) * kShortDelay;
        const size_t where = peakIndex(out.left, centre - 30, centre + 60);
        const double level = std::abs(out.left[where]);
        EXPECT_GT(level, 0.0) << "repeat " << k;
        EXPECT_LT(level, previous) << "repeat " << k << " decays";
        EXPECT_NEAR(static_cast<double>(where), static_cast<double>(centre), 40.0) << "repeat " << k;
        previous = level;
    }
}

TEST(TapeEcho, MixZeroGivesTheSmoothedInputOnly)
{
    auto a = make("TapeEcho");
    auto b = make("TapeEcho");
    a->object->setParameter(4, 0.0f);
    b->object->setParameter(4, 0.0f);
    b->object->setParameter(2, 1.0f);
    b->object->setParameter(1, 0.0f);
    std::vector<double> in(60000, 0.0);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(0.01 * static_cast<double>(i));
    const Stereo x = run(*a, in, 512);
    const Stereo y = run(*b, in, 512);
    // Whatever the delay does, nothing of it reaches the outputs after the first block.
    for (size_t i = 512; i < in.size(); ++i)
        ASSERT_DOUBLE_EQ(x.left[i], y.left[i]) << i;
}

TEST(TapeEcho, PingPongPutsEchoesAtHalfTheDelayOnTheRight)
{
    auto m = shortEcho(0.0f, 512);
    m->object->setParameter(1, 0.2f); // long enough to tell the half tap apart
    m->object->setParameter(5, 1.0f);
    const int delay = static_cast<int>(441.0f + 0.2f * 0.2f * (220500.0f - 441.0f));
    const size_t at = 3 * 44100;
    const Stereo out = run(*m, impulse(at + 2 * static_cast<size_t>(delay), at), 512);
    const size_t half = at + static_cast<size_t>(delay / 2);
    const size_t whole = at + static_cast<size_t>(delay);
    EXPECT_NEAR(static_cast<double>(peakIndex(out.right, at + 100, whole - 500)), static_cast<double>(half), 150.0);
    EXPECT_LT(peak(out.left, at + 100, whole - 500), 1e-6);
    EXPECT_NEAR(static_cast<double>(peakIndex(out.left, whole - 500, whole + 500)), static_cast<double>(whole), 150.0);
}
