#include "../../modulation/testing/FxTestTools.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
enum
{
    kOnOff,
    kMode,
    kTone,
    kColor,
    kPedalPos
};

std::unique_ptr<kpmtest::Module> pedal(float color, float position, int block = 512)
{
    auto m = make("ModFx_04", block);
    m->object->setParameter(kColor, color);
    m->object->setParameter(kPedalPos, position);
    m->object->setParameter(kTone, 0.3f);
    return m;
}
} // namespace

// The shift follows the pedal between the preset's heel and toe values; a
// sine of f comes out as lines f + k x lfoRate (lfoRate = |1 - ratio| x fs /
// 2890, the fixed window) within one lfoRate of f x ratio.
TEST(PedalPitch, ShiftFollowsThePedalBetweenHeelAndToe)
{
    struct Case
    {
        float color, position;
        double cents;
    };
    const Case cases[] = {{0.3f, 1.0f, 1200.0},  {0.3f, 0.5f, 600.0},  {0.4f, 1.0f, -2400.0},
                          {0.4f, 0.25f, -600.0}, {0.0f, 0.0f, -100.0}, {0.3f, 0.0f, 0.0}};
    const double f = 440.0;
    for (const Case& c : cases)
    {
        auto m = pedal(c.color, c.position);
        const Signal out = run(*m, sine(static_cast<size_t>(kRate) * 3, f), 512)[0];
        const double ratio = std::pow(2.0, c.cents / 1200.0);
        const double lfoRate = std::fabs(1.0 - ratio) * kRate / 2890.0;
        const double want = f * ratio;
        const double got = dominantFrequency(out, 22050, out.size(), want);
        if (lfoRate == 0.0)
        {
            EXPECT_NEAR(got, f, 0.05) << "no shift";
            continue;
        }
        const double k = std::round((got - f) / lfoRate);
        EXPECT_NEAR(got, f + k * lfoRate, 0.05 * lfoRate) << c.cents << " cents: a line of the sweep";
        EXPECT_NEAR(got, want, lfoRate) << c.cents << " cents";
    }
}

TEST(PedalPitch, PedalMovesGlideAtTheSmoothersPace)
{
    // Preset 2 (0 to +1200 cents, shifted signal only): the pedal jumps from
    // heel to toe; half a second later the 5 Hz smoother has arrived.
    auto m = pedal(0.3f, 0.0f);
    run(*m, sine(22050, 440.0), 512);
    m->object->setParameter(kPedalPos, 1.0f);
    const Signal out = run(*m, sine(static_cast<size_t>(kRate) * 3, 440.0), 512)[0];
    const double early = medianCycleFrequency(out, 0, 2205);
    EXPECT_LT(early, 600.0) << "the shift starts near the heel";
    const double got = dominantFrequency(out, 44100, out.size(), 880.0);
    EXPECT_NEAR(got, 880.0, 44100.0 / 2890.0);
}

TEST(PedalPitch, ToeOfThePresetZeroIsTheInputAlone)
{
    auto m = pedal(0.0f, 1.0f);
    const Signal in = sine(8192, 440.0);
    const Signal out = run(*m, in, 256)[0];
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i]) << i;
}

TEST(PedalPitch, AColorChangeFadesTheOutputThroughSilence)
{
    // Preset 1 keeps the input at level 1: the 16 ms fade-out reaches 0 at
    // sample 705, where the new preset takes over, then fades in again.
    auto m = pedal(0.15f, 0.0f);
    run(*m, constant(4096, 0.5), 512);
    m->object->setParameter(kColor, 0.65f);
    const Signal out = run(*m, constant(4096, 0.5), 512)[0];
    EXPECT_EQ(out[705], 0.0);
    EXPECT_GT(std::abs(out[100]), 0.3);
    EXPECT_GT(std::abs(out[4000]), 0.3);
}
