// The controls' gestures, driven with synthetic mouse events, and the time
// box run modally as a time key opens it.
#include "CtrlBase.h"
#include "EditorTestSupport.h"
#include "KDialog.h"
#include "TimeInputWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
// A mouse event refers to its component instead of owning it, so the target is static and outlives
// the events built on it.
juce::Component& eventTarget()
{
    static juce::Component c;
    return c;
}

// Separate bits, so that a step can combine them, as in left | shift; event() turns them into
// JUCE's modifier flags.
enum Mods
{
    none = 0,
    left = 1,
    shift = 2,
    command = 4
};

// The current position is also passed as the mouse-down position, so a drag distance taken from
// the event would be 0. A control passes these tests only if it remembers its own anchor from
// mouseDown.
juce::MouseEvent event(int x, int y, int mods)
{
    int flags = 0;
    if (mods & left)
        flags |= juce::ModifierKeys::leftButtonModifier;
    if (mods & shift)
        flags |= juce::ModifierKeys::shiftModifier;
    if (mods & command)
        flags |= juce::ModifierKeys::commandModifier;
    const juce::Point<float> at((float)x, (float)y);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(flags),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &eventTarget(),
                            &eventTarget(), juce::Time(), at, juce::Time(), 1, false);
}

// Logs the value as it stands at the moment of each report, so a control must set its value before
// it reports. Repeated reports of one value stay visible as repeated entries.
struct Recorder : ListenerCtrlBase
{
    void edited(CtrlBase* c) override { editedValues.push_back(c->getVal()); }
    void tapped(CtrlBase*) override { ++taps; }
    void setTime(CtrlBase*, double seconds) override { times.push_back(seconds); }
    std::vector<int> editedValues;
    int taps = 0;
    std::vector<double> times;
};

// The bounds cover x 10 to 49 and y 20 to 59. The tests rely on this: x 20 with y 30 presses
// inside, y 90 is outside.
CtrlSpec ctrl(const char* type, int max, int value = 0)
{
    CtrlSpec s;
    s.key = "Test_01";
    s.type = type;
    s.img = "img";
    s.max = max;
    s.value = value;
    s.x = 10;
    s.y = 20;
    s.width = 40;
    s.height = 40;
    return s;
}

struct Made
{
    std::unique_ptr<CtrlBase> control;
    Recorder recorder;
};

std::unique_ptr<Made> make(const CtrlSpec& s)
{
    // The control keeps a bare pointer to the recorder, so both live in one heap object whose
    // address stays the same when it is returned.
    auto made = std::make_unique<Made>();
    made->control.reset(createCtrlFromSpec(s));
    if (made->control != nullptr)
        made->control->setListener(&made->recorder);
    return made;
}

// One step of a gesture: which call, where, with which keys.
struct Step
{
    enum Kind
    {
        down,
        drag,
        up
    } kind;
    int y;
    int mods;
};

// Plays the steps in order on one control. Only y varies, because value drags are vertical, and it
// may leave the bounds: a drag goes on outside the control.
void run(CtrlBase& c, const std::vector<Step>& steps, int x = 20)
{
    for (const Step& s : steps)
    {
        const auto e = event(x, s.y, s.mods);
        if (s.kind == Step::down)
            c.mouseDown(e);
        else if (s.kind == Step::drag)
            c.mouseDrag(e);
        else
            c.mouseUp(e);
    }
}
} // namespace

TEST(Controls, EveryTypeWordMakesItsClass)
{
    // Some words share a type code, such as Slider and LedSlider with 3 or ImgPrm and ImgKey with
    // 5, so the code alone does not identify the class.
    const std::pair<const char*, int> types[] = {{"Knob", 0},      {"Led", 1},    {"PushKey", 2}, {"Slider", 3},
                                                 {"LedSlider", 3}, {"ImgPrm", 5}, {"ImgKey", 5},  {"LedT", 8},
                                                 {"Toggle", 8},    {"Tap", 9},    {"IncKey", 10}, {"NInputKey", 11}};
    for (const auto& [word, code] : types)
    {
        std::unique_ptr<CtrlBase> c(createCtrlFromSpec(ctrl(word, 5, 3)));
        ASSERT_NE(c, nullptr) << word;
        EXPECT_EQ(c->getType(), code) << word;
        EXPECT_EQ(c->getVal(), 3) << word;
        EXPECT_EQ(c->getBounds(), juce::Rectangle<int>(10, 20, 40, 40)) << word;
        // These three only display a value. Their clickable relatives ImgKey and Toggle have the
        // same type codes but must be editable.
        const bool display =
            juce::String(word) == "Led" || juce::String(word) == "ImgPrm" || juce::String(word) == "LedT";
        EXPECT_EQ(c->getEditable(), !display) << word;
    }
    EXPECT_EQ(createCtrlFromSpec(ctrl("Dial", 5)), nullptr);

    // Value 4 of max 4 shows frame 0 as long as frameMax is left unset, and frame 4 once frameMax
    // is 4: the frame depends on the number of pictures as well as on the value.
    CtrlSpec framed = ctrl("ImgPrm", 4, 4);
    EXPECT_EQ(std::unique_ptr<CtrlBase>(createCtrlFromSpec(framed))->getGrVal(), 0) << "frame 00 only";
    framed.frameMax = 4;
    EXPECT_EQ(std::unique_ptr<CtrlBase>(createCtrlFromSpec(framed))->getGrVal(), 4);
}

TEST(Controls, KnobDrags)
{
    using S = Step;
    struct Case
    {
        const char* what;
        int max, start;
        bool initable;
        std::vector<Step> steps;
        int expected;
        // The reported values in order; an empty list means that the gesture must not report at
        // all, not even an unchanged value.
        std::vector<int> edits;
    };
    // A normal drag covers the range in 150 px: with max 100, 30 px down is 20 steps, so 50
    // becomes 30. In fine mode a step takes 4 px, so 40 px give 10. When shift changes, that move
    // only sets a new anchor: 75 px up give 50, the move with shift newly down reports nothing,
    // and 40 px more in fine mode give 60. Beyond the maximum the value stays at 100, yet each
    // further move reports it again.
    const Case cases[] = {
        {"150 px up covers the range", 100, 0, false, {{S::down, 200, left}, {S::drag, 50, left}}, 100, {100}},
        {"down moves down", 100, 50, false, {{S::down, 200, left}, {S::drag, 230, left}}, 30, {30}},
        {"fine: one step per 4 px",
         100,
         0,
         false,
         {{S::down, 200, left | shift}, {S::drag, 160, left | shift}},
         10,
         {10}},
        {"fine with max 1: 511 px is not a step",
         1,
         0,
         false,
         {{S::down, 600, left | shift}, {S::drag, 89, left | shift}},
         0,
         {}},
        {"fine with max 1: 512 px is one",
         1,
         0,
         false,
         {{S::down, 600, left | shift}, {S::drag, 88, left | shift}},
         1,
         {1}},
        {"shift pressed mid-drag continues from there",
         100,
         0,
         false,
         {{S::down, 200, left}, {S::drag, 125, left}, {S::drag, 125, left | shift}, {S::drag, 85, left | shift}},
         60,
         {50, 60}},
        {"shift released mid-drag re-anchors",
         100,
         0,
         false,
         {{S::down, 200, left | shift}, {S::drag, 160, left | shift}, {S::drag, 100, left}, {S::drag, 85, left}},
         20,
         {10, 20}},
        {"past max keeps reporting",
         100,
         0,
         false,
         {{S::down, 200, left}, {S::drag, 50, left}, {S::drag, 40, left}, {S::drag, 30, left}},
         100,
         {100, 100, 100}},
        {"command-click resets an initable knob", 100, 80, true, {{S::down, 200, left | command}}, 7, {7}},
        {"command-click without InitWhenCtrlClick does nothing",
         100,
         80,
         false,
         {{S::down, 200, left | command}},
         80,
         {}},
        {"max 0 cannot move", 0, 0, false, {{S::down, 200, left}, {S::drag, 0, left}}, 0, {}},
        {"no left button, no gesture", 100, 0, false, {{S::down, 200, none}, {S::drag, 50, none}}, 0, {}},
    };
    for (const Case& c : cases)
    {
        CtrlSpec s = ctrl("Knob", c.max, c.start);
        s.initable = c.initable;
        // Set for every case and different from every start value, so a reset is recognisable, and
        // the command-click row with initable false shows that the flag alone prevents it.
        s.defaultStep = 7;
        auto made = make(s);
        run(*made->control, c.steps);
        EXPECT_EQ(made->control->getVal(), c.expected) << c.what;
        EXPECT_EQ(made->recorder.editedValues, c.edits) << c.what;
    }
    // 100 × 2 is below 300 and 100 × 4 reaches it, hence 4; for max 1, 256 falls short and 512 is
    // enough. With max 0 no factor would ever reach 300, so the result is fixed at 1.
    EXPECT_EQ(Knob::fineStep(100), 4);
    EXPECT_EQ(Knob::fineStep(1), 512);
    EXPECT_EQ(Knob::fineStep(0), 1);
}

TEST(Controls, SliderDrags)
{
    // Height 110, thumb 10: travel 99 pixels, value 0 at the bottom.
    CtrlSpec s = ctrl("Slider", 99, 0);
    // With the top at 0, the y of an event is also its distance from the slider's upper edge.
    s.y = 0;
    s.height = 110;
    s.slHeight = 10;
    auto made = make(s);
    CtrlBase& slider = *made->control;

    slider.mouseDown(event(20, 50, left));
    EXPECT_EQ(slider.getVal(), 0) << "a click does not move the thumb";
    // The value follows the pointer's position, not the distance from the press at 50. The numbers
    // fit a thumb centred on the pointer: y 54 less half the thumb, 5, puts its top at 49, and 99
    // − 49 = 50. Positions beyond either end are held at 99 or 0.
    const std::pair<int, int> drags[] = {{5, 99}, {54, 50}, {104, 0}, {-40, 99}, {300, 0}};
    for (const auto& [y, expected] : drags)
    {
        slider.mouseDrag(event(20, y, left));
        EXPECT_EQ(slider.getVal(), expected) << y;
    }
    // One report for each of the five moves and none for the press.
    EXPECT_EQ(made->recorder.editedValues, (std::vector<int>{99, 50, 0, 99, 0}));
    slider.setVal(50);
    EXPECT_EQ(slider.getGrVal(), 50) << "the thumb offset in pixels";

    // A thumb as high as the control minus 1 has no travel: a normal drag
    // leaves it, and it is drawn at the top whatever the value.
    s.slHeight = 109;
    // The travel is 110 − 109 − 1 = 0 here, so a value cannot be derived by dividing by it. The
    // drags go both up and down to show that neither direction changes the value.
    auto stuck = make(s);
    stuck->control->setVal(40);
    stuck->control->mouseDown(event(20, 50, left));
    stuck->control->mouseDrag(event(20, 0, left));
    stuck->control->mouseDrag(event(20, 100, left));
    EXPECT_EQ(stuck->control->getVal(), 40);
    EXPECT_TRUE(stuck->recorder.editedValues.empty());
    EXPECT_EQ(stuck->control->getGrVal(), 0);
}

TEST(Controls, LedSliderRedrawsEveryChangeOfThumbOrLook)
{
    // The travel (99) exceeds max (3): each (value, look) pair must give its
    // own graphic value or a change of look is not redrawn.
    CtrlSpec s = ctrl("LedSlider", 3, 0);
    s.height = 110;
    s.slHeight = 10;
    s.hasSub = true;
    s.subPrm = 5;
    s.subMax = 2;
    auto made = make(s);
    // Holds the graphic values met so far. An insert that adds nothing means two of the 4 × 3
    // pairs share a value, and the expectation fails.
    std::set<int> seen;
    for (int v = 0; v <= 3; ++v)
        for (int sub = 0; sub <= 2; ++sub)
        {
            made->control->setVal(v);
            made->control->setSubVal(sub);
            EXPECT_TRUE(seen.insert(made->control->getGrVal()).second) << v << "/" << sub;
        }
}

TEST(Controls, KeysAndSwitches)
{
    struct Case
    {
        const char* what;
        CtrlSpec description;
        // Clicks: y of the press, y of the release (20..59 inside).
        std::vector<std::pair<int, int>> clicks;
        // Applied to the press and the release alike.
        int mods;
        std::vector<int> edits;
        int expected;
    };
    CtrlSpec foot = ctrl("PushKey", 1, 0);
    CtrlSpec imgKey = ctrl("ImgKey", 3, 0);
    // Starts at 0 with step −1, so the first click has to wrap to 4 and the second gives 3.
    CtrlSpec dec = ctrl("IncKey", 4, 0);
    dec.delta = -1;
    CtrlSpec inc = ctrl("IncKey", 4, 3);
    inc.delta = 1;
    CtrlSpec toggle = ctrl("Toggle", 3, 0);
    // The value this button stands for: a click sets the parameter to 2, and the button is lit
    // only while the parameter is 2.
    toggle.paramOfIndex = 2;
    // Resets to 1, which differs from both the start value 0 and the button's own value 2. The
    // single edit {1} thus proves that the reset happened and that the release added no 2.
    CtrlSpec initToggle = toggle;
    initToggle.initable = true;
    initToggle.defaultStep = 1;
    const Case cases[] = {
        {"foot switch toggles on release inside", foot, {{30, 30}, {30, 30}}, left, {1, 0}, 0},
        {"foot switch released outside keeps its value", foot, {{30, 90}}, left, {}, 0},
        {"image key cycles 0..max", imgKey, {{30, 30}, {30, 30}, {30, 30}, {30, 30}}, left, {1, 2, 3, 0}, 0},
        {"image key released outside", imgKey, {{30, 90}}, left, {}, 0},
        {"decrement at 0 wraps to max", dec, {{30, 30}, {30, 30}}, left, {4, 3}, 3},
        {"increment at max wraps to 0", inc, {{30, 30}, {30, 30}}, left, {4, 0}, 0},
        {"toggle sets its own value", toggle, {{30, 30}, {30, 30}}, left, {2, 2}, 2},
        {"command-click resets without the release's toggle", initToggle, {{30, 30}}, left | command, {1}, 1},
        {"command-click of a toggle without InitWhenCtrlClick", toggle, {{30, 30}}, left | command, {}, 0},
    };
    for (const Case& c : cases)
    {
        auto made = make(c.description);
        for (const auto& [press, release] : c.clicks)
        {
            made->control->mouseDown(event(20, press, c.mods));
            made->control->mouseUp(event(20, release, c.mods));
        }
        EXPECT_EQ(made->recorder.editedValues, c.edits) << c.what;
        EXPECT_EQ(made->control->getVal(), c.expected) << c.what;
        // These keys show frame 1 while held. The check also covers the foot switch released
        // outside, which must drop the pressed look although its value stays.
        if (c.description.type == "PushKey" || c.description.type == "IncKey")
        {
            EXPECT_EQ(made->control->getGrVal(), 0) << c.what << ": drawn released again";
        }
        if (c.description.type == "Toggle")
        {
            EXPECT_EQ(made->control->getGrVal(), c.expected == 2 ? 1 : 0) << c.what;
        }
    }
}

TEST(Controls, PressedKeysShowFrameOneAndTapReportsThePress)
{
    // Apart from Tap, the keys are left pressed: releasing NInputKey over itself would open the
    // time box and block in its modal loop.
    for (const char* word : {"PushKey", "Tap", "IncKey", "NInputKey"})
    {
        auto made = make(ctrl(word, 4, 0));
        made->control->mouseDown(event(20, 30, left));
        EXPECT_EQ(made->control->getGrVal(), 1) << word;
        if (juce::String(word) == "Tap")
        {
            // The tap is counted before any release, since tap timing depends on the moment of the
            // press.
            EXPECT_EQ(made->recorder.taps, 1);
            made->control->mouseUp(event(20, 30, left));
            EXPECT_EQ(made->control->getGrVal(), 0);
            made->control->mouseDown(event(20, 90, left));
            EXPECT_EQ(made->recorder.taps, 1) << "a press outside is no tap";
        }
    }
}

TEST(Controls, HitAreas)
{
    struct Origin : Recorder
    {
        juce::Rectangle<int> parentPos() override { return {100, 200, 0, 0}; }
    } origin;
    CtrlSpec s = ctrl("Knob", 10);
    s.centreX = 20.5f;
    s.centreY = 20.9f;
    // A circle of radius 10 around the control's centre point, then a 10 by 10 rectangle at (5,
    // 5); a point hits the control if either contains it.
    s.collisions.push_back({0, 0, 0, 0, 10, true});
    s.collisions.push_back({5, 5, 10, 10, 0, false});
    std::unique_ptr<CtrlBase> c(createCtrlFromSpec(s));
    // The circle's centre is the bounds' origin plus the centre point, about (30, 40), so x 40 is
    // still inside and x 41 is not. The rectangle ignores the bounds' origin and covers 5 to 14 on
    // both axes, so (5, 5) hits and (15, 15) misses.
    const std::tuple<int, int, bool> points[] = {
        {30, 40, true}, {40, 40, true}, {41, 40, false}, {30, 51, false}, {5, 5, true}, {15, 15, false},
    };
    for (const auto& [x, y, hit] : points)
        EXPECT_EQ(c->hitTest(x, y), hit) << x << "," << y;
    // Until here there was no listener and the rectangle stood at its plain coordinates. With the
    // owner's origin at (100, 200), its corner moves from (5, 5) to (105, 205).
    c->setListener(&origin);
    EXPECT_FALSE(c->hitTest(5, 5));
    EXPECT_TRUE(c->hitTest(105, 205)) << "rectangles move with the owner's origin";
    EXPECT_TRUE(c->hitTest(30, 40)) << "circles do not";
}

namespace
{
// Runs a time key's release and, inside the box's modal run, does what the
// user does; returns what the owner received.
std::vector<double> typeIntoTimeBox(const juce::String& text, bool returnKey, juce::Rectangle<int>* boxBounds = nullptr)
{
    auto made = make(ctrl("NInputKey", 1));
    // Queued before the click, because the release does not return until the box closes; the box's
    // own modal loop delivers this call.
    juce::MessageManager::callAsync(
        [=]
        {
            auto running = KDialogWindow::running();
            if (running.isEmpty())
                return;
            auto* box = dynamic_cast<TimeInputWindow*>(running.getLast()->getContentComponent());
            if (box == nullptr)
                return;
            // Read before the key press below, which ends the run.
            if (boxBounds != nullptr)
                *boxBounds = running.getLast()->getScreenBounds();
            // Inserted text passes the field's input restrictions as typing does, so unwanted
            // characters and surplus digits are dropped here.
            box->getEditor().insertTextAtCaret(text);
            box->getEditor().keyPressed(
                juce::KeyPress(returnKey ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
        });
    made->control->mouseDown(event(20, 30, left));
    // Blocks until the queued call has closed the box; after that the recorder holds whatever was
    // reported.
    made->control->mouseUp(event(20, 30, left));
    return made->recorder.times;
}
} // namespace

TEST(Controls, TimeBox)
{
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    // The pointer must be in place before the box opens, since its window takes its position from
    // there.
    kpmtest::movePointerTo(300, 200);
    juce::Rectangle<int> bounds;
    EXPECT_EQ(typeIntoTimeBox("250x", true, &bounds), std::vector<double>{0.25}) << "letters are not typed";
    EXPECT_EQ(bounds.getPosition(), juce::Point<int>(300, 200)) << "the box's window opens at the pointer";
    EXPECT_EQ(TimeInputWindow().getBounds(), juce::Rectangle<int>(0, 0, 90, 40));
    EXPECT_TRUE(typeIntoTimeBox("250", false).empty()) << "Escape";
    // Zero and empty text both read as 0 and report nothing, even though Return accepted the box.
    EXPECT_TRUE(typeIntoTimeBox("0", true).empty()) << "zero";
    EXPECT_TRUE(typeIntoTimeBox("", true).empty()) << "empty";
    // The first six digits remain: 123456 ms, reported as 123.456 s.
    EXPECT_EQ(typeIntoTimeBox("12345678", true), std::vector<double>{123.456}) << "at most 6 digits";
}

TEST(Controls, TimeBoxOfAControlThatWentReportsToNobody)
{
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    Recorder recorder;
    // A plain pointer, because the control is deleted in the middle of its own mouseUp.
    auto* key = createCtrlFromSpec(ctrl("NInputKey", 1));
    key->setListener(&recorder);
    // Capturing by reference works because the call runs inside mouseUp below, while these locals
    // still exist.
    juce::MessageManager::callAsync(
        [&]
        {
            auto running = KDialogWindow::running();
            ASSERT_FALSE(running.isEmpty());
            auto* box = dynamic_cast<TimeInputWindow*>(running.getLast()->getContentComponent());
            ASSERT_NE(box, nullptr);
            // mouseUp of this very object is still waiting in the modal loop. When it resumes it
            // may touch no member, only a copy of the alive flag it took beforehand.
            delete key; // its drawable was exchanged during the run
            box->getEditor().insertTextAtCaret("300");
            box->getEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        });
    key->mouseDown(event(20, 30, left));
    key->mouseUp(event(20, 30, left));
    // The recorder outlives the control, so a report sent in spite of the deletion would show up
    // here as 0.3.
    EXPECT_TRUE(recorder.times.empty());
}
