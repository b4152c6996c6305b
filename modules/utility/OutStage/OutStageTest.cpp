/*
 * Checks how OutStage turns the master value into a gain, how that gain moves across blocks, and
 * where the meter and the clip sit. After a rate change the gain starts at 0 and reaches its
 * target on the last sample of the first block. Tests of a steady level therefore run a block
 * first and judge a later one.
 */
#include "ModuleHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <xmmintrin.h>

using namespace kpmtest;

namespace
{
std::unique_ptr<Module> makeOutStage(int block = 512) { return Module::open("OutStage", block, 44100.0f); }

// Runs one block of a constant input and gives the left output.
std::vector<double> runConstant(Module& m, double value, int n)
{
    StereoBlock b(n);
    for (int i = 0; i < n; ++i)
        b.left[i] = b.right[i] = value;
    m.process(b, n);
    return b.outLeft;
}
} // namespace

TEST(OutStage, IdentityAndDisplay)
{
    auto m = makeOutStage();
    ASSERT_TRUE(m && m->object);
    EXPECT_EQ(m->effect->uniqueID, static_cast<VstInt32>(0x4F554D54)); // 'OUMT'
    EXPECT_EQ(m->numParams, 3);
    EXPECT_EQ(m->dispatchText(effGetEffectName), "OutStage");
    EXPECT_EQ(m->paramName(2), "MASTER");
    EXPECT_EQ(m->paramLabel(2), "dB");
    EXPECT_FLOAT_EQ(m->object->getParameter(2), 0.5f);
    EXPECT_EQ(m->paramDisplay(2), "0.000000"); // master 0.5 is unity gain
    m->object->setParameter(2, 1.0f);
    EXPECT_EQ(m->paramDisplay(2), "6.020600"); // 20 log10(2) = 6.0205999 rounds up to a float
    m->object->setParameter(2, 0.0f);
    EXPECT_EQ(m->paramDisplay(2), "-oo");
}

TEST(OutStage, MasterScalesClipsAndMetersBeforeTheClip)
{
    struct Case
    {
        float master;
        double input, output;
    };
    const Case cases[] = {{0.5f, 0.3, 0.3}, {1.0f, 0.3, 0.6}, {1.0f, 0.8, 1.0}, {1.0f, -0.8, -1.0}, {0.25f, 0.8, 0.4}};
    for (const Case& c : cases)
    {
        auto m = makeOutStage();
        ASSERT_TRUE(m && m->object);
        m->object->setParameter(2, c.master);
        runConstant(*m, c.input, 512); // the first block fades in from 0
        std::vector<double> out;
        // The meter changes only when a peak window of about 882 samples closes; four blocks give
        // 2048 samples, enough for two windows.
        for (int block = 0; block < 3; ++block)
            out = runConstant(*m, c.input, 512);
        EXPECT_DOUBLE_EQ(out[100], c.output) << "master " << c.master << " input " << c.input;
        // The meter may pass full scale: at master 1.0 an input of 0.8 reads 1.6 while the output
        // stays at 1.0.
        EXPECT_NEAR(m->object->getParameter(0), std::fabs(c.input) * 2.0 * c.master, 1e-6);
    }
}

TEST(OutStage, MasterChangeRampsAcrossTheBlock)
{
    auto m = makeOutStage(5);
    ASSERT_TRUE(m && m->object);
    runConstant(*m, 1.0, 5); // settle at unity
    m->object->setParameter(2, 1.0f);
    const std::vector<double> in = {0.1, 0.1, 0.1, 0.1, 0.1};
    StereoBlock b(5);
    b.left = in;
    b.right = in;
    // Assigning a vector may move its storage, so the channel pointers are taken again.
    b.in[0] = b.left.data();
    b.in[1] = b.right.data();
    m->process(b, 5);
    // Five samples make four steps, so the gain rises by (2 - 1) / 4 = 0.25 each time and both end
    // values are used.
    const double gains[] = {1.0, 1.25, 1.5, 1.75, 2.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(b.outLeft[i], 0.1 * gains[i]) << i;
}

TEST(OutStage, SingleSampleBlockUsesTheStartGainThenTheTarget)
{
    auto m = makeOutStage(1);
    ASSERT_TRUE(m && m->object);
    runConstant(*m, 0.1, 1);                           // first block: start gain 0
    EXPECT_DOUBLE_EQ(runConstant(*m, 0.1, 1)[0], 0.1); // target 1.0 became the start
    m->object->setParameter(2, 1.0f);
    // One sample leaves no room for a ramp: this block still uses the old gain of 1.0, and the new
    // gain of 2.0 first applies in the next.
    EXPECT_DOUBLE_EQ(runConstant(*m, 0.1, 1)[0], 0.1);
    EXPECT_DOUBLE_EQ(runConstant(*m, 0.1, 1)[0], 0.2);
}

TEST(OutStage, FirstBlockAfterARateChangeFadesInFromSilence)
{
    auto m = makeOutStage(4);
    ASSERT_TRUE(m && m->object);
    // Over four samples the gain runs 0, 1/3, 2/3, 1.
    const std::vector<double> out = runConstant(*m, 0.9, 4);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_DOUBLE_EQ(out[3], 0.9);
}

TEST(OutStage, BlockBeforeAnySampleRateIsSilentAndKeepsTheFpuMode)
{
    auto m = Module::load("OutStage");
    ASSERT_TRUE(m && m->object);
    const unsigned int before = _mm_getcsr();
    // Without a rate the block takes the early return, which comes before the flush-to-zero scope
    // begins.
    const std::vector<double> out = runConstant(*m, 0.5, 16);
    EXPECT_EQ(_mm_getcsr(), before);
    for (double v : out)
        EXPECT_EQ(v, 0.0);
}
