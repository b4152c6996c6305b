#include "fx/EchoParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kpm::fx;

TEST(EchoParts, WrapIndexFoldsAnySignIntoTheLine)
{
    struct Case
    {
        int i, n, want;
    };
    const Case cases[] = {{0, 5, 0}, {4, 5, 4}, {5, 5, 0}, {-1, 5, 4}, {-5, 5, 0}, {-6, 5, 4}, {-11, 5, 4}, {12, 5, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(wrapIndex(c.i, c.n), c.want) << c.i << " mod " << c.n;
}

TEST(EchoParts, DelayLineReadsBehindTheWritePositionBetweenSamples)
{
    DelayLine line;
    line.prepare(8);
    for (int k = 0; k < 11; ++k) // wraps once
    {
        line.write(k);
        line.advance();
    }
    // The write position now holds 3 (written 8 samples ago, the oldest).
    EXPECT_DOUBLE_EQ(line.read(1.0), 10.0);
    EXPECT_DOUBLE_EQ(line.read(3.0), 8.0);
    EXPECT_DOUBLE_EQ(line.read(2.25), 8.75);
    EXPECT_DOUBLE_EQ(line.read(7.5), 3.5);
    EXPECT_DOUBLE_EQ(line.read(8.0), 3.0) << "a read of the whole line takes the oldest sample";
}

TEST(EchoParts, DampingShelfIsFlatWithFullDampAndALowPassWithNone)
{
    // The two branches sum to 2h at unity damp: the shelf is then a plain gain of 2.
    DampingShelf flat;
    flat.reset(0.219);
    DampingShelf dark;
    dark.reset(0.219);
    double lastDark = 0.0;
    for (int i = 0; i < 64; ++i)
    {
        const double h = (i % 2 == 0) ? 1.0 : -1.0; // the highest frequency
        EXPECT_NEAR(flat.process(h, 1.0), 2.0 * h, 1e-12) << i;
        lastDark = dark.process(h, 0.0);
    }
    EXPECT_LT(std::abs(lastDark), 1.4) << "without damp the top is cut";
    DampingShelf dc;
    dc.reset(0.219);
    double y = 0.0;
    for (int i = 0; i < 200; ++i)
        y = dc.process(1.0, 0.0);
    EXPECT_NEAR(y, 2.0, 1e-9) << "the low branch has unity gain at 0 Hz";
}

TEST(EchoParts, PingPongFadeCrossfadesTheRightSideAfterEachSwitch)
{
    PingPongFade f;
    f.reset(4.0);
    // Off from the start: the count runs first, then the main tap alone.
    const double expectOff[] = {0.0, 0.25, 0.5, 0.75, 1.0, 1.0};
    for (double want : expectOff)
        EXPECT_DOUBLE_EQ(f.right(false, 1.0, 0.0), want);
    const double expectOn[] = {1.0, 0.75, 0.5, 0.25, 0.0, 0.0};
    for (double want : expectOn)
        EXPECT_DOUBLE_EQ(f.right(true, 1.0, 0.0), want);
}

// Reads at the ends of the index range: the neighbour of index 0 is the
// line's last sample, and a read more than one turn behind folds by whole
// turns as a read within the turn.
TEST(EchoParts, DelayLineReadsFoldAtTheLinesEnds)
{
    DelayLine line;
    line.prepare(8);
    for (int k = 0; k < 8; ++k) // the write position is back at 0
    {
        line.write(k);
        line.advance();
    }
    struct Case
    {
        double p;
        double expected;
    };
    const Case cases[] = {{0.0, 0.0}, {0.5, 3.5}, {1.0, 7.0}, {8.0, 0.0}, {9.5, 6.5}, {17.25, 6.75}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(line.read(c.p), c.expected) << c.p;
}

// settled() promises that right() gives the chosen tap and changes nothing,
// so a caller may take the tap without asking.
TEST(EchoParts, PingPongFadeIsSettledOnlyOutsideACrossfade)
{
    PingPongFade f;
    f.reset(3.0);
    for (bool on : {false, true, false})
    {
        int crossfading = 0;
        while (!f.settled(on))
        {
            f.right(on, 1.0, 0.0);
            ASSERT_LT(++crossfading, 10);
        }
        EXPECT_EQ(crossfading, 3) << on;
        EXPECT_FALSE(f.settled(!on));
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_DOUBLE_EQ(f.right(on, 1.0, 0.0), on ? 0.0 : 1.0);
            EXPECT_TRUE(f.settled(on));
        }
    }
}

// A run of writes leaves the line as the same writes one sample at a time
// do, across the line's end and over more than a whole turn.
TEST(EchoParts, DelayLineWriteRunsEqualSingleWrites)
{
    struct Case
    {
        int length, lead, count;
    };
    const Case cases[] = {{8, 0, 3}, {8, 5, 3}, {8, 6, 5}, {8, 2, 19}, {1, 0, 4}, {8, 3, 0}};
    for (const Case& c : cases)
    {
        DelayLine single, run;
        single.prepare(c.length);
        run.prepare(c.length);
        std::vector<double> x(static_cast<std::size_t>(c.lead + c.count));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = 1.0 + static_cast<double>(i);
        for (double v : x)
        {
            single.write(v);
            single.advance();
        }
        for (int i = 0; i < c.lead; ++i)
        {
            run.write(x[static_cast<std::size_t>(i)]);
            run.advance();
        }
        run.writeRun(x.data() + c.lead, c.count);
        // The next write lands in the same place too.
        single.write(-1.0);
        run.write(-1.0);
        for (int p = 0; p < c.length; ++p)
            EXPECT_EQ(single.read(p), run.read(p)) << c.length << "/" << c.lead << "/" << c.count << " at " << p;
    }
}

// The taps stay silent for the refill (at least one sample, up to the count
// at or above the end), then fade in from a gain of 0: whatever the chunks
// the block is cut into.
TEST(EchoParts, EchoLineRefillEndsWhereTheCountReachesTheEnd)
{
    const double ends[] = {0.0, 1.0, 2.5, 10.0, 63.2, 64.0};
    for (double end : ends)
        for (int chunk : {1, 7, 64})
        {
            DelayLine line;
            line.prepare(256);
            DampingShelf shelf;
            shelf.reset(0.5);
            TapFadeIn fade;
            fade.reset(4.0);
            bool warmUp = true;
            int count = 0;
            BlockRamp feedback, damp;
            feedback.reset(0.0, 0.0);
            damp.reset(0.0, 0.0);
            feedback.begin(200);
            damp.begin(200);
            struct
            {
                double operator()(double v) const { return v; }
            } through;
            std::vector<double> d(200, 2.0), mono(200, 1.0), tap(200), halfTap(200);
            std::vector<float> state(200, 1.0f);
            for (int from = 0; from < 200; from += chunk)
            {
                const int m = std::min(chunk, 200 - from);
                runEchoLine(line, shelf, fade, warmUp, count, end, through, feedback, damp, d.data() + from,
                            mono.data() + from, state.data() + from, from, m, tap.data() + from, halfTap.data() + from);
            }
            const int refill = std::max(1, static_cast<int>(std::ceil(end)));
            for (int i = 0; i < 200; ++i)
                EXPECT_EQ(tap[static_cast<std::size_t>(i)] != 0.0, i > refill)
                    << "end " << end << " in chunks of " << chunk << ", sample " << i;
        }
}
