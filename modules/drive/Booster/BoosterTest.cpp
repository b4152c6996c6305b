/*
 * Feeds the Booster module a constant input and checks each output sample against fades and ramps
 * worked out by hand; a gain measurement at single frequencies covers the tone filter. Most tests
 * start from steadyBooster(), whose settled output is the reference for what follows. Parameters
 * are set by index: 0 on/off, 1 Type, 2 Tone, 3 Boost. Changes are made between blocks, so the
 * length of each constantBlock() call decides where in a fade the next change lands.
 */
#include "../testing/DriveTestTools.h"

#include <gtest/gtest.h>

using namespace drivetest;

namespace
{
constexpr double kRate = 44100.0;
// 44100 x 0.016 is 705.6 and the fraction is dropped. A complete switch is a fade-out plus a
// fade-in, 1410 samples.
constexpr int kFade = 705; // whole samples in 16 ms at 44.1 kHz
constexpr double kInput = 0.25;

// The Boost gain of a Type at a Boost value: the range's two ends joined
// linearly, in single precision as the curve evaluates it.
double boostGain(int type, float boost)
{
    const double at1[] = {7.200788312, 2.0810947775, 12.0};
    const double at0[] = {0.800145388, 0.42153012125, 0.799999988};
    // Type 0 at Boost 0.5 gives 0.800145 + 0.5 x 6.400643, about 4.0005. Pure double arithmetic
    // could differ in the last digits and upset the ASSERT_DOUBLE_EQ checks.
    return static_cast<float>(at0[type]) + boost * static_cast<float>(at1[type] - at0[type]);
}

std::unique_ptr<kpmtest::Module> makeBooster(int block = 1024)
{
    return kpmtest::Module::open("Booster", block, static_cast<float>(kRate));
}

std::vector<double> constantBlock(kpmtest::Module& m, int n, double value = kInput)
{
    return run(m, std::vector<double>(static_cast<size_t>(n), value), n);
}

// Position 0 still has gain 1 and position 704 has 1/705. The zero itself is position 0 of the
// fade-in, so the two halves share a single silent sample.
double fadeOut(int position) { return static_cast<double>(kFade - position) / kFade; }

double fadeIn(int position) { return static_cast<double>(position) / kFade; }

// Tone 1 makes the tone filter a two-point average, so a constant input
// comes out times the Boost gain alone: the effect path reduces to a gain.
std::unique_ptr<kpmtest::Module> steadyBooster(double& wet)
{
    auto m = makeBooster();
    m->object->setParameter(2, 1.0f);
    // This block is thrown away: it starts from an empty tone memory, so its first sample is
    // averaged with zero. The end of the next block is the settled value.
    constantBlock(*m, 1024);
    wet = constantBlock(*m, 1024).back();
    return m;
}
} // namespace

TEST(Booster, SwitchingFadesTheOldSoundOutThenTheNewOneIn)
{
    double wet = 0.0;
    auto m = steadyBooster(wet);
    ASSERT_DOUBLE_EQ(wet, kInput * boostGain(0, 0.5f));
    m->object->setParameter(0, 0.0f);
    // The split puts a block boundary inside the fade-out, which has to carry on at 405/705 in the
    // next block.
    std::vector<double> out = constantBlock(*m, 300);
    const std::vector<double> rest = constantBlock(*m, 2 * kFade);
    out.insert(out.end(), rest.begin(), rest.end());
    for (int i = 0; i < kFade; ++i)
        ASSERT_DOUBLE_EQ(out[static_cast<size_t>(i)], fadeOut(i) * wet) << i;
    for (int i = 0; i < kFade; ++i)
        ASSERT_DOUBLE_EQ(out[static_cast<size_t>(kFade + i)], fadeIn(i) * kInput) << i;
    EXPECT_EQ(out.back(), kInput);
}

TEST(Booster, ReversalDuringTheFadeInContinuesFromTheMirroredGain)
{
    double wet = 0.0;
    auto m = steadyBooster(wet);
    m->object->setParameter(0, 0.0f);
    constantBlock(*m, kFade + 195); // fade-out, then 195 samples of the dry fade-in
    // The dry fade-in last played 194/705, so 195/705 is next. Fade-out position 510 has that same
    // gain, and starting there avoids a jump.
    m->object->setParameter(0, 1.0f);
    const std::vector<double> out = constantBlock(*m, 195 + kFade + 10);
    // The dry sound, at 195/N, now fades out from there ...
    for (int k = 0; k < 195; ++k)
        ASSERT_DOUBLE_EQ(out[static_cast<size_t>(k)], fadeOut(kFade - 195 + k) * kInput) << k;
    // ... and the effect fades in.
    for (int k = 0; k < kFade; ++k)
        ASSERT_DOUBLE_EQ(out[static_cast<size_t>(195 + k)], fadeIn(k) * wet) << k;
    EXPECT_DOUBLE_EQ(out.back(), wet);
}

TEST(Booster, SecondToggleDuringTheFadeOutKeepsFadingTheSameSound)
{
    double wet = 0.0;
    auto m = steadyBooster(wet);
    m->object->setParameter(0, 0.0f);
    const std::vector<double> first = constantBlock(*m, 100);
    // The effect is still the sound fading out, so the fade does not turn round. It runs on to
    // silence, and the effect returns from sample 605 of this block.
    m->object->setParameter(0, 1.0f);
    const std::vector<double> second = constantBlock(*m, 2 * kFade);
    for (int i = 0; i < 100; ++i)
        ASSERT_DOUBLE_EQ(first[static_cast<size_t>(i)], fadeOut(i) * wet) << i;
    for (int i = 100; i < kFade; ++i)
        ASSERT_DOUBLE_EQ(second[static_cast<size_t>(i - 100)], fadeOut(i) * wet) << i;
    for (int i = 0; i < kFade; ++i)
        ASSERT_DOUBLE_EQ(second[static_cast<size_t>(kFade - 100 + i)], fadeIn(i) * wet) << i;
}

TEST(Booster, TypeAndBoostSetTheSteadyGain)
{
    struct Case
    {
        float type;
        float boost;
        int range;
    };
    // The pairs around 0.333 and 0.666 pin the thresholds, which belong to the upper range. Values
    // below 0 and above 1 land in the first and last range.
    const Case cases[] = {{0.0f, 0.5f, 0},   {0.3329f, 1.0f, 0}, {0.333f, 0.5f, 1}, {0.5f, 0.0f, 1},
                          {0.666f, 0.5f, 2}, {1.0f, 1.0f, 2},    {-0.5f, 0.5f, 0},  {1.5f, 0.25f, 2}};
    for (const Case& c : cases)
    {
        auto m = makeBooster();
        ASSERT_TRUE(m && m->object);
        m->object->setParameter(1, c.type);
        m->object->setParameter(3, c.boost);
        // Tone stays at its default, since the filter passes a constant at gain 1: y settles at
        // half the input, and the output sums two of them.
        constantBlock(*m, 1024);
        const double out = constantBlock(*m, 1024).back();
        EXPECT_NEAR(out / kInput, boostGain(c.range, c.boost), 1e-12) << "Type " << c.type << " Boost " << c.boost;
    }
}

TEST(Booster, ToneIsAOnePoleLowPassWithAZeroAtNyquist)
{
    struct Case
    {
        float tone;
        double f;
    };
    const Case cases[] = {{0.0f, 1000.0}, {0.0f, 10000.0}, {0.5f, 3000.0}, {1.0f, 15000.0}};
    for (const Case& c : cases)
    {
        auto m = makeBooster(512);
        ASSERT_TRUE(m && m->object);
        m->object->setParameter(2, c.tone);
        // With x half the input, y = (1 - t) x + t y', where y' is the previous y, and the output
        // is y + y'. That sum gives the factor 1 + zi, which is zero at Nyquist.
        const double t = 0.95 * (1.0 - c.tone);
        const Complex zi = std::polar(1.0, -2.0 * kPi * c.f / kRate);
        const double expected = std::abs(0.5 * (1.0 - t) * (1.0 + zi) / (1.0 - t * zi)) * boostGain(0, 0.5f);
        EXPECT_NEAR(measureGain(*m, kRate, c.f, 0.1, 0.1) / expected, 1.0, 1e-6) << "Tone " << c.tone << " at " << c.f;
    }
}

TEST(Booster, TypeChangeSwitchesTheRangeAtTheSilentSample)
{
    double bass = 0.0;
    auto m = steadyBooster(bass);
    const double treble = kInput * boostGain(2, 0.5f);
    m->object->setParameter(1, 1.0f);
    const std::vector<double> a = constantBlock(*m, 1024);
    for (int i = 0; i < kFade; ++i)
        ASSERT_DOUBLE_EQ(a[static_cast<size_t>(i)], fadeOut(i) * bass) << i;
    // The fade-in starts at gain 0 with the old gain still running ...
    for (int i = kFade; i < 1024; ++i)
        ASSERT_DOUBLE_EQ(a[static_cast<size_t>(i)], fadeIn(i - kFade) * bass) << i;
    // ... which glides to the new range over the next block.
    const std::vector<double> b = constantBlock(*m, 1024);
    // 319 samples of the fade-in are already played, so it reaches 1 at i = 386. The boost ramp
    // spans the whole block, from bass at i = 0 to treble at i = 1023.
    const int done = 1024 - kFade;
    for (int i = 0; i < 1024; ++i)
    {
        const double gain = i + done < kFade ? fadeIn(i + done) : 1.0;
        ASSERT_NEAR(b[static_cast<size_t>(i)], gain * (bass + i * (treble - bass) / 1023.0), 1e-14) << i;
    }
    EXPECT_DOUBLE_EQ(constantBlock(*m, 16).back(), treble);
}

TEST(Booster, TypeMovedWhileOffTakesEffectWhenSwitchedOn)
{
    double bass = 0.0;
    auto m = steadyBooster(bass);
    m->object->setParameter(0, 0.0f);
    constantBlock(*m, 2048);
    // The type fade also runs while the effect is off, but its gain reaches only the effect path,
    // so the dry output stays exactly equal to the input.
    m->object->setParameter(1, 0.5f);
    for (double y : constantBlock(*m, 2048))
        ASSERT_EQ(y, kInput);
    m->object->setParameter(0, 1.0f);
    constantBlock(*m, 2048);
    EXPECT_DOUBLE_EQ(constantBlock(*m, 16).back(), kInput * boostGain(1, 0.5f));
}
