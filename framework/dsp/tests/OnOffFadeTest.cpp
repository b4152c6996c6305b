#include "dsp/OnOffFade.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Sample
{
    double gain;
    float state;
};

// Follows the switch values, one per block of the given lengths, and
// answers every sample's gain and state with each block's answer from run().
std::vector<Sample> follow(OnOffFade& f, const std::vector<std::pair<float, int>>& blocks, std::vector<bool>* steady)
{
    std::vector<Sample> out;
    for (const auto& [value, n] : blocks)
    {
        std::vector<double> gain(static_cast<size_t>(n), -1.0);
        std::vector<float> state(static_cast<size_t>(n), -1.0f);
        const bool s = f.run(value, n, gain.data(), state.data());
        if (steady != nullptr)
            steady->push_back(s);
        for (int i = 0; i < n; ++i)
            out.push_back({gain[static_cast<size_t>(i)], state[static_cast<size_t>(i)]});
    }
    return out;
}
} // namespace

// Long blocks give every sample the gain and state that one-sample blocks
// give, and run() answers "steady" exactly for the blocks in which no fade
// ran: models take the block-wide shortcut on that answer.
TEST(OnOffFade, BlocksMatchSampleBySampleAndReportSteadyBlocks)
{
    const double fs = 1000.0; // 16 samples per fade half
    const std::vector<std::pair<float, int>> blocks = {
        {1.0f, 10}, {0.0f, 5}, {0.0f, 40}, {0.0f, 8}, {1.0f, 3}, {0.0f, 12},
        {0.0f, 64}, {1.0f, 1}, {1.0f, 70}, {1.0f, 0}, {1.0f, 9},
    };
    OnOffFade whole;
    whole.prepare(fs, 1.0f);
    std::vector<bool> steady;
    const std::vector<Sample> a = follow(whole, blocks, &steady);

    OnOffFade single;
    single.prepare(fs, 1.0f);
    std::vector<Sample> b;
    std::vector<bool> fadeInBlock;
    for (const auto& [value, n] : blocks)
    {
        bool fading = false;
        for (int i = 0; i < n; ++i)
        {
            double g = -1.0;
            float s = -1.0f;
            fading |= !single.run(value, 1, &g, &s);
            b.push_back({g, s});
        }
        fadeInBlock.push_back(fading);
    }
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].gain, b[i].gain) << "sample " << i;
        EXPECT_EQ(a[i].state, b[i].state) << "sample " << i;
    }
    ASSERT_EQ(steady.size(), blocks.size());
    for (size_t k = 0; k < blocks.size(); ++k)
        EXPECT_EQ(steady[k], !fadeInBlock[k]) << "block " << k;
    // The first block is steady on, the switch's blocks fade, and the long
    // block after the fade has ended is steady off again.
    EXPECT_TRUE(steady[0]);
    EXPECT_FALSE(steady[1]);
    EXPECT_TRUE(steady[3]);
    EXPECT_FALSE(steady[4]);
}

// A steady block fills the gains and states without a state buffer too.
TEST(OnOffFade, SteadyBlockWithoutStatesFillsTheGains)
{
    OnOffFade f;
    f.prepare(48000.0, 0.0f);
    std::vector<double> gain(100, -1.0);
    EXPECT_TRUE(f.run(0.0f, 100, gain.data(), nullptr));
    for (double g : gain)
        EXPECT_EQ(g, 1.0);
    // A switch: the next block fades.
    EXPECT_FALSE(f.run(1.0f, 100, gain.data(), nullptr));
    EXPECT_LT(gain[50], 1.0);
    // Through a whole fade and its reversal the gains are those a run with
    // states gives.
    OnOffFade withStates;
    withStates.prepare(48000.0, 0.0f);
    withStates.run(0.0f, 100, gain.data(), nullptr);
    std::vector<double> want(100);
    std::vector<float> states(100);
    withStates.run(1.0f, 100, want.data(), states.data());
    for (const float v : {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f})
    {
        const bool steady = f.run(v, 100, gain.data(), nullptr);
        EXPECT_EQ(steady, withStates.run(v, 100, want.data(), states.data()));
        EXPECT_EQ(gain, want);
    }
}
