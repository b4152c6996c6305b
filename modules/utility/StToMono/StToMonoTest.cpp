/*
 * Checks the identity of the StToMono module and the average it writes for six hand-picked sample
 * pairs, and that the second output buffer stays untouched.
 */
#include "ModuleHarness.h"

#include <gtest/gtest.h>

using namespace kpmtest;

TEST(StToMono, IdentityAndMix)
{
    auto m = Module::load("StToMono");
    ASSERT_TRUE(m && m->object);
    m->setup(8, 44100.0f);
    EXPECT_EQ(m->effect->uniqueID, static_cast<VstInt32>(0x53544D4E)); // 'STMN'
    EXPECT_EQ(m->effect->numInputs, 2);
    EXPECT_EQ(m->effect->numOutputs, 1);
    EXPECT_EQ(m->effect->numPrograms, 0);
    EXPECT_EQ(m->numParams, 0);
    EXPECT_EQ(m->dispatchText(effGetEffectName), "STEREO->MONO");
    EXPECT_EQ(m->dispatchText(effGetProductString), "STEREO->MONO");
    EXPECT_EQ(m->object->getNumOfInSig(0), 2);
    EXPECT_EQ(m->object->getNumOfOutSig(0), 1);
    EXPECT_EQ(m->object->getDryInSigNum(), -1);

    // The pairs cover full cancellation, equal channels, mixed signs, silence and denormals; the
    // third gives (-0.2 + 0.6) * 0.5 = 0.2.
    const double left[] = {1.0, 0.5, -0.2, 0.0, 1e-310, 0.75};
    const double right[] = {-1.0, 0.5, 0.6, 0.0, 1e-310, -0.25};
    // Flush-to-zero is set for the block: a denormal mix comes out as 0.
    const double mixed[] = {0.0, 0.5, 0.2, 0.0, 0.0, 0.25};
    StereoBlock b(6);
    for (int i = 0; i < 6; ++i)
    {
        b.left[i] = left[i];
        b.right[i] = right[i];
        // The value 42.0 matches none of the expected mixes, so any write to the right output
        // would be noticed.
        b.outRight[i] = 42.0;
    }
    m->process(b, 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_DOUBLE_EQ(b.outLeft[i], mixed[i]) << i;
        EXPECT_EQ(b.outRight[i], 42.0) << "one output only";
    }
}
