/*
 * Checks that a delay length in samples follows the time curve or, with sync on, the note pattern
 * and the host tempo, within 10 ms to 5 s. update() takes the knobs with a changed flag for each
 * and a callable that gives the tempo; the length is then read back. A DelayTime carries state
 * from block to block, so the table tests build a fresh one per case, while the block-by-block
 * test keeps one and depends on the order of its calls.
 */
#include "fx/DelayTime.h"
#include "fx/SyncPatterns.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The "SyncPtn" value the engine sends for step k of 27.
float patternValue(int k) { return (static_cast<float>(k) + 0.5f) / 27.0f; }

// The block start of a module whose knobs were all just applied anew.
DelayTime::Knobs allChanged(float time, float sync, float pattern)
{
    return DelayTime::Knobs{time, sync, pattern, true, true, true};
}

// With no flag raised, only the host tempo can differ from the block before. A test raises one
// flag on the result to move a single knob.
DelayTime::Knobs unchanged(float time, float sync, float pattern)
{
    return DelayTime::Knobs{time, sync, pattern, false, false, false};
}
} // namespace

TEST(DelayTime, BoundsAndTimeCurveFollowTheRate)
{
    struct Case
    {
        double fs;
        int maxDelay, minDelay, atDefault;
    };
    // The columns are 5 s, 10 ms and 350 ms at each rate: 0.35 x 44100 = 15435.
    const Case cases[] = {{44100.0, 220500, 441, 15435}, {48000.0, 240000, 480, 16800}, {96000.0, 480000, 960, 33600}};
    for (const Case& c : cases)
    {
        DelayTime t(c.fs);
        EXPECT_EQ(t.maxDelay(), c.maxDelay) << c.fs;
        EXPECT_EQ(t.minDelay(), c.minDelay) << c.fs;
        EXPECT_EQ(t.timeLength(0.0f), c.minDelay) << c.fs;
        EXPECT_EQ(t.timeLength(1.0f), c.maxDelay) << c.fs;
        EXPECT_NEAR(t.timeLength(0.2610304f), c.atDefault, 1) << c.fs;
        EXPECT_EQ(t.length(), 0) << "no length before the first block";
    }
}

TEST(DelayTime, TimeTextIsWholeMilliseconds)
{
    struct Case
    {
        double fs;
        float value;
        int ms;
    };
    // The expected values fit 10 + 4990 x value squared. At 0.5 that is 1257.5 ms, on the edge
    // between two whole numbers, which is why the two rates expect different texts.
    const Case cases[] = {{44100.0, 0.0f, 10},
                          {44100.0, 0.2610304f, 350},
                          {44100.0, 0.5f, 1257},
                          {48000.0, 0.5f, 1258},
                          {44100.0, 1.0f, 5000}};
    for (const Case& c : cases)
        EXPECT_EQ(DelayTime(c.fs).timeMilliseconds(c.value), c.ms) << c.fs << " " << c.value;
}

TEST(DelayTime, SyncedLengthsAtHostTempos)
{
    struct Case
    {
        const char* name;
        int pattern;
        double tempo;
        int samples;
    };
    // 44.1 kHz; lengths outside 10 ms .. 5 s fold by octaves.
    const Case cases[] = {
        {"quarter at 120", 6, 120.0, 22050},
        {"quarter at 60", 6, 60.0, 44100},
        {"quarter, no tempo counts as 120", 6, 0.0, 22050},
        {"quarter, negative tempo counts as 120", 6, -5.0, 22050},
        {"quarter, NaN tempo counts as 120", 6, std::nan(""), 22050},
        {"eighth triplet at 120", 1, 120.0, 7350},
        {"dotted eighth at 120", 5, 120.0, 16537},
        {"twenty quarters at 120 fold once", 26, 120.0, 220500},
        {"twenty quarters at 60 fold twice", 26, 60.0, 220500},
        {"sixteenth at 2000 doubles once", 0, 2000.0, 661},
        {"absurd tempo still ends", 6, 1.0e300, 441},
    };
    for (const Case& c : cases)
    {
        DelayTime t(44100.0);
        t.update(allChanged(0.2610304f, 1.0f, patternValue(c.pattern)), [&] { return c.tempo; });
        EXPECT_GE(t.length(), t.minDelay()) << c.name;
        // The absurd tempo only has to end at a length no shorter than the minimum; the other rows
        // are compared exactly.
        if (c.tempo < 1.0e299)
        {
            EXPECT_EQ(t.length(), c.samples) << c.name;
        }
    }
}

TEST(DelayTime, PatternThresholdsAndLabels)
{
    struct Case
    {
        float value;
        const char* label;
    };
    const Case cases[] = {{0.0f, "16"},           {-1.0f, "16"},  {0.25f, "4"},
                          {1.0f, "4*20"},         {2.0f, "4*20"}, {patternValue(1), "4-3"},
                          {patternValue(7), "4."}};
    for (const Case& c : cases)
        EXPECT_STREQ(kpm::fx::syncPatternLabel(kpm::fx::syncPatternIndex(c.value)), c.label) << c.value;
    // Each value sits in the middle of its band, 0.5/27 from the nearest threshold, so float
    // rounding cannot tip it into a neighbour.
    for (int k = 0; k < kpm::fx::kSyncPatternCount; ++k)
        EXPECT_EQ(kpm::fx::syncPatternIndex(patternValue(k)), k);
}

TEST(DelayTime, TempoIsReadEachBlockAndOnlyAChangeSetsTheLength)
{
    DelayTime t(44100.0);
    double tempo = 120.0;
    // Captures tempo by reference, so a later assignment to it is what the next update() reads.
    auto host = [&] { return tempo; };
    const float quarter = patternValue(6);
    t.update(allChanged(0.2610304f, 1.0f, quarter), host);
    EXPECT_EQ(t.length(), 22050);

    // "Time" moved while synced: its length holds until the tempo changes.
    DelayTime::Knobs moved = unchanged(0.5f, 1.0f, quarter);
    moved.timeChanged = true;
    EXPECT_TRUE(t.update(moved, host).timeStep);
    EXPECT_EQ(t.length(), t.timeLength(0.5f));
    // Same tempo and no flag raised, so the length set by the "Time" step has to stay.
    EXPECT_FALSE(t.update(unchanged(0.5f, 1.0f, quarter), host).lengthSet);
    tempo = 60.0;
    EXPECT_TRUE(t.update(unchanged(0.5f, 1.0f, quarter), host).lengthSet);
    EXPECT_EQ(t.length(), 44100);

    // Sync off: the host is not asked and the tempo changes nothing.
    DelayTime::Knobs off = unchanged(0.5f, 0.0f, quarter);
    // Sync is already 0 in these knobs; the flag reports the switch, and the length has to return
    // to the time curve.
    off.syncChanged = true;
    t.update(off, host);
    EXPECT_EQ(t.length(), t.timeLength(0.5f));
    int asked = 0;
    tempo = 90.0;
    t.update(unchanged(0.5f, 0.0f, quarter),
             [&]
             {
                 ++asked;
                 return tempo;
             });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(t.length(), t.timeLength(0.5f));
}

// After a rate change, with sync on and the host reporting tempo 0, the
// "Time" step of the first block used to stay in force: 0 equalled the
// "previous tempo" a rate change leaves behind.
TEST(DelayTime, FirstBlockAfterARateChangeSyncsEvenAtTempoZero)
{
    for (double tempo : {0.0, 120.0, 60.0})
    {
        DelayTime t(48000.0);
        // Lengths must follow the new rate: a quarter at 120 is 22050 samples here, not the 24000
        // of 48 kHz.
        t.prepare(44100.0);
        const DelayTime::Step step = t.update(allChanged(0.2610304f, 1.0f, patternValue(6)), [&] { return tempo; });
        EXPECT_FALSE(step.timeStep) << tempo;
        // Tempo 0 counts as 120, so only 60 expects the longer length.
        EXPECT_EQ(t.length(), tempo == 60.0 ? 44100 : 22050) << tempo;
    }
}

TEST(DelayTime, TimeEntriesClampAndGiveTheInverseOfTheCurve)
{
    struct Case
    {
        float seconds;
        int samples;
        float time;
    };
    const Case cases[] = {{0.5f, 22050, 0.313363f}, {10.0f, 220500, 1.0f},      {0.0f, 441, 0.0f},
                          {-3.0f, 441, 0.0f},       {std::nanf(""), 441, 0.0f}, {5.0f, 220500, 1.0f}};
    for (const Case& c : cases)
    {
        DelayTime t(44100.0);
        // Sets the length at once and returns the matching "Time" value, so both are checked: 0.5
        // s gives 22050 samples and 0.313363. Entries beyond the range take its ends, and NaN
        // takes the lower one.
        const float time = t.fromSeconds(c.seconds);
        EXPECT_EQ(t.length(), c.samples) << c.seconds;
        EXPECT_NEAR(time, c.time, 1e-5) << c.seconds;
        // The next block's "Time" step lands within a sample of the entry.
        EXPECT_NEAR(t.timeLength(time), c.samples, 1) << c.seconds;
    }
}
