// The cabinets' gathered chains: every stage once, in table order, however
// the runs of sections are cut.

#include "cabinet/FixedCascade.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
struct ChainCase
{
    const char* name;
    std::vector<int> types; // design codes in table order; 13 is a smoother
};

class FixedChainTest : public ::testing::TestWithParam<ChainCase>
{
};

// Each stage its own corner, so that a dropped, repeated or swapped stage
// changes the samples.
void buildCascade(FixedCascade& c, const std::vector<int>& types)
{
    c.reset(48000.0);
    for (size_t i = 0; i < types.size(); ++i)
        c.add(types[i], 90.0 * static_cast<double>(i + 1), 0.7 + 0.3 * static_cast<double>(i),
              -4.0 + static_cast<double>(i));
}

TEST_P(FixedChainTest, GivesTheSamplesOfEachStageInTurn)
{
    FixedCascade chained, reference;
    buildCascade(chained, GetParam().types);
    buildCascade(reference, GetParam().types);
    FixedChain chain;
    chain.gather(chained);
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    // Chunks of several lengths, an odd one and a single frame among them.
    for (int length : {64, 1, 37, 64, 5})
    {
        std::vector<double> x(static_cast<size_t>(length));
        for (double& v : x)
            v = dist(gen);
        std::vector<double> expected = x;
        for (double& v : expected)
            reference.run(v);
        chain.run(x.data(), length);
        for (int i = 0; i < length; ++i)
            ASSERT_EQ(x[static_cast<size_t>(i)], expected[static_cast<size_t>(i)])
                << "chunk of " << length << ", frame " << i;
    }
}

const ChainCase kCases[] = {
    {"OneSection", {10}},
    {"EightSections", {7, 10, 10, 10, 10, 10, 10, 6}},
    {"NineSections", {7, 10, 10, 10, 10, 10, 10, 10, 6}},
    {"ElevenWithFirstOrder", {7, 10, 10, 0, 10, 10, 10, 1, 10, 10, 10}},
    // The rest of a cut run ahead of its part of eight.
    {"NineFirstOrderAhead", {1, 10, 0, 10, 10, 10, 10, 10, 10}},
    {"ElevenFirstOrderAhead", {0, 1, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
    {"SeventeenFirstOrderAhead", {1, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
    {"SmootherBetweenLongRuns", {7, 10, 10, 10, 10, 10, 10, 10, 0, 10, 13, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
    {"SmootherFirstAndLast", {13, 10, 10, 13}},
    {"FifteenSections", {7, 10, 10, 10, 10, 10, 10, 10, 0, 10, 10, 10, 10, 10, 10}},
};

INSTANTIATE_TEST_SUITE_P(Cascades, FixedChainTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });
} // namespace
