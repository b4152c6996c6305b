// The needle meter and its buttons against the recording engine.
#include "SectionVU.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Checks the needle meter's movement, angles and drawing, and what its buttons exchange with the
// engine. The level is answered under code 38, and the needle moves only when a test calls
// timerCallback(), so positions can be predicted tick by tick. The angle and picture tests share
// one geometry: a pivot at (72, 114) and a needle 63 long, with angles counted anticlockwise from
// the right. The button test gives the engine a small state of its own, because the buttons show
// what the engine reports and not what was clicked.
constexpr double degrees = 3.14159265358979323846 / 180.0;

// `level` is held by reference: assigning to the caller's variable changes what the next tick
// reads, and the variable must outlive the ticks.
void answerLevel(kpmtest::RecordingEngine& engine, const float& level)
{
    engine.answer(38,
                  [&level](int, int, int, void* io)
                  {
                      *static_cast<float*>(io) = level;
                      return -1;
                  });
}
} // namespace

TEST(SectionVU, TheNeedleTravelsAtMostOneFortiethPerTick)
{
    kpmtest::RecordingEngine engine;
    float level = 1.0f;
    answerLevel(engine, level);
    SectionVU vu(&engine);
    vu.stopTimer();
    // Steps of 0.025 reach 1.0 at tick 40; the last two ticks check that the needle stays there.
    for (int k = 1; k <= 42; ++k)
    {
        vu.timerCallback();
        ASSERT_NEAR(vu.getMeter().getShown(), std::min(0.025 * k, 1.0), 1e-9) << k;
    }
    // No reading (negative or not a number) leaves the target; above 1 is 1.
    for (const float none : {-1.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()})
    {
        level = none;
        vu.timerCallback();
        EXPECT_EQ(vu.getMeter().getTarget(), 1.0);
        // A NaN let into the target would spread through the angle into the coordinates of the
        // tip.
        EXPECT_TRUE(std::isfinite(vu.getMeter().tip().x));
    }
    level = 3.0f;
    vu.timerCallback();
    EXPECT_EQ(vu.getMeter().getTarget(), 1.0);
    // The distance of 0.01 is less than one step of 0.025, so the needle lands on the target
    // instead of passing it.
    level = 0.99f;
    vu.timerCallback();
    EXPECT_NEAR(vu.getMeter().getShown(), 0.99, 1e-6) << "a small change is taken in one tick";
}

TEST(SectionVU, AnglesAndTips)
{
    LevelMeter m;
    struct Case
    {
        double v, angle;
        float x, y;
    };
    // Level 0.6315 is the zero mark at 76 degrees. A tenth of it is 20 dB lower, which is the
    // default minimum, at 129 degrees. Level 0.0 has no logarithm and rests at that same end.
    const Case cases[] = {{1.0, 51.05, 111.61f, 65.01f},
                          {0.631523313218192, 76.0, 87.24f, 52.87f},
                          {0.0, 129.0, 32.35f, 65.04f},
                          {0.0631523313218192, 129.0, 32.35f, 65.04f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.v);
        EXPECT_NEAR(m._prmToRad(c.v) / degrees, c.angle, 0.01);
        const double a = m._prmToRad(c.v);
        EXPECT_NEAR(72.0 + 63.0 * std::cos(a), c.x, 0.01);
        // The sine is subtracted because y grows downwards on the screen.
        EXPECT_NEAR(114.0 - 63.0 * std::sin(a), c.y, 0.01);
    }
    // A minimum of 0 or above would divide by zero: taken as -20.
    for (const double bad : {0.0, 3.0, std::numeric_limits<double>::quiet_NaN()})
    {
        m.setScaleMinimum(bad);
        EXPECT_EQ(m.getScaleMinimum(), -20.0);
        EXPECT_NEAR(m._prmToRad(0.0631523313218192) / degrees, 129.0, 1e-6);
    }
    m.setScaleMinimum(-40.0);
    // The level lies 20 dB below the zero mark, half of a 40 dB scale, so the needle covers half
    // of the 53 degrees between 129 and 76 and stands at 102.5.
    EXPECT_NEAR(m._prmToRad(0.0631523313218192) / degrees, 129.0 - 53.0 * 20.0 / 40.0, 1e-6);
}

TEST(SectionVU, TheScaleMinimumComesFromTheEngine)
{
    kpmtest::RecordingEngine engine;
    // Set before the construction, since the constructor is what asks for 61.
    engine.answer(61, -30);
    SectionVU vu(&engine);
    EXPECT_EQ(vu.getMeter().getScaleMinimum(), -30.0);
    EXPECT_EQ(vu.getMeter().getBounds(), juce::Rectangle<int>(0, 0, 144, 153));
    EXPECT_EQ(vu.getMute().getBounds(), juce::Rectangle<int>(74, 148, 74, 28));
}

TEST(SectionVU, ButtonsSendAndFollowTheEngine)
{
    kpmtest::RecordingEngine engine;
    int state = 1;
    int original = 0;
    engine.answer(64, [&state](int, int, int, void*) { return state; });
    engine.answer(6, [&original](int, int, int, void*) { return original; });
    // Writing the state back closes the loop: 63 sets what 64 then reports, 1 for bypass and 2 for
    // mute.
    engine.answer(63,
                  [&state](int a, int, int, void*)
                  {
                      state = a;
                      return -1;
                  });
    SectionVU vu(&engine);
    vu.stopTimer();
    vu.updateStateAccordingToDSP();
    ASSERT_TRUE(vu.getBypass().getToggleState());

    vu.getMute().triggerClick();
    // triggerClick() only posts the click, so the message loop must run before anything is sent.
    // The condition is never true, so the whole waiting time is used.
    kpmtest::runUntil([] { return false; }, 50);
    ASSERT_EQ(engine.countOf(63), 1);
    EXPECT_EQ(engine.callsOf(63)[0].a, 2);
    EXPECT_EQ(engine.callsOf(63)[0].b, 0) << "no update message asked for";
    EXPECT_TRUE(vu.getMute().getToggleState());
    EXPECT_FALSE(vu.getBypass().getToggleState()) << "one state in the engine";

    vu.getOriginal().triggerClick();
    kpmtest::runUntil([] { return false; }, 50);
    ASSERT_EQ(engine.countOf(62), 1);
    EXPECT_EQ(engine.callsOf(62)[0].a, 1);
    EXPECT_FALSE(vu.getOriginal().getToggleState()) << "the engine did not switch: the button follows 6";
    original = 1;
    vu.updateStateAccordingToDSP();
    EXPECT_TRUE(vu.getOriginal().getToggleState());
}

TEST(SectionVU, TheNeedleIsInThePicture)
{
    kpmtest::RecordingEngine engine;
    float level = 0.631523313218192f;
    answerLevel(engine, level);
    SectionVU vu(&engine);
    vu.setSize(144, 199);
    vu.stopTimer();
    // At 0.025 per tick the needle needs 26 ticks to reach 0.6315 and as many to return, so 40 are
    // enough both ways.
    for (int i = 0; i < 40; ++i)
        vu.timerCallback();
    ASSERT_NEAR(vu.getMeter().getShown(), 0.6315, 1e-3);
    const auto withNeedle = kpmtest::snapshot(vu.getMeter());
    level = 0.0f;
    for (int i = 0; i < 40; ++i)
        vu.timerCallback();
    const auto atRest = kpmtest::snapshot(vu.getMeter());
    // Along the 76-degree needle, from a third to two thirds of its length,
    // the needle's pixels are darker than the same pixels without it; along
    // another angle they are not.
    const auto darkerAlong = [&](double angle)
    {
        const double a = angle * degrees;
        int darker = 0;
        // Eight points, from r = 21 to 42 in steps of 3. The limits of 5 and 1 leave room for
        // rounding to whole pixels and for soft edges.
        for (double r = 21.0; r <= 42.0; r += 3.0)
        {
            const int x = (int)std::lround(72.0 + r * std::cos(a)), y = (int)std::lround(114.0 - r * std::sin(a));
            if (withNeedle.getPixelAt(x, y).getBrightness() + 0.15f < atRest.getPixelAt(x, y).getBrightness())
                ++darker;
        }
        return darker;
    };
    EXPECT_GE(darkerAlong(76.0), 5);
    EXPECT_LE(darkerAlong(100.0), 1);
}
