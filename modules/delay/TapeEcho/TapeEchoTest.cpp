#include "../testing/DelayTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

namespace
{
// What moves the delay while "BPM Sync" has been on since the first block.
struct LengthChange
{
    const char* name;
    void (*apply)(K_TypeBase&);
    // The length it puts in force, before and after, in samples at 44.1 kHz.
    double from, to;
};

std::ostream& operator<<(std::ostream& os, const LengthChange& c) { return os << c.name; }

class TapeEchoGlide : public ::testing::TestWithParam<LengthChange>
{
};

// The echoes of a rising ramp tell the read position: with no feedback the
// wet signal is the ramp d samples late, so its slope per sample is 1 - d'.
// Two modules that differ only in "Mix" give the wet signal alone.
std::vector<double> readPositionRate(const LengthChange& change)
{
    constexpr double kSlope = 1e-5;
    constexpr int kBlock = 256;
    constexpr size_t kChangeAt = 2 * 44100;
    std::unique_ptr<kpmtest::Module> modules[2] = {make("TapeEcho", kBlock), make("TapeEcho", kBlock)};
    Stereo out[2];
    for (int k = 0; k < 2; ++k)
    {
        K_TypeBase& m = *modules[k]->object;
        m.setParameter(2, 0.0f);
        m.setParameter(4, k == 0 ? 0.0f : 1.0f);
        m.setParameter(6, 1.0f); // pattern "4" at the host's 120: 22050 samples
        std::vector<double> ramp(kChangeAt);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = kSlope * static_cast<double>(i);
        out[k] = run(*modules[k], ramp, kBlock);
        change.apply(m);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = kSlope * static_cast<double>(kChangeAt + i);
        const Stereo later = run(*modules[k], ramp, kBlock);
        out[k].left.insert(out[k].left.end(), later.left.begin(), later.left.end());
    }
    std::vector<double> rate(out[0].left.size(), 0.0);
    for (size_t i = 1; i < rate.size(); ++i)
    {
        const double wet = out[1].left[i] - out[0].left[i];
        const double before = out[1].left[i - 1] - out[0].left[i - 1];
        rate[i] = 1.0 - (wet - before) / kSlope;
    }
    return rate;
}
} // namespace

// With "BPM Sync" on in the first block the glide used to stay unsettled:
// the first later "Time" move, tap entry or sync-off snapped the read
// position to the new length in one sample, a click where the tape should
// glide.
TEST_P(TapeEchoGlide, LaterChangesMoveTheReadPositionNoFasterThanTheSmoother)
{
    const LengthChange& change = GetParam();
    const std::vector<double> rate = readPositionRate(change);
    // The 1 Hz smoother covers about 2 pi x 1 Hz / fs of the remaining way
    // per sample; the wow adds under 0.001 and the first block's glide from
    // the "Time" length to the synced one has slowed below 0.05 once the
    // taps sound.
    const double smootherStep = 2.0 * M_PI / 44100.0;
    const double bound = 1.2 * smootherStep * std::abs(change.to - change.from) + 0.05;
    const size_t tapsSound = 22050 + 221 + 221 + 200; // warm-up, wow share, fade-in, filters
    double fastest = 0.0;
    size_t where = 0;
    for (size_t i = tapsSound; i < rate.size(); ++i)
        if (std::abs(rate[i]) > fastest)
        {
            fastest = std::abs(rate[i]);
            where = i;
        }
    EXPECT_LT(fastest, bound) << "at sample " << where;
    // The glide arrives: the position settles at the new length.
    EXPECT_LT(std::abs(rate.back()), 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    TapeEcho, TapeEchoGlide,
    ::testing::Values(LengthChange{"TimeMoved", [](K_TypeBase& m) { m.setParameter(1, 0.3f); }, 22050.0,
                                   441.0 + 0.09 * (220500.0 - 441.0)},
                      LengthChange{"SyncOff", [](K_TypeBase& m) { m.setParameter(6, 0.0f); }, 22050.0, 15435.0},
                      LengthChange{"TimeEntry", [](K_TypeBase& m) { m.setTime(0.3f); }, 22050.0, 13230.0}),
    [](const ::testing::TestParamInfo<LengthChange>& info) { return std::string(info.param.name); });
