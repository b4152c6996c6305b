// The pitch family's shortcuts over a chunk against the plain sample-by-sample
// forms they replace: the same bits, over chunkings and pedal moves.

#include "../common/PedalShift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace kpm::pitch;

namespace
{
// Compares the stored bytes, so 0.0 and -0.0 count as different and a NaN matches a NaN of the
// same bits; == would answer both the other way.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The smoothed pedal as the ramp through the smoother, every sample worked.
void plainSmoothedPedal(PedalShift& s, int c, int m, double step, double* to)
{
    // The ramp counts from the start of the block, not of the chunk: with c = 17 and k = 3 the
    // value is lastPedal + 20 * step, whatever the chunking. So lastPedal must stay put until the
    // whole block is done.
    for (int k = 0; k < m; ++k)
        to[k] = s.lastPedal + (c + k) * step;
    // Filters in place and carries the smoother's state into the next chunk, so the chunks have to
    // come in order.
    s.smoother->runBlock(to, m);
}
} // namespace

// Two shifters start alike and get the same pedal moves, one through smoothPedal, the other
// through the plain form above. Outputs and smoother state are compared by bits after each block.
TEST(PedalShift, SmoothedPedalIsThePlainSmoothersOverAnyChunking)
{
    struct Case
    {
        const char* name;
        int chunk;
        std::vector<float> pedals; // the pedal at the end of each block of 512
    };
    const Case cases[] = {
        {"held still until settled", 64, std::vector<float>(40, 0.5f)},
        {"moved, then held", 17, {0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {"moved every block", 64, {0.0f, 0.3f, 0.9f, 0.2f, 0.2f, 0.7f}},
        {"at the heel, in samples", 1, std::vector<float>(20, 0.0f)},
    };
    for (const Case& c : cases)
    {
        PedalShift fast, plain;
        for (PedalShift* s : {&fast, &plain})
        {
            s->resize(512);
            s->prepare(48000.0, 0.5f);
            // Solves pedal = coef[0] * pedal + coef[2] * state for the state, so that a smoother
            // of that form starts at rest on the first pedal value instead of gliding up from 0.
            s->smoother->state[0] = (1.0 - s->smoother->coef[0]) * c.pedals[0] / s->smoother->coef[2];
            // With this the first block has a step of exactly 0.
            s->lastPedal = c.pedals[0];
        }
        std::vector<double> a(512), b(512);
        for (size_t block = 0; block < c.pedals.size(); ++block)
        {
            // A block of 512 has 511 steps, so the ramp meets the block's pedal value at its last
            // sample; from 0.5 to 1.0 the step is 0.5 / 511.
            const double step = (c.pedals[block] - fast.lastPedal) / 511.0;
            for (int from = 0; from < 512; from += c.chunk)
            {
                // 512 is no multiple of 17: that case runs 30 full chunks and a last one of 2
                // samples.
                const int m = std::min(c.chunk, 512 - from);
                fast.smoothPedal(from, m, step, a.data() + from);
                plainSmoothedPedal(plain, from, m, step, b.data() + from);
            }
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE(sameBits(a[i], b[i])) << c.name << " block " << block << " sample " << i;
            // A shortcut could give the right samples yet leave another state behind, which would
            // show only in a later block.
            ASSERT_TRUE(sameBits(fast.smoother->state[0], plain.smoother->state[0])) << c.name << " block " << block;
            // Moved on only after the last chunk, since every chunk of the block ramps from the
            // old value.
            fast.lastPedal = plain.lastPedal = c.pedals[block];
        }
    }
}

// The scan visits exactly the samples the plain loop re-derives the shift at:
// a silent colour fade, a pedal that differs from the sample before (a NaN
// differs from everything), across the scan's own restarts, and so does its
// shortcut for a still chunk.
TEST(PedalShift, PedalEventsAreTheSamplesThePlainLoopActsOn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<double> colour, pedal;
        // The pedal one sample before the chunk; a NaN here makes sample 0 an event whatever its
        // pedal is.
        double last;
    };
    // By the plain loop "gliding" acts at samples 1 and 3, "silent fade" at 1 and 2, "not a
    // number" at all three and "signed zero holds" at none, as -0.0 == 0.0.
    const Case cases[] = {
        {"still", {1, 1, 1, 1}, {0.5, 0.5, 0.5, 0.5}, 0.5},
        {"first sample moves", {1, 1, 1}, {0.4, 0.4, 0.4}, 0.5},
        {"gliding", {1, 1, 1, 1}, {0.1, 0.2, 0.2, 0.3}, 0.1},
        {"silent fade", {1, 0, 0, 1, 0.5}, {0.5, 0.5, 0.5, 0.5, 0.5}, 0.5},
        {"not a number", {1, 1, 1}, {nan, nan, 0.5}, nan},
        {"signed zero holds", {1, 1}, {-0.0, 0.0}, 0.0},
        {"still after a block's start", {1, 1, 1}, {0.5, 0.5, 0.5}, nan},
    };
    for (const Case& c : cases)
    {
        const int m = static_cast<int>(c.pedal.size());
        std::vector<int> plain;
        double before = c.last;
        for (int k = 0; k < m; ++k)
        {
            // Written as !(x > 0.0) so that a NaN fade counts as silent too, which x <= 0.0 would
            // miss.
            if (!(c.colour[k] > 0.0) || c.pedal[k] != before)
                plain.push_back(k);
            before = c.pedal[k];
        }
        // The still shortcut where it may be taken: one pedal value, a fade
        // that sounds throughout.
        bool stillHolds = soundsThroughout(c.colour.data(), m);
        // Equality of bits is stricter than the != above: the signed zeros make no event, yet
        // their chunk does not qualify as still.
        for (int k = 1; k < m; ++k)
            stillHolds = stillHolds && sameBits(c.pedal[k], c.pedal[0]);
        for (const bool still : {false, true})
        {
            if (still && !stillHolds)
                continue;
            std::vector<int> scanned;
            double last = c.last;
            // Each restart begins after the last event with that event's pedal as the one before.
            // An event at the final sample makes the next call start at m, an empty range that
            // must end the loop.
            for (int k = nextPedalEvent(c.colour.data(), c.pedal.data(), last, 0, m, still); k < m;
                 k = nextPedalEvent(c.colour.data(), c.pedal.data(), last, k + 1, m, still))
            {
                scanned.push_back(k);
                last = c.pedal[k];
            }
            EXPECT_EQ(scanned, plain) << c.name << (still ? " (still)" : "");
            // No event after the last one means the pedal held since, so the scan's value can
            // stand for the chunk's last sample.
            EXPECT_TRUE(sameBits(last, before)) << c.name << (still ? " (still)" : "");
        }
    }
}

TEST(PedalShift, SoundsThroughoutFindsASilentSampleAnywhere)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> colour(7, 0.25);
    EXPECT_TRUE(soundsThroughout(colour.data(), 7));
    // No samples means none is silent.
    EXPECT_TRUE(soundsThroughout(colour.data(), 0));
    for (const double silent : {0.0, -0.0, -1.0, nan})
        for (int at = 0; at < 7; ++at)
        {
            std::vector<double> c(colour);
            c[static_cast<size_t>(at)] = silent;
            EXPECT_FALSE(soundsThroughout(c.data(), 7)) << silent << " at " << at;
            // Here the silent sample lies just past the end and must not count; at = 0 asks about
            // an empty range again.
            EXPECT_EQ(soundsThroughout(c.data(), at), true) << "before " << at;
        }
}

TEST(PitchParts, HeldSweepIsOneOfBitsThroughout)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values the held one must not pass for: a signed zero's other sign
    // gives other crossfade bits.
    struct Case
    {
        double held;
        double other;
    };
    // The neighbours of 0.25 and 1.0 are one step of a double away. The 0.25 pair differs only in
    // the lower 32 bits and the zeros only in the upper, so both halves of the comparison are
    // needed.
    const Case cases[] = {{0.0, -0.0}, {-0.0, 0.0}, {0.25, 0.25000000000000006}, {1.0, 0.9999999999999999},
                          {nan, 0.0},  {0.5, nan}};
    for (const Case& c : cases)
        for (const int m : {1, 2, 7, 64})
        {
            const std::vector<double> sweep(static_cast<size_t>(m), c.held);
            EXPECT_TRUE(HeldRuns::heldThroughout(sweep.data(), m)) << c.held << " over " << m;
            // Sample 0 is the reference, so changes start at 1. One at m - 1 is caught by the
            // first-to-last test, an earlier one only by the scan.
            for (int at = 1; at < m; ++at)
            {
                std::vector<double> s(sweep);
                s[static_cast<size_t>(at)] = c.other;
                EXPECT_FALSE(HeldRuns::heldThroughout(s.data(), m)) << c.other << " at " << at << " of " << m;
                EXPECT_TRUE(HeldRuns::heldThroughout(s.data(), at)) << "before " << at << " of " << m;
            }
        }
}

// The taps' paired reads are the line's own interpolated reads at the same
// delays, over the whole line and restarts at either end of the crossfade.
TEST(PitchParts, TapPairReadsAreTheLinesReads)
{
    struct Case
    {
        const char* name;
        double ratio;
        double tap1, tap2;
        double resetDelay;
    };
    const Case cases[] = {
        {"down an octave", 0.5, 5.0, 300.25, 240.0},
        {"up a fifth, from the far end", 1.4983, 997.75, 0.0, 997.999},
        {"unison on whole samples", 1.0, 3.0, 998.0, 10.0},
        {"tiny steps", 1.0 - 1e-9, 0.0, 1e-300, 0.5},
    };
    for (const Case& c : cases)
    {
        TapPair pair, plain;
        for (TapPair* p : {&pair, &plain})
        {
            p->prepare(1000);
            p->minDelay = 2.0;
            p->tap1 = c.tap1;
            p->tap2 = c.tap2;
        }
        // The run works on its own copies of the taps; pair.tap1 and pair.tap2 are out of date
        // until store().
        TapPair::Run run(pair, c.resetDelay);
        const __m128d ratio = _mm_set1_pd(c.ratio);
        double t1 = c.tap1, t2 = c.tap2;
        for (int i = 0; i < 3000; ++i)
        {
            const double x = std::sin(0.01 * i) + (i % 7 == 0 ? -0.0 : 0.0);
            // 0 / 49 and 49 / 49 are exact, so the first tap restarts at samples 0, 50, 100 and
            // the second at 49, 99, 149.
            const double p = (i % 50) / 49.0; // runs through both ends
            const __m128d read = run.step(x, crossfadeOf(p), ratio);
            if (p == 0.0)
                t1 = c.resetDelay;
            if (1.0 - p == 0.0)
                t2 = c.resetDelay;
            // The write comes before the reads, so a delay of 0 reads the sample just written.
            plain.line.write(x);
            const double r1 = plain.line.read(t1), r2 = plain.line.read(t2);
            ASSERT_TRUE(sameBits(_mm_cvtsd_f64(read), r1)) << c.name << " sample " << i;
            ASSERT_TRUE(sameBits(_mm_cvtsd_f64(_mm_unpackhi_pd(read, read)), r2)) << c.name << " sample " << i;
            for (double* t : {&t1, &t2})
            {
                // Adds 1 first and then subtracts the ratio, as step() does; grouping 1 - ratio
                // could round differently and break the match of bits.
                const double next = *t + 1.0 - c.ratio;
                // A move below minDelay is dropped, not clamped: at ratio 1.4983 a tap at 0.0
                // would go to -0.4983, so it stays at 0.0 until its restart.
                if (next >= plain.minDelay)
                    *t = std::min(plain.longest(), next);
            }
            plain.line.advance();
        }
        run.store(pair);
        EXPECT_TRUE(sameBits(pair.tap1, t1)) << c.name;
        EXPECT_TRUE(sameBits(pair.tap2, t2)) << c.name;
    }
}
