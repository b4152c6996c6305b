// The strip against the recording engine: meters, CPU load from a stand-in
// /proc/stat, the pick-up cycle, the knobs and the label.
#include "SectionSignal.h"
#include "EditorTestSupport.h"
#include "KPMToolTip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Exercises the strip's meters, knobs, buttons and label by calling their timer, mouse and button
// handlers directly. Each test first tells the recording engine what to answer under a numeric
// code, then checks both what the widget shows and which codes it sent. Readings captured by
// reference can change between two ticks without a new answer being set. engine.clear() empties
// the call record before a step, so the counts that follow belong to that step alone, while the
// answers stay in force.
juce::MouseEvent mouse(juce::Component& c, int x, int y, int flags, juce::Point<int> down = {-1, -1})
{
    const juce::Point<float> at((float)x, (float)y);
    // A negative x in `down` means that no press position was given, and the event then counts as
    // pressed where it is now. For a drag or release, pass the press position explicitly.
    const auto pressedAt = down.x < 0 ? at : down.toFloat();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(flags),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(),
                            pressedAt, juce::Time(), 1, false);
}
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;

// The lambda keeps references, so `left` and `right` must be variables that outlive the last tick,
// not temporaries. Argument `a` selects the channel: 0 reads left, anything else right.
void answerLevels(kpmtest::RecordingEngine& engine, int code, const float& left, const float& right)
{
    engine.answer(code,
                  [&left, &right](int a, int, int, void* io)
                  {
                      *static_cast<float*>(io) = a == 0 ? left : right;
                      return -1;
                  });
}

// A /proc/stat of two processors; the counters of the second grow by the
// given ticks at each write.
struct FakeStat
{
    FakeStat() { write(); }
    ~FakeStat() { file.deleteFile(); }
    void add(unsigned user, unsigned nice, unsigned system, unsigned idle, unsigned iowait, unsigned irq,
             unsigned softirq, unsigned steal)
    {
        v[0] += user;
        v[1] += nice;
        v[2] += system;
        v[3] += idle;
        v[4] += iowait;
        v[5] += irq;
        v[6] += softirq;
        v[7] += steal;
        write();
    }
    // The total line and cpu0 never change, so a load that moves can only come from the cpu1 line.
    // A reader using the total line would see no ticks pass.
    void write()
    {
        juce::String text = "cpu  999999 0 999999 1 0 0 0 0 0 0\ncpu0 100 10 100 1000 0 0 0 0 0 0\ncpu1";
        for (auto x : v)
            text << " " << juce::String((juce::int64)x);
        text << " 0 0\nintr 5\n";
        file.replaceWithText(text);
    }
    // User and system start just below 2^32 = 4294967296, so their sum already needs more than 32
    // bits in the first sample.
    unsigned long long v[8] = {4294967200ull, 0, 4294967290ull, 7, 0, 0, 0, 0};
    juce::File file = juce::File::createTempFile("stat");
};

class Strip : public kpmtest::PaneTest
{
};
} // namespace

TEST(LvMeterWidth, ThresholdTable)
{
    struct Case
    {
        float level;
        int width;
    };
    // The ends matter most: 1.3e-5 still gives a width of 2, while zero and negative levels give
    // 0. A level of 2.0 is held at 64, the width of full scale.
    for (const auto& c : {Case{1.0f, 64}, Case{0.5f, 50}, Case{0.1f, 30}, Case{1.3e-5f, 2}, Case{0.0f, 0},
                          Case{-1.0f, 0}, Case{2.0f, 64}})
    {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LvMeter::_prmToWidth(c.level), c.width);
    }
}

TEST_F(Strip, MeterDecayAndLatchedClip)
{
    float left = 0.5f, right = 1.0f;
    answerLevels(engine, 31, left, right);
    LvMeter meter(&engine, LvMeter::input);
    // With the timer stopped, only the explicit timerCallback() calls count as ticks, which the
    // exact decay figures below depend on.
    meter.stopTimer();
    meter.setSize(70, 10);
    meter.timerCallback();
    EXPECT_FLOAT_EQ(meter.getShown(0), 0.5f);
    EXPECT_TRUE(meter.getClip(1));
    EXPECT_FALSE(meter.getClip(0));
    // Neither value is a reading, so both channels fall by a factor of 0.8 per tick from what they
    // last showed.
    left = -1.0f;
    right = std::numeric_limits<float>::quiet_NaN();
    float expected = 0.5f;
    for (int tick = 1; tick <= 36; ++tick)
    {
        meter.timerCallback();
        expected *= 0.8f;
        // The last tick is left out because the meter snaps to zero there: 0.5 * 0.8^35 is about
        // 0.00020 and still shown, while the next value, about 0.00016, is not.
        if (tick < 36)
        {
            ASSERT_NEAR(meter.getShown(0), expected, 1e-6) << tick;
        }
    }
    EXPECT_EQ(meter.getShown(0), 0.0f) << "zero at the 36th tick";
    // The right channel started at 1.0, twice the left, and 0.8^3 = 0.512 makes up for that
    // factor, so it needs three more ticks to reach zero.
    for (int tick = 0; tick < 3; ++tick)
        meter.timerCallback();
    EXPECT_EQ(meter.getShown(1), 0.0f) << "not a number is no reading";
    EXPECT_TRUE(meter.getClip(1)) << "latched";

    // Released outside: both tests use the press position.
    meter.mouseDown(mouse(meter, 10, 5, leftButton));
    meter.mouseUp(mouse(meter, 300, 40, 0, {10, 5}));
    EXPECT_FALSE(meter.getClip(1));
    right = 1.0f;
    meter.timerCallback();
    // The press position lies inside the meter, yet nothing is cleared: the meter must have seen
    // mouseDown itself, and the earlier release has used that press up.
    meter.mouseUp(mouse(meter, 10, 5, 0, {10, 5}));
    EXPECT_TRUE(meter.getClip(1)) << "a release without a press on the meter";

    // The output meter reads 32.
    LvMeter out(&engine, LvMeter::output);
    out.stopTimer();
    engine.clear();
    out.timerCallback();
    // One call for each channel in a single tick.
    EXPECT_EQ(engine.countOf(32), 2);
    EXPECT_EQ(engine.countOf(31), 0);
}

TEST_F(Strip, CpuLoadFromProcStatPerMeter)
{
    FakeStat stat;
    // Both meters must exist before the first add(), because their first load is measured from the
    // counters found at construction.
    CPUMeter first(nullptr, stat.file.getFullPathName().toRawUTF8());
    CPUMeter second(nullptr, stat.file.getFullPathName().toRawUTF8());
    first.stopTimer();
    second.stopTimer();
    // user 10 + system 5 + irq 10 + softirq 5 busy; idle 40 + iowait 10;
    // nice and steal count neither way. The counters wrap at 32 bits.
    stat.add(10, 1000, 5, 40, 10, 10, 5, 777);
    // Busy is 30 and the total 30 + 50 = 80, so the load is 37.5 %, and the label drops the
    // fraction.
    first.timerCallback();
    EXPECT_EQ(first.getLabel().getText(), "37%");
    EXPECT_EQ(first.litColumns(), 10);
    // The second meter has not ticked yet, so its interval spans both additions: 80 + 100 = 180
    // ticks, 30 of them busy.
    stat.add(0, 0, 0, 100, 0, 0, 0, 0);
    second.timerCallback();
    EXPECT_EQ(second.getLabel().getText(), "16%") << "30 busy of 180: its own interval";
    stat.add(20, 0, 0, 0, 0, 0, 0, 0);
    first.timerCallback();
    EXPECT_EQ(first.getLabel().getText(), "16%") << "20 busy of 120 since its own last sample";

    // A read error returns the errno and keeps the load.
    CPUResource missing("/nonexistent/stat");
    EXPECT_EQ(missing.IntervalMPU(), ENOENT);
    EXPECT_EQ(missing.getCPUResource(), 0.0f);
    const auto path = stat.file.getFullPathName();
    CPUResource kept(path.toRawUTF8());
    stat.add(50, 0, 0, 50, 0, 0, 0, 0);
    EXPECT_EQ(kept.IntervalMPU(), 0);
    EXPECT_FLOAT_EQ(kept.getCPUResource(), 0.5f);
    stat.file.deleteFile();
    EXPECT_EQ(kept.IntervalMPU(), ENOENT);
    EXPECT_FLOAT_EQ(kept.getCPUResource(), 0.5f);
}

TEST_F(Strip, LabelPickUpAndInputSource)
{
    engine.answer(41, 7);
    engine.answer(24,
                  [](int, int, int, void* io)
                  {
                      *static_cast<juce::String*>(io) = "Lead";
                      return -1;
                  });
    // The answer to 33 is the current pick-up, from which the next is worked out as 1. The answer
    // to 35 selects the lit input button.
    engine.answer(33, 0);
    engine.answer(35, 2);
    SectionSignal strip(&engine);
    strip.updateAll();
    EXPECT_EQ(strip.getPatchLabel().getText(), "007: Lead");
    EXPECT_TRUE(strip.getInputButton(2).getToggleState());
    EXPECT_EQ(strip.getNextPuSel(), 1);

    engine.clear();
    // The engine keeps answering 0 to 33, so the sequence 1, 2, 0 shows that the strip advances
    // its own next value and wraps after 2.
    for (int i = 0; i < 3; ++i)
        strip.buttonClicked(&strip.getPuSel());
    const auto sent = engine.callsOf(34);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].a, 1);
    EXPECT_EQ(sent[1].a, 2);
    EXPECT_EQ(sent[2].a, 0);
    EXPECT_EQ(engine.countOf(1), 3) << "each marks the patch edited";

    strip.setCurOrg(curOrgOriginal);
    engine.clear();
    strip.buttonClicked(&strip.getPuSel());
    EXPECT_TRUE(engine.calls.empty()) << "nothing while the original shows";

    // The original is still showing here: it blocks the pick-up button but not the input source.
    strip.buttonClicked(&strip.getInputButton(1));
    ASSERT_EQ(engine.countOf(36), 1);
    EXPECT_EQ(engine.callsOf(36)[0].a, 1);

    // Without a name updateAll shows nothing; updatePatch builds the text.
    engine.answer(24, 0);
    strip.updateAll();
    EXPECT_EQ(strip.getPatchLabel().getText(), "");
    strip.updatePatch();
    EXPECT_EQ(strip.getPatchLabel().getText(), "007: ");
}

TEST_F(Strip, PatchKnobCommandClickSendsAtOnceWithoutMarking)
{
    auto* knob = new Knob("PatchLv", "Knob", 0, 0, 50);
    knob->setMax(100);
    knob->setInitable(true);
    // The strip asks for its knob while being constructed, so this answer has to be in place
    // first. Storing through ItemControl** also converts the Knob pointer to its base type.
    engine.answer(22,
                  [knob](int, int, int, void* io)
                  {
                      *static_cast<ItemControl**>(io) = knob;
                      return -1;
                  });
    engine.answer(29,
                  [](int, int, int, void* io)
                  {
                      *static_cast<juce::String*>(io) = "-3.0dB";
                      return -1;
                  });
    SectionSignal strip(&engine);
    ASSERT_EQ(strip.getPatchKnob(), knob);
    EXPECT_EQ(strip.getMasterKnob(), nullptr) << "23 handed no knob";
    // Moved away from the reset value of 50, so that the reset is a real change.
    knob->setVal(80);
    engine.clear();
    const int command = leftButton | juce::ModifierKeys::commandModifier;
    strip.mouseDown(mouse(strip, 410, 20, command));
    ASSERT_EQ(engine.countOf(26), 1);
    EXPECT_EQ(engine.callsOf(26)[0].a, 50) << "the reset value";
    EXPECT_EQ(engine.countOf(1), 0);
    EXPECT_EQ(KPMToolTip::getInstance()->getStr(), "-3.0dB");
    strip.mouseDrag(mouse(strip, 410, 0, command));
    EXPECT_EQ(engine.countOf(26), 1) << "no drag started";

    // A plain drag sends with the edited mark; the original blocks it.
    engine.clear();
    strip.mouseDown(mouse(strip, 410, 20, leftButton));
    strip.mouseDrag(mouse(strip, 410, 5, leftButton, {410, 20}));
    strip.mouseUp(mouse(strip, 410, 5, 0, {410, 20}));
    // Press, drag and release together send two values, each with its own edited mark, unlike the
    // command-click above.
    EXPECT_EQ(engine.countOf(26), 2);
    EXPECT_EQ(engine.countOf(1), 2);
    EXPECT_GT(knob->getVal(), 50);
    strip.setCurOrg(curOrgOriginal);
    engine.clear();
    strip.mouseDown(mouse(strip, 410, 20, leftButton));
    strip.mouseDrag(mouse(strip, 410, 0, leftButton, {410, 20}));
    EXPECT_TRUE(engine.calls.empty());
}
