/*
 * Loads the PickupSel module through the harness and checks its identity, its single three-way
 * parameter and the gain it puts on both channels. The gain tests feed constant blocks, so an
 * output sample divided by its input is the gain at that moment. A change of gain is spread over
 * the next block, so steady gains are read from the block after it.
 */
#include "ModuleHarness.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kpmtest;

namespace
{
std::unique_ptr<Module> makePickupSel(int block = 512) { return Module::open("PickupSel", block, 44100.0f); }

// Runs one block of a constant input; gives the left and right outputs.
StereoBlock runConstant(Module& m, double left, double right, int n)
{
    StereoBlock b(n);
    for (int i = 0; i < n; ++i)
    {
        b.left[i] = left;
        b.right[i] = right;
    }
    m.process(b, n);
    return b;
}

TEST(PickupSel, IdentityAndProperties)
{
    auto m = makePickupSel();
    ASSERT_TRUE(m && m->object);
    EXPECT_EQ(m->effect->uniqueID, static_cast<VstInt32>(0x494E4D54)); // 'INMT'
    EXPECT_EQ(m->effect->numInputs, 2);
    EXPECT_EQ(m->effect->numOutputs, 2);
    EXPECT_EQ(m->effect->numPrograms, 16);
    EXPECT_EQ(m->numParams, 1);
    EXPECT_EQ(m->dispatchText(effGetEffectName), "PU Selecter");
    EXPECT_EQ(m->dispatchText(effGetProductString), "PU Selecter");
    EXPECT_EQ(m->effect->dispatcher(m->effect, effGetVendorVersion, 0, 0, nullptr, 0.0f), 1000);
    EXPECT_EQ(m->effect->dispatcher(m->effect, effGetPlugCategory, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(m->object->getNumOfInSig(0), 2);
    EXPECT_EQ(m->object->getNumOfOutSig(0), 2);
    EXPECT_EQ(m->object->getDryInSigNum(), -1);
    EXPECT_EQ(m->paramName(0), "PickupSel");
    EXPECT_EQ(m->paramLabel(0), "");
    EXPECT_FLOAT_EQ(m->object->getParameter(0), 0.0f);

    ASSERT_EQ(m->propertiesAnswers.size(), 1u);
    EXPECT_EQ(m->propertiesAnswers[0], 1);
    const VstParameterProperties& p = m->properties[0].vst;
    EXPECT_EQ(p.flags, kVstParameterUsesIntegerMinMax);
    EXPECT_EQ(p.minInteger, 0);
    EXPECT_EQ(p.maxInteger, 2);
    EXPECT_EQ(p.stepInteger, 1);
    EXPECT_EQ(p.label[0], 0);

    K_ParameterProperties other;
    // A non-zero fill makes the clearing visible: index 1 is past the only parameter, and the
    // refused call must still leave zeros behind.
    std::memset(&other, 0x5A, sizeof other);
    EXPECT_FALSE(m->object->getParameterProperties(1, &other.vst));
    for (unsigned char byte : std::string(reinterpret_cast<const char*>(&other), sizeof other))
        ASSERT_EQ(byte, 0) << "the record is cleared first";
}

TEST(PickupSel, RangesGiveTheirGainAndText)
{
    struct Case
    {
        float value;
        double gain;
        const char* text;
    };
    // The pairs around one third and two thirds are neighbouring floats, so the switch must fall
    // exactly between them: 0.33333331f still gives 0.2, 0.33333334f already gives 0.4.
    const Case cases[] = {{0.0f, 0.2, "single"},   {0.33333331f, 0.2, "single"},  {0.33333334f, 0.4, "humbucke"},
                          {0.5f, 0.4, "humbucke"}, {0.6666666f, 0.4, "humbucke"}, {0.6666667f, 1.0, "bypass"},
                          {0.8f, 1.0, "bypass"},   {1.0f, 1.0, "bypass"}};
    for (const Case& c : cases)
    {
        // Each case needs a new module, because the glide starts from the gain the previous block
        // ended on.
        auto m = makePickupSel(64);
        ASSERT_TRUE(m && m->object);
        m->object->setParameter(0, c.value);
        EXPECT_EQ(m->paramDisplay(0), c.text) << c.value;
        runConstant(*m, 0.5, -0.25, 64); // fades in from silence
        const StereoBlock b = runConstant(*m, 0.5, -0.25, 64);
        for (int i = 0; i < 64; ++i)
        {
            // The two channels differ in level and sign, so swapped channels would fail here.
            ASSERT_DOUBLE_EQ(b.outLeft[i], 0.5 * c.gain) << c.value << " " << i;
            ASSERT_DOUBLE_EQ(b.outRight[i], -0.25 * c.gain) << c.value << " " << i;
        }
    }
}

TEST(PickupSel, ChangeGlidesOverOneBlock)
{
    auto m = makePickupSel(5);
    ASSERT_TRUE(m && m->object);
    const StereoBlock first = runConstant(*m, 1.0, 1.0, 5);
    // Both ends are included, so five samples make four steps: (0.2 - 0.0) / 4 = 0.05 per sample,
    // from silence to the full gain.
    const double fadeIn[] = {0.0, 0.05, 0.1, 0.15, 0.2};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(first.outLeft[i], fadeIn[i], 1e-15) << i;
    m->object->setParameter(0, 0.9f);
    const StereoBlock glide = runConstant(*m, 1.0, 1.0, 5);
    // The first sample still has the old gain: (1.0 - 0.2) / 4 = 0.2 per step.
    const double toBypass[] = {0.2, 0.4, 0.6, 0.8, 1.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(glide.outLeft[i], toBypass[i], 1e-15) << i;
    const StereoBlock steady = runConstant(*m, 1.0, 1.0, 5);
    // Compared exactly: no rounding from the glide's steps may remain in the settled gain.
    for (double v : steady.outLeft)
        EXPECT_EQ(v, 1.0);
}
} // namespace
