/*
 * Plays sine notes through ModFx_02 at fixed Color and PedalPos settings, checking the output's
 * dominant frequency against the expected shift, or the samples themselves where the input should
 * come through unchanged.
 */
#include "../../modulation/testing/FxTestTools.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
// Parameter indices for setParameter, so their order has to match the module's parameter table.
enum
{
    kOnOff,
    kMode,
    kTone,
    kColor,
    kPedalPos
};

std::unique_ptr<kpmtest::Module> pedal(float color, float position)
{
    auto m = make("ModFx_02");
    m->object->setParameter(kColor, color);
    m->object->setParameter(kPedalPos, position);
    m->object->setParameter(kTone, 0.5f);
    return m;
}
} // namespace

// A steady 441 Hz note gives a window of six periods, so the shifted note
// comes out at f x ratio of the pedal's shift.
TEST(PedalMonoPitch, ShiftFollowsThePedalOnAPlayedNote)
{
    struct Case
    {
        float color, position;
        double cents;
    };
    // At Color 0.4 the shift is linear in cents along the pedal: a quarter gives -600, half gives
    // -1200. From 441 Hz, 1200 cents expects 882 Hz and -1200 expects 220.5 Hz.
    const Case cases[] = {{0.3f, 1.0f, 1200.0}, {0.4f, 0.25f, -600.0}, {0.4f, 0.5f, -1200.0}, {0.0f, 0.0f, -100.0}};
    const double f = 441.0;
    for (const Case& c : cases)
    {
        auto m = pedal(c.color, c.position);
        const Signal out = run(*m, sine(static_cast<size_t>(kRate) * 3, f), 512)[0];
        const double want = f * std::pow(2.0, c.cents / 1200.0);
        // The first 22050 samples are skipped so the smoothed pedal and the period tracker can
        // settle. The 0.3% tolerance is about 5 cents.
        EXPECT_NEAR(dominantFrequency(out, 22050, out.size(), want), want, want * 0.003) << c.cents << " cents";
    }
}

TEST(PedalMonoPitch, ToeOfPresetZeroIsTheInputAloneAndOffIsTheInput)
{
    // When on, exact equality needs the shifted part's gain at 0 and the direct path's at exactly
    // 1, from the first sample.
    for (float onOff : {1.0f, 0.0f})
    {
        auto m = pedal(0.0f, 1.0f);
        m->object->setParameter(kOnOff, onOff);
        const Signal in = sine(8192, 441.0);
        const Signal out = run(*m, in, 256)[0];
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(out[i], in[i]) << onOff << " at " << i;
    }
}
