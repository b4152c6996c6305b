/*
 * Runs InStage through the test harness and checks its reported identity, its exact pass-through,
 * the timing of the held peaks and the caller's floating-point mode. Every test opens its own
 * module, so no peak or mode carries over from one to the next. The timing test works out the
 * window length by counting and then feeds single samples.
 */
#include "ModuleHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <xmmintrin.h>

using namespace kpmtest;

namespace
{
std::unique_ptr<Module> makeInStage(float rate = 44100.0f, int block = 512)
{
    return Module::open("InStage", block, rate);
}
} // namespace

TEST(InStage, Identity)
{
    auto m = makeInStage();
    ASSERT_TRUE(m && m->object);
    EXPECT_EQ(m->effect->uniqueID, static_cast<VstInt32>(0x494E4D54)); // 'INMT'
    EXPECT_EQ(m->effect->numInputs, 2);
    EXPECT_EQ(m->effect->numOutputs, 2);
    EXPECT_EQ(m->effect->numPrograms, 16);
    EXPECT_EQ(m->numParams, 2);
    EXPECT_TRUE(m->effect->flags & effFlagsCanDoubleReplacing);
    EXPECT_EQ(m->dispatchText(effGetEffectName), "InStage");
    EXPECT_EQ(m->dispatchText(effGetProductString), "InStage");
    EXPECT_EQ(m->dispatchText(effGetVendorString), "OVIX");
    EXPECT_EQ(m->effect->dispatcher(m->effect, effGetVendorVersion, 0, 0, nullptr, 0.0f), 1000);
    EXPECT_EQ(m->effect->dispatcher(m->effect, effGetPlugCategory, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(m->paramName(0), "LchMeter");
    EXPECT_EQ(m->paramName(1), "RchMeter");
    EXPECT_EQ(m->paramLabel(0), "");
    EXPECT_EQ(m->object->getNumOfInSig(0), 2);
    EXPECT_EQ(m->object->getNumOfOutSig(0), 2);
    EXPECT_EQ(m->object->getDryInSigNum(), -1);
}

TEST(InStage, OutputIsTheInputBitForBit)
{
    auto m = makeInStage();
    ASSERT_TRUE(m && m->object);
    StereoBlock b(512);
    for (int i = 0; i < 512; ++i)
    {
        // The sine is zero only at i = 0, so the first sample alone is denormal; in the later ones
        // 1e-310 is lost in rounding.
        b.left[i] = std::sin(0.01 * i) * 0.7 + 1e-310; // a denormal must survive too
        b.right[i] = -std::cos(0.02 * i);
    }
    m->process(b, 512);
    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ(b.outLeft[i], b.left[i]) << i;
        ASSERT_EQ(b.outRight[i], b.right[i]) << i;
    }
}

// A window closes on the first sample whose count reaches 20 ms (about 882
// samples at 44100 Hz; the exact count depends on how 1/rate rounds).
int windowLength(double rate)
{
    // Counts up on the rounded 1/rate instead of computing rate * 0.02, so a rounding error can
    // move the result by one, as the tolerance in the caller allows.
    int k = 1;
    while ((1.0 / rate) * k < 0.02)
        ++k;
    return k;
}

TEST(InStage, HeldPeakChangesOnlyWhenAWindowCloses)
{
    // Blocks of one sample let the parameters be read after each sample.
    auto m = makeInStage(44100.0f, 1);
    ASSERT_TRUE(m && m->object);
    const int window = windowLength(44100.0);
    ASSERT_NEAR(window, 882, 1);
    StereoBlock b(1);
    for (int i = 0; i < 3 * window - 1; ++i)
    {
        // The left spike lies in the first window and the right one in the second. With 882
        // samples, left reads 0.9 for i = 881 to 1762, and right reads 0.6, without its sign, from
        // i = 1763. The loop ends one sample before the third window closes.
        b.left[0] = i == 100 ? 0.9 : 0.1;
        b.right[0] = i == window + 5 ? -0.6 : 0.0;
        m->process(b, 1);
        const float left = m->object->getParameter(0);
        const float right = m->object->getParameter(1);
        if (i < window - 1)
        {
            ASSERT_EQ(left, 0.0f) << i;
        }
        else if (i < 2 * window - 1)
        {
            ASSERT_FLOAT_EQ(left, 0.9f) << i;
            ASSERT_EQ(right, 0.0f) << i;
        }
        else
        {
            ASSERT_FLOAT_EQ(left, 0.1f) << i;
            ASSERT_FLOAT_EQ(right, 0.6f) << i;
        }
    }
}

TEST(InStage, RestoresTheCallersFloatingPointMode)
{
    auto m = makeInStage();
    ASSERT_TRUE(m && m->object);
    // The whole control register is compared, not just the flush bits.
    const unsigned int before = _mm_getcsr();
    StereoBlock b(64);
    m->process(b, 64);
    EXPECT_EQ(_mm_getcsr(), before);
}
