/*
 * Checks the volume pedal's gains and Type texts through the module, feeding constant levels so
 * that an output sample shows the gain directly. Settled gains are read from the end of a second
 * block, once the glide is over; the glide tests read samples inside a block instead. Each test
 * builds its own module, because gain and knob memory carry over between blocks.
 */
#include "../testing/PedalTestTools.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pedaltest;

namespace
{
// Two different levels of opposite sign expose swapped or duplicated channels, and as powers of
// two they scale a gain without rounding error.
constexpr double kLeft = 0.5;
constexpr double kRight = -0.25;

// The taper's gain as the curve computes it (single precision).
double taperGain(float volume, double exponent)
{
    // Without the cast, squares such as that of 0.3f would keep digits a float drops and miss
    // EXPECT_DOUBLE_EQ, which allows 4 units in the last place.
    return static_cast<float>(std::pow(static_cast<double>(volume), exponent));
}

Stereo constantBlock(kpmtest::Module& m, int n)
{
    return runStereo(m, constant(static_cast<size_t>(n), kLeft), constant(static_cast<size_t>(n), kRight), n);
}
} // namespace

TEST(VolumePedal, TypeSelectsTheTaper)
{
    struct Case
    {
        float type;
        float volume;
        double exponent;
    };
    // The thresholds in single precision: 0.33 itself is linear, 0.66 square.
    const Case cases[] = {{0.0f, 0.5f, 1.0}, {0.33f, 0.5f, 1.0}, {0.34f, 0.5f, 2.0},
                          {0.5f, 0.3f, 2.0}, {0.66f, 0.7f, 2.0}, {0.67f, 0.5f, 0.5},
                          {1.0f, 0.2f, 0.5}, {1.0f, 0.0f, 0.5},  {0.5f, 1.0f, 2.0}};
    for (const Case& c : cases)
    {
        auto m = make("PedalFx_05");
        ASSERT_TRUE(m && m->object);
        m->object->setParameter(2, c.type);
        m->object->setParameter(1, c.volume);
        // Spends the rise from zero gain, so the next block runs flat at the target.
        constantBlock(*m, 1024);
        const Stereo out = constantBlock(*m, 64);
        const double g = taperGain(c.volume, c.exponent);
        EXPECT_DOUBLE_EQ(out.left.back(), kLeft * g) << "Type " << c.type << " Volume " << c.volume;
        EXPECT_DOUBLE_EQ(out.right.back(), kRight * g) << "Type " << c.type << " Volume " << c.volume;
    }
}

TEST(VolumePedal, TypeTexts)
{
    auto m = make("PedalFx_05");
    ASSERT_TRUE(m && m->object);
    const std::pair<float, const char*> cases[] = {{0.0f, "1"},  {0.33f, "1"}, {0.34f, "2"},
                                                   {0.66f, "2"}, {0.67f, "3"}, {1.0f, "3"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(m->displayOf(2, c.first), c.second) << c.first;
        m->object->setParameter(2, c.first);
        EXPECT_EQ(m->paramDisplay(2), c.second) << c.first;
    }
}

TEST(VolumePedal, GainGlidesAcrossEachBlockFromWhereTheLastOneEnded)
{
    auto m = make("PedalFx_05");
    ASSERT_TRUE(m && m->object);
    m->object->setParameter(2, 0.0f); // linear
    m->object->setParameter(1, 0.8f);
    // The first block after the rate rises from silence.
    const Stereo first = constantBlock(*m, 100);
    // With the linear taper the target is the knob value itself; 100 samples make 99 steps, so
    // sample 99 lands on it.
    const double target = static_cast<float>(0.8f);
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_NEAR(first.left[static_cast<size_t>(i)], kLeft * i * target / 99.0, 1e-15) << i;
        ASSERT_NEAR(first.right[static_cast<size_t>(i)], kRight * i * target / 99.0, 1e-15) << i;
    }
    m->object->setParameter(1, 0.2f);
    // 51 samples make 50 steps of -0.012, from 0.8 down to 0.2.
    const Stereo second = constantBlock(*m, 51);
    const double next = static_cast<float>(0.2f);
    for (int i = 0; i < 51; ++i)
        ASSERT_NEAR(second.left[static_cast<size_t>(i)], kLeft * (target + i * (next - target) / 50.0), 1e-15) << i;
}

TEST(VolumePedal, OneSampleBlockKeepsThePreviousGain)
{
    auto m = make("PedalFx_05");
    ASSERT_TRUE(m && m->object);
    // Right after the rate the previous gain is 0; the next block starts at the target.
    EXPECT_EQ(constantBlock(*m, 1).left[0], 0.0);
    EXPECT_DOUBLE_EQ(constantBlock(*m, 8).left[0], kLeft * taperGain(1.0f, 2.0));
    m->object->setParameter(1, 0.5f);
    // The default Type squares, so the target is now 0.25, yet this lone sample still carries gain
    // 1; the following block opens at 0.25.
    EXPECT_DOUBLE_EQ(constantBlock(*m, 1).left[0], kLeft);
    EXPECT_DOUBLE_EQ(constantBlock(*m, 8).left[0], kLeft * taperGain(0.5f, 2.0));
}

TEST(VolumePedal, AnEmptyBlockLeavesTheMoveToGlideInTheNextBlock)
{
    auto m = make("PedalFx_05");
    ASSERT_TRUE(m && m->object);
    constantBlock(*m, 256);
    m->object->setParameter(2, 0.0f);
    m->object->setParameter(1, 0.0f);
    kpmtest::StereoBlock empty(1);
    m->process(empty, 0);
    // No jump to the new gain: the block still glides down from 1.
    const Stereo out = constantBlock(*m, 65);
    // 65 samples make 64 steps, so sample 32 is halfway, at gain 0.5.
    EXPECT_DOUBLE_EQ(out.left[0], kLeft);
    EXPECT_NEAR(out.left[32], kLeft * 0.5, 1e-15);
    EXPECT_EQ(out.left[64], 0.0);
}
