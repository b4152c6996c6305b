#include "fx/EchoParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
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
                            mono.data() + from, state.data() + from, true, from, m, tap.data() + from,
                            halfTap.data() + from);
            }
            const int refill = std::max(1, static_cast<int>(std::ceil(end)));
            for (int i = 0; i < 200; ++i)
                EXPECT_EQ(tap[static_cast<std::size_t>(i)] != 0.0, i > refill)
                    << "end " << end << " in chunks of " << chunk << ", sample " << i;
        }
}

namespace
{
// A one-pole low-pass standing in for an echo's feedback filter: a state
// that carries from sample to sample.
struct OnePole
{
    double state = 0.0;
    double operator()(double x)
    {
        state = 0.25 * x + 0.75 * state;
        return state;
    }
};

std::uint64_t bitsOf(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The tape echo's pair of output filters, from live states.
struct TapFilters
{
    filterPrm_tag lowPass{0, 1600.0, 0.0, 0.0, 1.0, 0.0, 48000.0};
    filterPrm_tag highPass{1, 1000.0, 0.0, 0.0, 0.78, 0.0, 48000.0};
    IIRFilter tap{&lowPass};
    IIRFilter half{&highPass};
    TapFilters()
    {
        for (IIRFilter* f : {&tap, &half})
        {
            f->state[0] = 0.3;
            f->state[1] = -0.2;
        }
    }
};

// The taps as FilteredTaps should give them out: the plain taps through the
// filters afterwards, one sample at a time.
void filterAfter(std::vector<double>& tap, std::vector<double>& halfTap)
{
    TapFilters filters;
    for (std::size_t i = 0; i < tap.size(); ++i)
        runSectionsSideBySide(filters.tap, &tap[i], filters.half, &halfTap[i], 1);
}

// An echo line with its shelf, fade-in, refill count and feedback filter,
// run chunk by chunk on whole-run arrays with plain or filtered taps.
struct EchoRig
{
    DelayLine line;
    DampingShelf shelf;
    TapFadeIn fade;
    bool warmUp;
    int count = 0;
    OnePole filter;
    TapFilters filters;
    std::vector<double> fed;

    EchoRig(int length, double fadeLength, bool refilling, int chunk)
        : warmUp(refilling)
        , fed(static_cast<std::size_t>(chunk))
    {
        line.prepare(length);
        shelf.reset(0.4);
        fade.reset(fadeLength);
    }
    // Samples from .. from + m - 1.
    void run(bool filtered, double refillEnd, const BlockRamp& feedback, const BlockRamp& damp,
             const std::vector<double>& d, const std::vector<double>& mono, const std::vector<float>& state, int from,
             int m, std::vector<double>& tap, std::vector<double>& halfTap)
    {
        const bool effectOnly = allOnEffectPath(state.data() + from, m);
        if (filtered)
            runEchoLine(line, shelf, fade, warmUp, count, refillEnd, filter, feedback, damp, d.data() + from,
                        mono.data() + from, state.data() + from, effectOnly, from, m, tap.data() + from,
                        halfTap.data() + from, FilteredTaps{filters.tap, filters.half, fed.data()});
        else
            runEchoLine(line, shelf, fade, warmUp, count, refillEnd, filter, feedback, damp, d.data() + from,
                        mono.data() + from, state.data() + from, effectOnly, from, m, tap.data() + from,
                        halfTap.data() + from);
    }
};
} // namespace

// The echo line's fade-in and steady stretches give the samples (to the sign
// of a zero) of reading both taps, fading them in, filtering the feedback and
// writing it one sample at a time, whatever the chunks: with the taps close
// to the stretch, near a whole turn of the line, straddling its end, and
// swept. Taps filtered on their way out come out as the plain ones filtered
// afterwards, and feed back the same.
TEST(EchoParts, EchoLineStretchesEqualSampleBySampleReads)
{
    struct Case
    {
        const char* name;
        double from, to; // the delay sweeps linearly over the run
    };
    const Case cases[] = {
        {"long", 150.0, 150.0},
        {"half tap within a chunk", 100.0, 100.0},
        {"near a turn", 298.7, 299.6},
        {"swept", 131.0, 280.0},
        {"swept down", 280.0, 3.5},
        // A slow wow: the tap's whole part changes once, then the half tap's with it.
        {"slow over an odd sample", 140.6, 141.9},
        {"slow over an even sample", 139.6, 140.9},
        {"short", 2.25, 2.25},
        {"steady near a turn", 299.25, 299.25},
        {"half tap a chunk back", 128.0, 128.0},
        {"half tap just inside a chunk", 126.5, 126.5},
    };
    const int length = 300;
    const int total = 2000;
    for (const Case& c : cases)
        for (int chunk : {1, 7, 33, 64})
        {
            std::vector<double> d(total), mono(total);
            for (int i = 0; i < total; ++i)
            {
                d[i] = c.from + (c.to - c.from) * i / (total - 1);
                mono[i] = std::sin(0.05 * i) + (i % 17 == 0 ? -0.0 : 0.0);
            }
            BlockRamp feedback, damp;
            feedback.reset(0.9, 0.3);
            damp.reset(0.2, 0.7);
            feedback.begin(total);
            damp.begin(total);

            // Sample by sample, by the line's single read.
            DelayLine simple;
            simple.prepare(length);
            DampingShelf simpleShelf;
            simpleShelf.reset(0.4);
            TapFadeIn simpleFade;
            simpleFade.reset(90.0);
            OnePole simpleFilter;
            std::vector<double> wantTap(total), wantHalf(total);
            for (int i = 0; i < total; ++i)
            {
                const double gain = simpleFade.next();
                wantTap[i] = simple.read(d[i]) * gain;
                wantHalf[i] = simple.read(d[i] * 0.5) * gain;
                const double fb = simpleFilter(simpleShelf.process(wantTap[i] * 0.5, damp.at(i)));
                simple.write(feedback.at(i) * fb + mono[i]);
                simple.advance();
            }

            std::vector<double> filteredTap = wantTap, filteredHalf = wantHalf;
            filterAfter(filteredTap, filteredHalf);

            for (bool filtered : {false, true})
            {
                EchoRig rig(length, 90.0, false, chunk);
                std::vector<double> tap(total), halfTap(total);
                const std::vector<float> state(total, 1.0f);
                for (int from = 0; from < total; from += chunk)
                    rig.run(filtered, 0.0, feedback, damp, d, mono, state, from, std::min(chunk, total - from), tap,
                            halfTap);
                const DelayLine& line = rig.line;
                const std::vector<double>& want = filtered ? filteredTap : wantTap;
                const std::vector<double>& wantHalfOut = filtered ? filteredHalf : wantHalf;
                const char* form = filtered ? " filtered" : "";
                for (int i = 0; i < total; ++i)
                {
                    ASSERT_EQ(bitsOf(tap[i]), bitsOf(want[i]))
                        << c.name << form << " in chunks of " << chunk << ", sample " << i;
                    ASSERT_EQ(bitsOf(halfTap[i]), bitsOf(wantHalfOut[i]))
                        << c.name << form << " in chunks of " << chunk << ", sample " << i;
                }
                for (int p = 0; p < length; ++p)
                    ASSERT_EQ(bitsOf(line.read(p)), bitsOf(simple.read(p))) << c.name << form << " line at " << p;
            }
        }
}

// A refill long enough for the feedback's states to settle on silence leaves
// them where a sample-by-sample refill leaves them, so the echoes after it
// come out the same whatever the chunks, on steady and moving ramps; taps
// filtered on their way out (through the refill's silence as well) come out
// as the plain ones filtered afterwards.
TEST(EchoParts, EchoLineRefillDecaysAsSampleBySample)
{
    const int total = 6000;
    const double end = 4000.0;
    for (bool moving : {false, true})
    {
        std::vector<std::vector<double>> taps, halfTaps;
        for (int chunk : {1, 7, 64})
            for (bool filtered : {false, true})
            {
                EchoRig rig(512, 8.0, true, chunk);
                rig.shelf.low = 0.8;
                rig.shelf.high = -0.3;
                rig.filter.state = 1.0;
                BlockRamp feedback, damp;
                feedback.reset(0.6, moving ? 0.2 : 0.6);
                damp.reset(0.3, moving ? 0.9 : 0.3);
                feedback.begin(total);
                damp.begin(total);
                std::vector<double> d(total, 200.0), mono(total), tap(total), halfTap(total);
                for (int i = 0; i < total; ++i)
                    mono[i] = std::sin(0.03 * i);
                const std::vector<float> state(total, 1.0f);
                for (int from = 0; from < total; from += chunk)
                    rig.run(filtered, end, feedback, damp, d, mono, state, from, std::min(chunk, total - from), tap,
                            halfTap);
                taps.push_back(tap);
                halfTaps.push_back(halfTap);
            }
        // Plain and filtered runs alternate; the plain taps of the first
        // chunking, filtered afterwards, are what every filtered run gives.
        std::vector<double> filteredTap = taps[0], filteredHalf = halfTaps[0];
        filterAfter(filteredTap, filteredHalf);
        for (std::size_t c = 0; c < taps.size(); ++c)
        {
            const bool filtered = c % 2 == 1;
            const std::vector<double>& want = filtered ? filteredTap : taps[0];
            const std::vector<double>& wantHalf = filtered ? filteredHalf : halfTaps[0];
            for (int i = 0; i < total; ++i)
            {
                ASSERT_EQ(bitsOf(taps[c][i]), bitsOf(want[i]))
                    << (moving ? "moving" : "steady") << " ramps, run " << c << ", sample " << i;
                ASSERT_EQ(bitsOf(halfTaps[c][i]), bitsOf(wantHalf[i]))
                    << (moving ? "moving" : "steady") << " ramps, run " << c << ", sample " << i;
            }
        }
    }
}

// Stretches on the dry path (a switched-off echo: each sample restarts the
// refill) give, whatever the chunks, the samples and states of running the
// line one sample at a time: with refills shorter than a chunk and longer,
// coming back on after long and short stretches, taps plain and filtered.
TEST(EchoParts, EchoLineOnTheDryPathRefillsAsSampleBySample)
{
    const int total = 2600;
    std::vector<float> state(total, 1.0f);
    for (const auto& [first, last] : {std::pair{100, 399}, {451, 452}, {700, 1999}, {2300, 2301}})
        std::fill(state.begin() + first, state.begin() + last + 1, 0.0f);
    std::vector<double> d(total, 120.0), mono(total);
    for (int i = 0; i < total; ++i)
        mono[i] = std::sin(0.04 * i) + 0.01;
    struct Result
    {
        std::vector<double> tap, halfTap, line;
        bool warmUp;
        int count;
    };
    const auto run = [&](double end, int chunk, bool filtered)
    {
        EchoRig rig(256, 8.0, false, chunk);
        BlockRamp feedback, damp;
        feedback.reset(0.6, 0.2);
        damp.reset(0.3, 0.9);
        feedback.begin(total);
        damp.begin(total);
        Result r{std::vector<double>(total), std::vector<double>(total), {}, false, 0};
        for (int from = 0; from < total; from += chunk)
            rig.run(filtered, end, feedback, damp, d, mono, state, from, std::min(chunk, total - from), r.tap,
                    r.halfTap);
        for (int p = 0; p < 256; ++p)
            r.line.push_back(rig.line.read(p));
        r.warmUp = rig.warmUp;
        r.count = rig.count;
        return r;
    };
    for (double end : {0.0, 3.0, 10.5, 63.2, 64.0, 130.0, 4000.0})
        for (bool filtered : {false, true})
        {
            const Result want = run(end, 1, filtered);
            for (int chunk : {7, 64})
            {
                const Result got = run(end, chunk, filtered);
                const std::string where = "end " + std::to_string(end) + (filtered ? " filtered" : "") +
                                          " in chunks of " + std::to_string(chunk);
                for (int i = 0; i < total; ++i)
                {
                    ASSERT_EQ(bitsOf(got.tap[i]), bitsOf(want.tap[i])) << where << ", sample " << i;
                    ASSERT_EQ(bitsOf(got.halfTap[i]), bitsOf(want.halfTap[i])) << where << ", sample " << i;
                }
                for (int p = 0; p < 256; ++p)
                    ASSERT_EQ(bitsOf(got.line[p]), bitsOf(want.line[p])) << where << ", line at " << p;
                EXPECT_EQ(got.warmUp, want.warmUp) << where;
                EXPECT_EQ(got.count, want.count) << where;
            }
        }
}

// Two sections on silence give, whatever the runs, the samples of running
// them one sample at a time: from live states through their decay to the
// states it settles on.
TEST(EchoParts, SectionsOnSilenceEqualSampleBySample)
{
    const int total = 20000;
    for (bool flushed : {false, true})
        for (int chunk : {1, 7, 64})
        {
            filterPrm_tag low{0, 1600.0, 0.0, 0.0, 1.0, 0.0, 48000.0};
            filterPrm_tag high{1, 1000.0, 0.0, 0.0, 0.78, 0.0, 48000.0};
            IIRFilter a(&low), b(&high), wantA(&low), wantB(&high);
            for (IIRFilter* f : {&a, &b, &wantA, &wantB})
            {
                f->state[0] = 0.3;
                f->state[1] = -0.2;
            }
            const unsigned mxcsr = _mm_getcsr();
            if (flushed)
                _mm_setcsr(mxcsr | 0x8040); // flush to zero, denormals are zero
            std::vector<double> xa(total, 0.0), xb(total, 0.0), ya(total, 0.0), yb(total, 0.0);
            for (int i = 0; i < total; ++i)
                runSectionsSideBySide(wantA, ya.data() + i, wantB, yb.data() + i, 1);
            for (int from = 0; from < total; from += chunk)
                runSectionsSideBySideOnSilence(a, xa.data() + from, b, xb.data() + from, std::min(chunk, total - from));
            _mm_setcsr(mxcsr);
            for (int i = 0; i < total; ++i)
            {
                ASSERT_EQ(bitsOf(xa[i]), bitsOf(ya[i])) << "chunks of " << chunk << ", sample " << i;
                ASSERT_EQ(bitsOf(xb[i]), bitsOf(yb[i])) << "chunks of " << chunk << ", sample " << i;
            }
            EXPECT_EQ(bitsOf(a.state[0]), bitsOf(wantA.state[0]));
            EXPECT_EQ(bitsOf(b.state[1]), bitsOf(wantB.state[1]));
        }
}
