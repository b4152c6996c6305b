#include "fx/SweptLine.h"
#include "fx/EchoParts.h"

#include <gtest/gtest.h>

#include <cmath>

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
