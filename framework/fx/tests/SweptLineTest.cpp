#include "fx/SweptLine.h"
#include "fx/EchoParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kpm::fx;

// The mirrored line reads what the wrapping line reads for the same writes
// and distances: right after a write, across the turn of the line, at the
// oldest sample and between samples.
TEST(SweptLine, ReadsTheValuesOfTheWrappingLine)
{
    struct Case
    {
        const char* name;
        int length, writes;
    };
    const Case cases[] = {
        {"one sample", 1, 5}, {"before the first turn", 16, 9}, {"many turns", 16, 203}, {"odd length", 37, 100}};
    for (const Case& c : cases)
    {
        DelayLine wrapping;
        SweptLine swept;
        wrapping.prepare(c.length);
        swept.prepare(c.length);
        for (int k = 0; k < c.writes; ++k)
        {
            const double v = std::sin(0.7 * k) + k;
            for (double p = 0.0; p < c.length - 1 + 0.99; p += 0.375)
                ASSERT_EQ(swept.read(p), wrapping.read(p)) << c.name << " write " << k << " distance " << p;
            swept.write(v);
            wrapping.write(v);
            swept.advance();
            wrapping.advance();
        }
    }
}

TEST(SweptLine, DistancesOutsideTheLineReadItsFarEnd)
{
    SweptLine line;
    line.prepare(8);
    for (int k = 0; k < 13; ++k)
    {
        line.write(k);
        line.advance();
    }
    // 12 was written last, 5 is the oldest; 7 samples back holds 6, the
    // one before it 5.
    EXPECT_EQ(line.read(0.5), 5.0 + 0.5 * (12.0 - 5.0)) << "less than a sample back: the oldest and the newest";
    EXPECT_EQ(line.read(7.0), 6.0);
    EXPECT_EQ(line.read(9.5), 6.0 + 0.5 * (5.0 - 6.0)) << "beyond the line";
    EXPECT_EQ(line.read(-3.0), 6.0) << "ahead of the write position";
}

// Distances a run without the clamp may read: all of them, and each plus
// the gap to a second tap, within 0 <= p < length, and none NaN or infinite.
TEST(SweptLine, WithinAnswersWhetherEveryDistanceStaysInsideTheLine)
{
    struct Case
    {
        const char* name;
        std::vector<double> distances;
        double beyond;
        bool within;
    };
    const double nan = std::nan(""), inf = HUGE_VAL;
    const Case cases[] = {
        {"inside", {0.0, 3.5, 15.99, 7.0}, 0.0, true},
        {"odd count, the last outside", {1.0, 2.0, 16.0}, 0.0, false},
        {"below 0", {2.0, -0.25, 3.0, 4.0}, 0.0, false},
        {"the second tap beyond", {2.0, 11.5}, 4.5, false},
        {"the second tap inside", {2.0, 11.0}, 4.5, true},
        {"a NaN", {2.0, nan, 3.0, 4.0}, 0.0, false},
        {"a NaN last", {2.0, 3.0, nan}, 0.0, false},
        {"an infinity", {-inf, 2.0}, 0.0, false},
        {"a negative gap", {2.0, 3.0}, -1.0, false},
        {"none", {}, 0.0, false},
    };
    SweptLine line;
    line.prepare(16);
    for (const Case& c : cases)
        EXPECT_EQ(line.within(c.distances.data(), static_cast<int>(c.distances.size()), c.beyond), c.within) << c.name;
}

// Runs of frames read, write and advance as the frames one at a time do:
// runs that cross the turn of the line, reads less than a sample back, at
// and beyond the far end, and writes that depend on the reads. Runs whose
// distances stay inside the line read the same without the clamp, and runs
// whose distances stay within 1 .. 2 samples read the same from the last
// two writes.
TEST(SweptLine, RunsOfFramesGiveTheSamplesOfSingleFrames)
{
    struct Case
    {
        const char* name;
        int length;
        double nearest, span;
    };
    const Case cases[] = {{"one sample", 1, 0.0, 0.5},
                          {"within a sample", 16, 0.0, 0.9},
                          {"across the line", 16, 0.25, 20.0},
                          {"odd length", 37, 3.5, 30.0},
                          {"one to two back, the shortest line for it", 2, 1.0, 0.99},
                          {"one to two back", 16, 1.0, 0.999}};
    const int runs[] = {0, 1, 5, 16, 40, 3};
    for (const Case& c : cases)
    {
        SweptLine frames, block, unclamped, oneBack;
        frames.prepare(c.length);
        block.prepare(c.length);
        unclamped.prepare(c.length);
        oneBack.prepare(c.length);
        int k = 0;
        for (int count : runs)
        {
            std::vector<double> readFrames, readBlock;
            const auto distance = [&](int frame) { return c.nearest + c.span * (0.5 + 0.5 * std::sin(0.37 * frame)); };
            const auto written = [&](int frame, double read) { return std::cos(0.9 * frame) - 0.5 * read; };
            for (int i = 0; i < count; ++i)
            {
                const double r = frames.read(distance(k + i));
                readFrames.push_back(r);
                frames.write(written(k + i, r));
                frames.advance();
            }
            block.runFrames(count,
                            [&](int i, auto tap)
                            {
                                const double r = tap(distance(k + i));
                                readBlock.push_back(r);
                                return written(k + i, r);
                            });
            ASSERT_EQ(readBlock, readFrames) << c.name << " run at " << k;
            std::vector<double> distances, readUnclamped;
            for (int i = 0; i < count; ++i)
                distances.push_back(distance(k + i));
            const auto frame = [&](int i, auto tap)
            {
                const double r = tap(distances[static_cast<size_t>(i)]);
                readUnclamped.push_back(r);
                return written(k + i, r);
            };
            if (unclamped.within(distances.data(), count))
                unclamped.runFramesWithin(count, frame);
            else
                unclamped.runFrames(count, frame);
            ASSERT_EQ(readUnclamped, readFrames) << c.name << " run at " << k;
            std::vector<double> readOneBack;
            const auto frameOneBack = [&](int i, auto tap)
            {
                const double r = tap(distances[static_cast<size_t>(i)]);
                readOneBack.push_back(r);
                return written(k + i, r);
            };
            if (count > 0 &&
                std::all_of(distances.begin(), distances.end(), [](double p) { return p >= 1.0 && p < 2.0; }))
                oneBack.runFramesOneBack(count, frameOneBack);
            else
                oneBack.runFrames(count, frameOneBack);
            ASSERT_EQ(readOneBack, readFrames) << c.name << " run at " << k;
            k += count;
            for (double p = -1.0; p < c.length + 1.0; p += 0.625)
            {
                ASSERT_EQ(block.read(p), frames.read(p)) << c.name << " after " << k << " distance " << p;
                ASSERT_EQ(oneBack.read(p), frames.read(p)) << c.name << " after " << k << " distance " << p;
            }
        }
    }
}

// A cursor over runs of samples writes, advances and finds the pairs the
// line itself does, across the turn of the line and with the position handed
// back between runs (distances beyond the line clamped alike, and inside it
// found alike without the clamp).
TEST(SweptLine, CursorRunsAsTheLine)
{
    struct Case
    {
        const char* name;
        int length, run, writes;
    };
    const Case cases[] = {{"one sample", 1, 3, 7},
                          {"runs of one", 16, 1, 40},
                          {"runs across the turn", 16, 5, 203},
                          {"runs longer than the line", 7, 64, 300},
                          {"odd length", 37, 13, 100}};
    for (const Case& c : cases)
    {
        SweptLine byLine;
        SweptLine byCursor;
        byLine.prepare(c.length);
        byCursor.prepare(c.length);
        for (int k = 0; k < c.writes;)
        {
            SweptLine::Cursor cursor(byCursor);
            for (int r = 0; r < c.run && k < c.writes; ++r, ++k)
            {
                const double v = std::sin(0.7 * k) + k;
                byLine.write(v);
                cursor.write(v);
                for (double p = 0.0; p < c.length + 2.0; p += 0.375)
                {
                    const int j = static_cast<int>(p);
                    const double* s = cursor.behind(j);
                    if (j < c.length - 1)
                    {
                        ASSERT_EQ(cursor.inside(j), s) << c.name << " write " << k << " distance " << p;
                    }
                    ASSERT_EQ(s[0] + (p - j) * (s[-1] - s[0]), byLine.read(p))
                        << c.name << " write " << k << " distance " << p;
                }
                byLine.advance();
                cursor.advance();
            }
            cursor.keep();
            ASSERT_EQ(byCursor.read(0.5), byLine.read(0.5)) << c.name << " after the run ending at " << k;
        }
    }
}
