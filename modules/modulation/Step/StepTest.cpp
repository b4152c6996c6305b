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
    kReso,
    kMix,
    kSync,
    kPattern
};

// Ticks of the step clock over `seconds`: a slow ramp in (below the level
// clip) makes each tick hold a higher level, so the comb's delay steps up
// at every tick. With Mix 1 and no feedback the output is the input minus
// 1.5 x the delayed ramp, which rises faster while the delay grows.
std::vector<size_t> ticks(kpmtest::Module& m, double seconds)
{
    m.object->setParameter(kMix, 1.0f);
    m.object->setParameter(kReso, 0.0f);
    m.object->setParameter(kDepth, 1.0f);
    const size_t length = static_cast<size_t>(kRate * seconds);
    const double slope = 0.2 / static_cast<double>(length);
    Signal in(length);
    for (size_t i = 0; i < length; ++i)
        in[i] = slope * static_cast<double>(i);
    const Signal out = run(m, in, 512)[0];
    Signal change(length, 0.0);
    double largest = 0.0;
    for (size_t i = 1; i < length; ++i)
    {
        // 0 while the delay holds (the output then falls by half the ramp's
        // rise); positive while it grows after a tick.
        change[i] = (out[i] - out[i - 1]) + 0.5 * slope;
        if (i >= 2048) // after the first block's ramps
            largest = std::max(largest, change[i]);
    }
    std::vector<size_t> at;
    for (size_t i = 2048; i + 1 < length; ++i)
        if (change[i] > 0.3 * largest && change[i] >= change[i - 1] && change[i] > change[i + 1])
            at.push_back(i);
    return at;
}

double meanSpacing(const std::vector<size_t>& at)
{
    return at.size() < 2 ? 0.0 : static_cast<double>(at.back() - at.front()) / static_cast<double>(at.size() - 1);
}
} // namespace

TEST(Step, ClockTicksAtTheFreeRateOrTheSyncedNoteValue)
{
    struct Case
    {
        const char* name;
        bool synced;
        float rate, pattern;
        double tempo, hz;
    };
    const Case cases[] = {
        {"free 0.35", false, 0.35f, 0.0f, 120.0, 7.26},
        {"free 0", false, 0.0f, 0.0f, 120.0, 0.4},
        {"eighth at 120", true, 0.0f, 1.0f / 7.0f, 120.0, 4.0},
        {"eighth at tempo 0", true, 0.0f, 1.0f / 7.0f, 0.0, 4.0},
        {"thirty-second at 200 halves", true, 0.0f, 0.0f, 200.0, 200.0 / 60.0 * 8.0 / 2.0},
        {"4*20 at 120 doubles twice", true, 0.0f, 1.0f, 120.0, 0.4},
        {"4*7 at 90 doubles once", true, 0.0f, 0.5f, 90.0, 90.0 / 60.0 / 7.0 * 2.0},
    };
    for (const Case& c : cases)
    {
        kpmtest::ScriptedHost host;
        host.timeInfo.tempo = c.tempo;
        auto m = make("Step");
        ASSERT_TRUE(m && m->object);
        m->object->setParameter(kRateParam, c.rate);
        m->object->setParameter(kPattern, c.pattern);
        m->object->setParameter(kSync, c.synced ? 1.0f : 0.0f);
        const std::vector<size_t> at = ticks(*m, 0.1 + 5.0 / c.hz);
        ASSERT_GE(at.size(), 4u) << c.name;
        // A step lasts ceil(1 / increment) + 1 samples.
        const double want = std::ceil(kRate / c.hz) + 1.0;
        EXPECT_NEAR(meanSpacing(at), want, 1.5) << c.name;
    }
}

TEST(Step, TimeEntrySetsTheRateAndShowsItOnRate)
{
    struct Case
    {
        float seconds, rate;
    };
    const Case cases[] = {{0.5f, 0.3877551f}, {0.1f, 1.0f}, {20.0f, 0.0f}, {0.0f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const Case& c : cases)
    {
        auto m = make("Step");
        m->object->setTime(c.seconds);
        EXPECT_NEAR(m->object->getParameter(kRateParam), c.rate, 1e-6) << c.seconds;
    }
    // 0.5 s per four steps: 8 Hz, also while a block runs.
    auto m = make("Step");
    m->object->setTime(0.5f);
    EXPECT_NEAR(meanSpacing(ticks(*m, 1.0)), std::ceil(kRate / 8.0) + 1.0, 1.5);
}

TEST(Step, SilenceGivesSilence)
{
    auto m = make("Step");
    const Signal out = run(*m, constant(44100, 0.0), 512)[0];
    for (double y : out)
        ASSERT_EQ(y, 0.0);
}

// While no knob moves, how a signal is cut into blocks changes no sample:
// the clock's ticks fall anywhere in a block (also on its first and last
// samples) and the comb's state carries over exactly. Only the first block,
// over which depth, mix and feedback rise from 0, is the same in each cut.
TEST(Step, BlockLengthsChangeNoSample)
{
    const int lengths[][5] = {{512, 512, 512, 512, 512}, {1, 1, 1, 1, 1}, {3, 77, 1, 300, 64}, {64, 2, 511, 5, 128}};
    const size_t total = static_cast<size_t>(2.0 * kRate);
    Signal in(total);
    for (size_t i = 0; i < total; ++i)
        in[i] = 0.3 * std::sin(0.013 * static_cast<double>(i)) * std::sin(0.00041 * static_cast<double>(i));
    std::vector<Signal> outs;
    for (const auto& cut : lengths)
    {
        auto m = make("Step");
        ASSERT_TRUE(m && m->object);
        m->object->setParameter(kRateParam, 1.0f); // 20 Hz: a tick every 2206 samples
        m->object->setParameter(kDepth, 1.0f);
        Signal copy(in), out(total, 0.0);
        size_t done = 0;
        for (int k = -1; done < total; ++k)
        {
            const size_t n = std::min(total - done, k < 0 ? size_t{512} : static_cast<size_t>(cut[k % 5]));
            double* ins[2] = {copy.data() + done, copy.data() + done};
            double* o[2] = {out.data() + done, out.data() + done};
            m->process(ins, o, static_cast<int>(n));
            done += n;
        }
        outs.push_back(out);
    }
    for (size_t c = 1; c < outs.size(); ++c)
        for (size_t i = 0; i < total; ++i)
            ASSERT_EQ(outs[c][i], outs[0][i]) << "cut " << c << " sample " << i;
}
