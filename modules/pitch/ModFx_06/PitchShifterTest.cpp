#include "../../modulation/testing/FxTestTools.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
enum
{
    kOnOff,
    kShift,
    kFine,
    kTone,
    kBalance
};
} // namespace

// The taps read at 2^(cents / 1200) and jump back once per LFO period, so a
// sine of f comes out as lines f + k x lfoRate, lfoRate = |1 - ratio| /
// window: the strongest line lies within one lfoRate of f x ratio.
TEST(PitchShifter, ShiftsASineByTheSemitonesAndCentsSet)
{
    struct Case
    {
        float shift, fine;
        double cents;
        double window; // seconds, of the semitone shift
    };
    const Case cases[] = {{0.99f, 0.5f, 1200.0, 0.09830400003}, {0.0f, 0.5f, -1200.0, 0.06553599996},
                          {1.0f, 0.5f, 2400.0, 0.114688},       {0.7f, 0.5f, 500.0, 0.07372799996},
                          {0.3f, 0.5f, -500.0, 0.06553599996},  {0.7f, 1.0f, 525.0, 0.07372799996},
                          {0.3f, 0.3f, -510.0, 0.06553599996},  {0.78f, 0.5f, 700.0, 0.08192000003}};
    const double f = 440.0;
    for (const Case& c : cases)
    {
        auto m = make("ModFx_06");
        m->object->setParameter(kShift, c.shift);
        m->object->setParameter(kFine, c.fine);
        m->object->setParameter(kBalance, 1.0f); // the shifted signal alone
        const Signal out = run(*m, sine(static_cast<size_t>(kRate) * 3, f), 512)[0];
        const double ratio = std::pow(2.0, c.cents / 1200.0);
        const double lfoRate = std::fabs(1.0 - ratio) / c.window;
        const double want = f * ratio;
        const double got = dominantFrequency(out, 22050, out.size(), want);
        const double k = std::round((got - f) / lfoRate);
        EXPECT_NEAR(got, f + k * lfoRate, 0.05 * lfoRate) << c.cents << " cents: a line of the sweep";
        EXPECT_NEAR(got, want, lfoRate) << c.cents << " cents";
    }
}

TEST(PitchShifter, NoShiftHoldsTheTapsAndKeepsTheFrequency)
{
    auto m = make("ModFx_06");
    m->object->setParameter(kShift, 0.5f);
    m->object->setParameter(kFine, 0.5f);
    m->object->setParameter(kBalance, 1.0f);
    const Signal out = run(*m, sine(static_cast<size_t>(kRate), 440.0), 512)[0];
    EXPECT_NEAR(dominantFrequency(out, 22050, out.size(), 440.0), 440.0, 0.2);
    // Two fixed delays under frozen window gains: a steady level.
    EXPECT_NEAR(rms(out, 22050, 33075), rms(out, 33075, out.size()), 1e-3);
}
