#include "../../modulation/testing/FxTestTools.h"
#include "../common/PitchParts.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
enum
{
    kOnOff,
    kMode,
    kShift,
    kFine,
    kTone,
    kBalance
};
} // namespace

TEST(PeriodWindow, PicksTheMultipleOfThePeriodNearestTheLastWindow)
{
    struct Case
    {
        float period;
        int window; // expected, from the window before it
        bool chosen;
    };
    // At 44.1 kHz from the default window of 1102 samples.
    const Case cases[] = {
        {200.4f, 600, true},                       // 1200 is nearest, above the limit of 1109: halved
        {101.0f, 606, true},                       // from 600
        {101.7f, 606, false},                      // the same whole period changes nothing
        {0.0f, 606, false},                        // no period known
        {1.9f, 606, false},                        // below 2 samples: no usable period
        {1.0f, 606, false},    {90.0f, 540, true}, // from 606: 540 nearer than 720
        {2000.0f, 1102, true},                     // longer than 25 ms: the default window
    };
    for (bool fractional : {false, true})
    {
        kpm::pitch::PeriodWindow w;
        w.prepare(44100.0);
        EXPECT_EQ(w.window, 1102);
        EXPECT_EQ(w.windowLimit, 1109);
        for (const Case& c : cases)
        {
            EXPECT_EQ(w.adapt(c.period, fractional), c.chosen) << c.period;
            EXPECT_EQ(w.window, c.window) << c.period << (fractional ? " fractional" : "");
        }
    }
    kpm::pitch::PeriodWindow w;
    w.prepare(44100.0);
    w.adapt(90.0f, false);
    EXPECT_EQ(w.window, 1080);
}

// A steady 441 Hz note (100 samples a period) sets a window of 600 samples:
// six periods, so the sweep's lines f + k x lfoRate include f x ratio and
// the shifted note comes out exactly.
TEST(MonoPitch, ShiftsAPlayedNoteByWholePeriods)
{
    struct Case
    {
        float shift, fine;
        double cents;
    };
    const Case cases[] = {{0.2f, 0.5f, -700.0}, {0.0f, 0.5f, -1200.0}, {0.99f, 0.5f, 1200.0}, {0.7f, 0.7f, 510.0}};
    const double f = 441.0;
    for (const Case& c : cases)
    {
        auto m = make("ModFx_03");
        m->object->setParameter(kShift, c.shift);
        m->object->setParameter(kFine, c.fine);
        m->object->setParameter(kBalance, 1.0f);
        m->object->setParameter(kTone, 0.5f);
        const Signal out = run(*m, sine(static_cast<size_t>(kRate) * 3, f), 512)[0];
        const double want = f * std::pow(2.0, c.cents / 1200.0);
        EXPECT_NEAR(dominantFrequency(out, 22050, out.size(), want), want, want * 0.002) << c.cents << " cents";
    }
}
