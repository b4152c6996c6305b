/*
 * Checks what MonoToSt reports about itself and that its single input reaches both outputs
 * unchanged, first with separate buffers and then in place.
 */
#include "ModuleHarness.h"

#include <gtest/gtest.h>

using namespace kpmtest;

TEST(MonoToSt, IdentityAndCopy)
{
    auto m = Module::load("MonoToSt");
    ASSERT_TRUE(m && m->object);
    m->setup(8, 48000.0f);
    EXPECT_EQ(m->effect->uniqueID, static_cast<VstInt32>(0x4D544F53)); // 'MTOS'
    EXPECT_EQ(m->effect->numInputs, 1);
    EXPECT_EQ(m->effect->numOutputs, 2);
    EXPECT_EQ(m->effect->numPrograms, 0);
    EXPECT_EQ(m->numParams, 0);
    EXPECT_EQ(m->dispatchText(effGetEffectName), "MonoToSt");
    EXPECT_EQ(m->object->getNumOfInSig(0), 1);
    EXPECT_EQ(m->object->getNumOfOutSig(0), 2);
    EXPECT_EQ(m->object->getDryInSigNum(), -1);

    // Full scale, zero and a denormal are included because the copy has to be exact, with no
    // flushing.
    const double mono[] = {0.3, -1.0, 0.0, 1e-310, 0.999};
    StereoBlock b(5);
    for (int i = 0; i < 5; ++i)
    {
        b.left[i] = mono[i];
        b.right[i] = 7.0; // a second input is not read
    }
    m->process(b, 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(b.outLeft[i], mono[i]) << i;
        EXPECT_EQ(b.outRight[i], mono[i]) << i;
    }

    // In place, with the input as the first output.
    double buf[3] = {0.1, 0.2, 0.3};
    // Starts at zero, so the 0.3 found in its last slot can only have come from the shared buffer.
    double other[3] = {};
    double* in[1] = {buf};
    double* out[2] = {buf, other};
    m->process(in, out, 3);
    EXPECT_EQ(other[2], 0.3);
    EXPECT_EQ(buf[1], 0.2);
}
