/*
 * Checks that the output stays the same however the input is cut into blocks. The test renders
 * half a second in blocks of 64 as the reference, then the same input in other block sizes, and
 * compares both channels sample by sample. Each rendering makes its own instance, so none starts
 * from another's audio.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace ProcessorTest;

namespace
{
class BlockSizeInvariance : public ::testing::TestWithParam<double>
{
protected:
    // The output of a fresh instance with the drive -> amp patch for the
    // block sizes given after a first block of 64.
    std::vector<std::vector<double>> run(const juce::AudioBuffer<float>& input, const std::vector<int>& sizes)
    {
        DspMain dsp;
        dsp.prepareToPlay(GetParam(), 512);
        EXPECT_TRUE(loadDriveAmpPatch(dsp));
        std::vector<int> all{64};
        // The index discounts the leading 64, so sizes is read from its first element and starts
        // over when it runs out. With {100} the total goes 64, 164, 264 until it covers the input.
        for (int total = 64; total < input.getNumSamples(); total += all.back())
            all.push_back(sizes[(all.size() - 1) % sizes.size()]);
        return render(dsp, input, all);
    }
};

TEST_P(BlockSizeInvariance, OutputDoesNotDependOnHowTheHostCutsTheStream)
{
    const double rate = GetParam();
    juce::AudioBuffer<float> input(2, static_cast<int>(rate / 2));
    fillSignal(input, 0, rate);

    const auto reference = run(input, {64});
    double level = 0.0;
    for (double x : reference[0])
        level = std::max(level, std::abs(x));
    ASSERT_GT(level, 1e-3) << "the patch must make sound for the comparison to mean anything";

    // The fixed seed makes a failure repeatable, and no size exceeds the 512 announced to
    // prepareToPlay.
    std::mt19937 random(7);
    std::vector<int> randomSizes;
    for (int i = 0; i < 2000; ++i)
        randomSizes.push_back(std::uniform_int_distribution<int>(1, 512)(random));

    const std::pair<const char*, std::vector<int>> schemes[] = {
        {"96", {96}}, {"100", {100}}, {"random 1 to 512", randomSizes}};
    for (const auto& [name, sizes] : schemes)
    {
        SCOPED_TRACE(name);
        const auto out = run(input, sizes);
        double worst = 0.0;
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < out[(size_t)c].size(); ++i)
                worst = std::max(worst, std::abs(out[(size_t)c][i] - reference[(size_t)c][i]));
        EXPECT_LE(worst, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(HostRates, BlockSizeInvariance, ::testing::Values(44100.0, 96000.0));
} // namespace
