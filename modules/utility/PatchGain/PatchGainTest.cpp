/*
 * Checks PatchGain's identity, its two-piece gain law, the text shown for it and the ramp between
 * gains. A new module starts at gain 0, so the first block is a fade-in and the steady gain is
 * read from a later one. The shared helper also compares the two channels on every block it runs.
 */
#include "ModuleHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kpmtest;

namespace
{
std::unique_ptr<Module> makePatchGain(int block = 512) { return Module::open("PatchGain", block, 48000.0f); }

std::vector<double> runConstant(Module& m, double value, int n)
{
    StereoBlock b(n);
    for (int i = 0; i < n; ++i)
    {
        // The right channel carries the negated left one, so each run also proves that both get
        // the same gain. In silent blocks this still holds, since 0.0 and -0.0 compare equal.
        b.left[i] = value;
        b.right[i] = -value;
    }
    m.process(b, n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(b.outRight[i], -b.outLeft[i]);
    return b.outLeft;
}

TEST(PatchGain, Identity)
{
    auto m = makePatchGain();
    ASSERT_TRUE(m && m->object);
    EXPECT_EQ(m->effect->uniqueID, static_cast<VstInt32>(0x504C564C)); // 'PLVL'
    EXPECT_EQ(m->effect->numInputs, 2);
    EXPECT_EQ(m->effect->numOutputs, 2);
    EXPECT_EQ(m->effect->numPrograms, 16);
    EXPECT_EQ(m->numParams, 1);
    EXPECT_EQ(m->dispatchText(effGetEffectName), "PatchGain");
    EXPECT_EQ(m->dispatchText(effGetProductString), "PatchGain");
    EXPECT_EQ(m->object->getNumOfInSig(0), 2);
    EXPECT_EQ(m->object->getNumOfOutSig(0), 2);
    EXPECT_EQ(m->paramName(0), "PATCH");
    EXPECT_EQ(m->paramLabel(0), "dB");
    EXPECT_FLOAT_EQ(m->object->getParameter(0), 0.5f);
}

TEST(PatchGain, GainLawAndDisplay)
{
    struct Case
    {
        float value;
        double gain;
    };
    // Above 0.5: 6v - 2; up to 0.5: 2v.
    const Case cases[] = {{0.0f, 0.0}, {0.25f, 0.5}, {0.5f, 1.0}, {0.75f, 2.5}, {1.0f, 4.0}};
    // Both pieces of the law give 1 at 0.5, so the gain does not jump in the middle.
    for (const Case& c : cases)
    {
        auto m = makePatchGain(32);
        ASSERT_TRUE(m && m->object);
        m->object->setParameter(0, c.value);
        // This block holds the fade-in and its output is dropped.
        runConstant(*m, 0.2, 32);
        for (double v : runConstant(*m, 0.2, 32))
            ASSERT_NEAR(v, 0.2 * c.gain, 1e-15) << c.value;
        char expected[kVstMaxParamStrLen + 1] = {};
        // The same formatter makes the expected text, so this checks the gain behind the display.
        // The figure itself is checked below: a gain of 4 is about 12.04 dB.
        dB2string(static_cast<float>(c.gain), expected, kVstMaxParamStrLen);
        EXPECT_EQ(m->paramDisplay(0), expected) << c.value;
    }
    auto m = makePatchGain();
    m->object->setParameter(0, 1.0f);
    const std::string text = m->paramDisplay(0);
    EXPECT_NEAR(std::stod(text), 20.0 * std::log10(4.0), 1e-4);
    m->object->setParameter(0, 0.0f);
    EXPECT_EQ(m->paramDisplay(0), "-oo");
}

TEST(PatchGain, FirstBlockFadesInFromSilence)
{
    auto m = makePatchGain(3);
    ASSERT_TRUE(m && m->object);
    // Three samples make two steps, so the gain runs 0, 0.5, 1.
    const std::vector<double> out = runConstant(*m, 1.0, 3);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_DOUBLE_EQ(out[1], 0.5);
    EXPECT_DOUBLE_EQ(out[2], 1.0);
    // Unchanged value: constant gain from then on, also for one-sample blocks.
    for (int n : {3, 1, 7})
        for (double v : runConstant(*m, 1.0, n))
            EXPECT_EQ(v, 1.0) << n;
}

TEST(PatchGain, EngineFlushLeavesTheGlideComplete)
{
    auto m = makePatchGain(8);
    ASSERT_TRUE(m && m->object);
    m->object->setParameter(0, 0.75f);
    // What the engine does after setting the patch level: three silent blocks of 8.
    for (int k = 0; k < 3; ++k)
        runConstant(*m, 0.0, 8);
    // A value of 0.75 means a gain of 2.5, so 0.1 becomes 0.25 from the first sample on, with no
    // ramp left over.
    for (double v : runConstant(*m, 0.1, 8))
        EXPECT_NEAR(v, 0.25, 1e-15);
}
} // namespace
