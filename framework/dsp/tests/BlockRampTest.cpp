#include "dsp/BlockRamp.h"

#include <gtest/gtest.h>

#include <cmath>

// A ramp that does not move gives its one value at every sample, and
// SteadyRamp gives that value bit for bit, the sign of a zero included.
TEST(BlockRamp, SteadyRampGivesEverySampleOfARampThatDoesNotMove)
{
    struct Case
    {
        const char* name;
        double previous, target;
        int n;
        bool moving;
    };
    const Case cases[] = {
        {"settled", 0.37, 0.37, 64, false},
        {"one sample", 0.2, 0.9, 1, false},
        {"negative zero", -0.0, -0.0, 64, false},
        {"negative zero to zero", -0.0, 0.0, 64, false},
        {"zero to negative zero", 0.0, -0.0, 7, false},
        {"gliding", 0.2, 0.9, 64, true},
    };
    for (const Case& c : cases)
    {
        BlockRamp r;
        r.reset(c.target, c.previous);
        r.begin(c.n);
        ASSERT_EQ(r.moving(), c.moving) << c.name;
        if (c.moving)
            continue;
        const SteadyRamp steady(r);
        for (int i = 0; i < c.n; ++i)
        {
            ASSERT_EQ(steady.at(i), r.at(i)) << c.name << " " << i;
            ASSERT_EQ(std::signbit(steady.at(i)), std::signbit(r.at(i))) << c.name << " " << i;
        }
    }
}
