#include "fx/ToneStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The block form of the tone stage makes the samples of process() one at a
// time: pieces of any length (longer than its own working piece too),
// poles and mixes that move across the block or stand still.
TEST(ToneStage, RunsGiveTheSamplesOfSingleSamples)
{
    struct Case
    {
        const char* name;
        bool moving;
        std::vector<int> pieces;
    };
    const Case cases[] = {{"steady, one piece", false, {150}},
                          {"steady, pieces", false, {1, 63, 64, 22}},
                          {"moving, pieces", true, {7, 130, 13}},
                          {"moving, single samples", true, {1, 1, 1, 2}}};
    for (const Case& c : cases)
    {
        ToneStage one, block;
        for (ToneStage* t : {&one, &block})
        {
            t->reset();
            t->lowPole.reset(0.9, c.moving ? 0.75 : 0.9);
            t->highPole.reset(0.6, c.moving ? 0.96 : 0.6);
            t->lowMix.reset(0.5, c.moving ? 0.8 : 0.5);
            t->highMix.reset(0.7, c.moving ? 0.45 : 0.7);
            t->lowState = 0.125;
            t->highState = -0.25;
        }
        int n = 0;
        for (int p : c.pieces)
            n += p;
        one.begin(n);
        block.begin(n);
        std::vector<double> y(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            y[static_cast<size_t>(i)] = std::sin(0.3 * i) + 0.2 * std::cos(2.9 * i);
        std::vector<double> expected(y.size());
        for (int i = 0; i < n; ++i)
            expected[static_cast<size_t>(i)] = one.process(y[static_cast<size_t>(i)], i);
        int first = 0;
        for (int p : c.pieces)
        {
            block.run(y.data() + first, first, p, block.lowPole, block.highPole, block.lowMix, block.highMix);
            first += p;
        }
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(y[static_cast<size_t>(i)], expected[static_cast<size_t>(i)]) << c.name << " sample " << i;
        EXPECT_EQ(block.lowState, one.lowState) << c.name;
        EXPECT_EQ(block.highState, one.highState) << c.name;
    }
}
