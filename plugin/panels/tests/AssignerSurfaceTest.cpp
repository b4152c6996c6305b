// The drawn pedal and switches, and the two lists with their rows, each
// against stand-ins for what they report to.
#include "AssignerTestSupport.h"
#include "KpmJuce_AssignUI.h"
#include "KpmJuce_MachineUI.h"

#include <algorithm>
#include <vector>

using paneltest::mouseAt;

namespace
{
// Stands in for the panel under a surface: records every report and answers
// the LED states it is given.
struct SurfaceOwner : Assigner_MachineUIListner
{
    // Records (switch, machine) and hands out a pointer to its own array, which therefore has to
    // outlive the surface's use of it. With withLeds off it answers null, the case of a machine
    // without LED states.
    const juce::Array<bool>* PushedSwitchImg(int i, int m) override
    {
        pushed.push_back({i, m});
        return withLeds ? &leds : nullptr;
    }
    const juce::Array<bool>* ReleasedSwitchImg(int i, int m) override
    {
        released.push_back({i, m});
        return withLeds ? &leds : nullptr;
    }
    void MovedPedalImg(int value, int m) override { moved.push_back({value, m}); }

    std::vector<std::pair<int, int>> pushed, released, moved;
    // Six entries, one for each switch of the K3.8v surface.
    juce::Array<bool> leds{false, false, false, false, false, false};
    bool withLeds = true;
};

std::vector<bool> litSwitches(const KpmJuce_MachineUI& surface)
{
    std::vector<bool> lit;
    for (int i = 0; i < surface.getNumSwitches(); ++i)
        lit.push_back(surface.getSwitch(i)->isLit());
    return lit;
}

TEST(AssignerPedal, FrameOfEachValue)
{
    struct Case
    {
        int value;
        int frame;
    };
    // The frame is 17 - value / 8 in whole numbers, with 127 as an exception: 64 gives 17 - 8 = 9
    // and 126 gives 17 - 15 = 2, but 127 gets frame 1 to itself. The pairs sit on both sides of
    // the steps.
    const Case cases[] = {{0, 17}, {7, 17}, {8, 16}, {15, 16}, {64, 9}, {120, 2}, {126, 2}, {127, 1}};
    SurfaceOwner owner;
    KpmJuce_MachineUI_K38v surface(&owner);
    auto& pedal = *surface.getPedal();
    for (const auto& c : cases)
    {
        pedal.UpdateParam(c.value);
        EXPECT_EQ(pedal.getFrameIndex(), c.frame) << "value " << c.value;
        EXPECT_EQ(pedal.getValue(), c.value);
    }
    // The last case left the pedal at 127, so an ignored value must leave both that value and
    // frame 1 in place.
    for (int ignored : {128, -1})
    {
        pedal.UpdateParam(ignored);
        EXPECT_EQ(pedal.getValue(), 127) << ignored << " is not a pedal value";
        EXPECT_EQ(pedal.getFrameIndex(), 1);
    }
    EXPECT_TRUE(owner.moved.empty()) << "live values are not reported back";
}

// One pixel upward raises the value by one, starting from 0. Screen y grows downward, hence the
// negative offsets.
TEST(AssignerPedal, DragUpwardStopsAtTheTopAndKeepsReportingIt)
{
    SurfaceOwner owner;
    KpmJuce_MachineUI_Q7v surface(&owner);
    auto& pedal = *surface.getPedal();
    const juce::Point<float> start{20.0f, 50.0f};
    pedal.mouseDown(mouseAt(pedal, start));
    for (int up = 1; up <= 200; ++up)
        pedal.mouseDrag(mouseAt(pedal, start.translated(0.0f, (float)-up), start));
    pedal.mouseUp(mouseAt(pedal, start.translated(0.0f, -200.0f), start));
    EXPECT_EQ(pedal.getValue(), 127);
    EXPECT_EQ(pedal.getFrameIndex(), 1);
    ASSERT_FALSE(owner.moved.empty());
    EXPECT_EQ(owner.moved.front(), std::make_pair(1, 0)) << "the first drag event only takes its distance";
    EXPECT_EQ(owner.moved.back(), std::make_pair(127, 0));
    const auto atTop = std::count(owner.moved.begin(), owner.moved.end(), std::make_pair(127, 0));
    // Of the 200 drag events the first reports nothing and the next 126 report 1 to 126. The
    // remaining 73 all report 127, and the release adds no report of its own.
    EXPECT_EQ(atTop, 200 - 1 - 126) << "every further pixel reports the top again";

    // A new press starts from where the pedal is; downward lowers it.
    owner.moved.clear();
    pedal.mouseDown(mouseAt(pedal, start));
    for (int down = 1; down <= 11; ++down)
        pedal.mouseDrag(mouseAt(pedal, start.translated(0.0f, (float)down), start));
    // Eleven events again lose the first one to taking the distance, so ten steps are left: 127 -
    // 10 = 117.
    EXPECT_EQ(pedal.getValue(), 117);
}

TEST(AssignerSwitches, HeldSwitchIgnoresLedsUntilReleased)
{
    SurfaceOwner owner;
    KpmJuce_MachineUI_K38v surface(&owner);
    auto& sw = *surface.getSwitch(2);
    // LED 1 is on and LED 2 off in the assigner's answer, so the picture can tell a switch lit by
    // that answer from the one lit by being held.
    owner.leds = {false, true, false, false, false, false};
    sw.mouseDown(mouseAt(sw, {10.0f, 10.0f}));
    EXPECT_EQ(owner.pushed, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(litSwitches(surface), (std::vector<bool>{false, true, true, false, false, false}))
        << "the held switch stays lit, the others show the assigner's states";
    surface.SetSwitchLed(2, false);
    // Index -1 addresses all switches at once, and the held one must resist that as well as being
    // addressed directly.
    surface.SetSwitchLed(-1, false);
    EXPECT_TRUE(sw.isLit()) << "held";
    owner.leds = {false, false, false, false, false, false};
    sw.mouseUp(mouseAt(sw, {10.0f, 10.0f}));
    EXPECT_EQ(owner.released, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_FALSE(sw.isLit()) << "released, it takes the assigner's state";
}

// Index -1 stands for all switches and 0 to 5 for a single one; other indexes are ignored. The
// tests for 6 and -2 pass false while all are lit, so a wrongly accepted index would show.
TEST(AssignerSwitches, LedIndexRules)
{
    SurfaceOwner owner;
    KpmJuce_MachineUI_K38v surface(&owner);
    surface.SetSwitchLed(-1, true);
    EXPECT_EQ(litSwitches(surface), std::vector<bool>(6, true));
    surface.SetSwitchLed(6, false);
    surface.SetSwitchLed(-2, false);
    EXPECT_EQ(litSwitches(surface), std::vector<bool>(6, true)) << "no switch 6 or -2";
    surface.SetSwitchLed(-1, false);
    EXPECT_EQ(litSwitches(surface), std::vector<bool>(6, false));
    surface.SetSwitchLed(0, true);
    EXPECT_TRUE(surface.getSwitch(0)->isLit());

    // Without LED states a press lights nothing but the held switch.
    owner.withLeds = false;
    // The return value is the light of the switch itself: true while pressed and false when
    // released, if the owner has no states to give.
    EXPECT_TRUE(surface.PushedSwitchImg(4));
    EXPECT_FALSE(surface.ReleasedSwitchImg(4));
    // A live switch event shows the states given, whatever its value.
    const juce::Array<bool> leds{false, false, false, true, false, true};
    ChangedRTMInfo info{1, false, 3, 0};
    surface.Update(info, &leds);
    EXPECT_EQ(litSwitches(surface), (std::vector<bool>{false, false, false, true, false, true}));
    // An array shorter than the number of switches changes just the switches it covers. Switch 0
    // takes the new state, while 3 and 5 keep the light of the update before.
    const juce::Array<bool> shorter{true};
    surface.Update(info, &shorter);
    EXPECT_EQ(litSwitches(surface), (std::vector<bool>{true, false, false, true, false, true}));
}

TEST(AssignerSwitches, TheQ7vSwitchLightsForAnyValueButZero)
{
    SurfaceOwner owner;
    KpmJuce_MachineUI_Q7v surface(&owner);
    ASSERT_EQ(surface.getNumSwitches(), 1);
    // Zero comes last so that the switch is dark when the click test below begins.
    for (int value : {1, 64, 127, 0})
    {
        surface.Update(ChangedRTMInfo{0, false, 0, value}, nullptr);
        EXPECT_EQ(surface.getSwitch(0)->isLit(), value != 0) << value;
    }
    // With the second field true the event is for the pedal, so 64 moves it to frame 9 and needs
    // no LED states.
    surface.Update(ChangedRTMInfo{0, true, 0, 64}, nullptr);
    EXPECT_EQ(surface.getPedal()->getFrameIndex(), 9);
    // Clicked, it is lit exactly while held.
    auto& sw = *surface.getSwitch(0);
    sw.mouseDown(mouseAt(sw, {5.0f, 5.0f}));
    EXPECT_TRUE(sw.isLit());
    sw.mouseUp(mouseAt(sw, {5.0f, 5.0f}));
    EXPECT_FALSE(sw.isLit());
    EXPECT_EQ(owner.pushed, (std::vector<std::pair<int, int>>{{0, 0}}));
}

// -- lists and rows -----------------------------------------------------------------

// Stands in for the panel under the lists.
struct ListOwner : Assigner_ParamListener, Assigner_GlobalSettingUIListener
{
    // Answers twice the step, so a test can tell a value taken from this answer from the step that
    // was sent: step 52 must show as 104.
    int SetMin(int control, int slot, int step, int m) override
    {
        mins.push_back({control, slot, step, m});
        return step * 2;
    }
    int SetMax(int, int, int step, int) override { return step * 2; }
    void GetTargetName(int, int, juce::String& out) override { out = "Target"; }
    void GetParamStr(int, int, int, int value, juce::String& out) override { out = juce::String(value); }
    void DeleteAssign(int control, int slot, int m) override { deleted.push_back({control, slot, 0, m}); }
    EditorEngineIF* GetInstController() override { return engine; }

    // Null for a patch outside the list, which the row has to show as an empty text.
    const juce::String* GetPatchName(int patch) override
    {
        return patch >= 0 && patch < names.size() ? &names.getReference(patch) : nullptr;
    }
    // The last argument goes back to the row as the number of another switch whose setting was
    // cleared by this one, or -1 for none.
    void SetGlobalSetting(int switchIndex, int function, int value, int m, int& c) override
    {
        settings.push_back({switchIndex, function, value, m});
        c = cleared;
    }
    int ShowDialogPatch() override { return patchChoice; }

    // One recorded call with its arguments in order. DeleteAssign has just three, so its third
    // field is stored as 0.
    struct Call
    {
        int a, b, c, d;
        bool operator==(const Call& o) const { return a == o.a && b == o.b && c == o.c && d == o.d; }
    };
    std::vector<Call> mins, deleted, settings;
    EditorEngineIF* engine = nullptr;
    juce::StringArray names;
    int cleared = -1;
    int patchChoice = -1;
};

// Assigned and empty slots both come out as "slot", so a comparison checks the layout of a page
// and not its contents.
juce::StringArray shownNames(const KpmJuce_AssignUI& list)
{
    juce::StringArray names;
    for (auto* row : list.shownRows())
    {
        if (auto* header = dynamic_cast<KpmJuce_UICtrl_Header*>(row))
            names.add(header->getName());
        else if (auto* global = dynamic_cast<KpmJuce_UICtrl_GlobalSetting*>(row))
            names.add(global->getName());
        else
            names.add("slot");
    }
    return names;
}

// A positive delta turns the list towards the first page and a negative one towards the last.
juce::MouseWheelDetails wheel(float deltaY) { return {0.0f, deltaY, false, false, false}; }

// Seven controls with a page each: the pedal, SWITCH P and SWITCH 1 to 5. Page and scroll bar have
// to stay in step whichever of the two is moved.
TEST(AssignerLists, PagesOfTheK38vAndTheWheel)
{
    Assigner assigner(nullptr);
    ListOwner owner;
    KpmJuce_AssignUIParam list(Assigner::controlsK38v, &owner, 1);
    list.setSize(251, 128);
    list.Update(assigner.GetAssginInfo(1));
    EXPECT_EQ(list.getPageCount(), 7);
    EXPECT_EQ(shownNames(list), juce::StringArray({"PEDAL", "slot", "slot", "slot", "slot", "slot"}));
    const auto e = mouseAt(list, {10.0f, 10.0f});
    list.mouseWheelMove(e, wheel(1.0f));
    EXPECT_EQ(list.getPage(), 0) << "no page above the first";
    list.mouseWheelMove(e, wheel(-1.0f));
    EXPECT_EQ(list.getPage(), 1);
    EXPECT_EQ(shownNames(list)[0], "SWITCH P");
    EXPECT_EQ(list.getScrollBar().getCurrentRangeStart(), 1.0);

    // While a row is dragged the wheel does not page.
    list.StartDraggingIcon();
    list.mouseWheelMove(e, wheel(-1.0f));
    EXPECT_EQ(list.getPage(), 1);
    list.EndDraggingIcon();

    // The synchronous notification makes the list change its page before the next line reads it.
    list.getScrollBar().setCurrentRangeStart(6.0, juce::sendNotificationSync);
    EXPECT_EQ(list.getPage(), 6);
    EXPECT_EQ(shownNames(list)[0], "SWITCH 5");
    list.mouseWheelMove(e, wheel(-1.0f));
    EXPECT_EQ(list.getPage(), 6) << "no page below the last";
    const auto shown = list.shownRows();
    ASSERT_EQ(shown.size(), 6);
    // The list is 251 wide and the rows 233, which leaves 18 pixels at the right. The sixth row
    // ends at 105 + 22 = 127, within the height of 128.
    EXPECT_EQ(shown[5]->getBounds(), juce::Rectangle<int>(0, 105, 233, 22));
}

// Three rows fit on a page and there are five switches. The last page is filled from the end, so
// it starts at index 5 - 3 = 2 and shows SWITCH 3 a second time.
TEST(AssignerLists, TheSecondGlobalPageStartsAtSwitch3)
{
    Assigner assigner(nullptr);
    ListOwner owner;
    KpmJuce_AssignUIGlobalSetting list(5, &owner, 1);
    list.Update(assigner.GetGlobalSettingInfo(1));
    EXPECT_EQ(list.getPageCount(), 2);
    EXPECT_EQ(shownNames(list), juce::StringArray({"SWITCH 1", "SWITCH 2", "SWITCH 3"}));
    list.getScrollBar().setCurrentRangeStart(1.0, juce::sendNotificationSync);
    EXPECT_EQ(shownNames(list), juce::StringArray({"SWITCH 3", "SWITCH 4", "SWITCH 5"}));
}

// A list is taken over only when its length matches the rows. A null list or one of another length
// blanks all rows, so no stale settings of another machine stay visible.
TEST(AssignerLists, ListsOfAnotherSizeBlankTheRows)
{
    Assigner assigner(nullptr);
    ListOwner owner;
    KpmJuce_AssignUIGlobalSetting global(5, &owner, 1);
    global.Update(assigner.GetGlobalSettingInfo(1));
    juce::OwnedArray<GlobalSettingInfo> shorter;
    shorter.add(new GlobalSettingInfo());
    shorter.getLast()->name = "ONLY";
    for (const auto* list : {static_cast<const juce::OwnedArray<GlobalSettingInfo>*>(nullptr),
                             static_cast<const juce::OwnedArray<GlobalSettingInfo>*>(&shorter)})
    {
        // Filled again in each round, so that the blanks are the work of the list under test and
        // not left over from the round before.
        global.Update(assigner.GetGlobalSettingInfo(1));
        global.Update(list);
        for (int i = 0; i < global.getNumRows(); ++i)
        {
            auto* row = dynamic_cast<KpmJuce_UICtrl_GlobalSetting*>(global.getRow(i));
            EXPECT_EQ(row->getName(), "");
            EXPECT_EQ(row->functionText(), "NO ASSIGN");
        }
    }

    KpmJuce_AssignUIParam params(Assigner::controlsK38v, &owner, 1);
    assignertest::assign(assigner, 1, 2, 1, "Level");
    params.Update(assigner.GetAssginInfo(1));
    EXPECT_TRUE(dynamic_cast<KpmJuce_UICtrl_Param*>(params.getRow(13))->isAssigned());
    // The Q7v has 2 controls of 6 records each, 12 in all, against the 42 that this list needs.
    params.Update(assigner.GetAssginInfo(0));
    EXPECT_FALSE(dynamic_cast<KpmJuce_UICtrl_Param*>(params.getRow(13))->isAssigned()) << "the Q7v's 12 records";
    params.Update(assigner.GetAssginInfo(1));
    // Seven controls of six records give the indexes 0 to 41, so 42 and -1 are the nearest ones
    // outside and must change nothing.
    params.UpdateOf(AssignInfo(), 42);
    params.UpdateOf(AssignInfo(), -1);
    EXPECT_TRUE(dynamic_cast<KpmJuce_UICtrl_Param*>(params.getRow(13))->isAssigned());
}

TEST(AssignerRows, LongTextsAreCut)
{
    ListOwner owner;
    KpmJuce_AssignUIParam params(1, &owner, 1);
    auto* row = dynamic_cast<KpmJuce_UICtrl_Param*>(params.getRow(1));
    struct Case
    {
        const char* name;
        const char* shown;
    };
    // Up to 13 characters are shown whole. A longer name keeps its first 12 and gets three dots,
    // so the 14 of "Fourteen chars" become "Fourteen cha...".
    const Case paramCases[] = {{"Thirteen char", "Thirteen char"}, {"Fourteen chars", "Fourteen cha..."}};
    for (const auto& c : paramCases)
    {
        AssignInfo info;
        info.paramType = AssignInfo::typeEffect;
        info.paramName = c.name;
        row->Update(info);
        EXPECT_EQ(row->paramText(), c.shown);
        EXPECT_EQ(row->targetText(), "Target");
    }
    // For a tap assignment the row shows TAP in place of the parameter's name and has no range to
    // drag.
    AssignInfo tap;
    tap.paramType = AssignInfo::typeTap;
    tap.tap = true;
    tap.paramName = "Time";
    row->Update(tap);
    EXPECT_EQ(row->paramText(), "TAP");
    EXPECT_FALSE(row->hasRange());
    row->Update(AssignInfo());
    EXPECT_EQ(row->paramText(), "NO ASSIGN");
    EXPECT_EQ(row->targetText(), "NO ASSIGN");

    KpmJuce_AssignUIGlobalSetting global(5, &owner, 1);
    auto* g = dynamic_cast<KpmJuce_UICtrl_GlobalSetting*>(global.getRow(0));
    owner.names = {"Eleven char", "Twelve chars"};
    // Here the name field carries the patch number as text. Patch names are cut sooner: 11
    // characters fit, and 12 become the first 10 with dots. Patch 5 has no name and gives an empty
    // text, while -1 means that no patch is chosen.
    const Case patchCases[] = {{"0", "Eleven char"}, {"1", "Twelve cha..."}, {"5", ""}, {"-1", "NO ASSIGN"}};
    for (const auto& c : patchCases)
    {
        GlobalSettingInfo info;
        info.function = GlobalSettingInfo::fsaPatch;
        info.extra = juce::String(c.name).getIntValue();
        g->Update(info);
        EXPECT_EQ(g->functionText(), c.shown) << "patch " << c.name;
    }
}

TEST(AssignerRows, MarkerDragStopsAtTheLastStep)
{
    ListOwner owner;
    KpmJuce_AssignUIParam params(1, &owner, 1);
    params.setSize(251, 128);
    auto* row = dynamic_cast<KpmJuce_UICtrl_Param*>(params.getRow(2));
    AssignInfo info;
    info.paramType = AssignInfo::typeEffect;
    info.control = 0;
    info.slot = 2;
    info.stepMin = 0;
    info.stepMax = 52;
    row->Update(info);
    // The pointer has to hover over the range first; the assertion below makes sure the row has
    // noticed it before the press.
    row->mouseMove(mouseAt(*row, {150.0f, 10.0f}));
    ASSERT_TRUE(row->isOverRange());
    const juce::Point<float> press{124.0f, 10.0f}; // on the minimum marker at step 0
    row->mouseDown(mouseAt(*row, press));
    // One pixel is one step, so the offset of 54 is already past the end and is held at 52. The
    // last event, at 60, must not move it further.
    for (int dx = 6; dx <= 60; dx += 6)
        row->mouseDrag(mouseAt(*row, press.translated((float)dx, 0.0f), press));
    EXPECT_EQ(row->getStepMin(), 52);
    EXPECT_EQ(row->getValueMin(), 104) << "what the assigner answers";
    ASSERT_FALSE(owner.mins.empty());
    EXPECT_EQ(owner.mins.back(), (ListOwner::Call{0, 2, 52, 1}));
    const auto calls = owner.mins.size();
    row->mouseDrag(mouseAt(*row, press.translated(70.0f, 0.0f), press));
    EXPECT_EQ(owner.mins.size(), calls) << "at step 52 a drag further right changes nothing";
    row->mouseUp(mouseAt(*row, press.translated(70.0f, 0.0f), press));
    EXPECT_EQ(row->getStepMax(), 52);

    // Back left by 10 from a new press.
    row->mouseDown(mouseAt(*row, {174.0f + 1.0f, 10.0f}));
    row->mouseDrag(mouseAt(*row, {165.0f, 10.0f}, {175.0f, 10.0f}));
    EXPECT_EQ(row->getStepMin(), 42);
}

TEST(AssignerRows, StoredPatchShownMakesParameterRowsReadOnly)
{
    assignertest::EngineRig rig;
    ListOwner owner;
    // The row asks the engine, through its owner, whether the stored patch is shown. The rig's
    // flag can therefore be switched between presses without updating the row.
    owner.engine = &rig.engine;
    KpmJuce_AssignUIParam params(1, &owner, 1);
    auto* row = dynamic_cast<KpmJuce_UICtrl_Param*>(params.getRow(1));
    AssignInfo info;
    info.paramType = AssignInfo::typeEffect;
    info.slot = 1;
    info.stepMin = 10;
    row->Update(info);
    rig.original = true;
    EXPECT_TRUE(row->IsOriginal());
    row->mouseDown(mouseAt(*row, {210.0f, 10.0f}));
    row->mouseUp(mouseAt(*row, {210.0f, 10.0f}));
    EXPECT_TRUE(row->isAssigned()) << "the trash can does nothing";
    EXPECT_TRUE(owner.deleted.empty());
    row->mouseMove(mouseAt(*row, {150.0f, 10.0f}));
    // The minimum marker stands at x = 124 + step, so step 10 is grabbed at 134.
    row->mouseDown(mouseAt(*row, {134.0f, 10.0f}));
    row->mouseDrag(mouseAt(*row, {154.0f, 10.0f}, {134.0f, 10.0f}));
    EXPECT_EQ(row->getStepMin(), 10) << "the markers do not move";
    row->mouseUp(mouseAt(*row, {154.0f, 10.0f}));

    rig.original = false;
    // The deletion happens on the press, not on the release. The row is then an empty slot, which
    // a drag could pick up, so the rest of this press must not start one.
    row->mouseDown(mouseAt(*row, {210.0f, 10.0f}));
    EXPECT_FALSE(row->isAssigned());
    EXPECT_EQ(owner.deleted, (std::vector<ListOwner::Call>{{0, 1, 0, 1}}));
    row->mouseDrag(mouseAt(*row, {230.0f, 10.0f}, {210.0f, 10.0f}));
    EXPECT_FALSE(row->isDragging()) << "no new drag in the press that deleted";
    row->mouseUp(mouseAt(*row, {230.0f, 10.0f}));
}

// The window's drag container, as the editor gives it.
struct DragWindow : juce::Component, juce::DragAndDropContainer
{
};

// An empty slot can be dragged onto a parameter to assign it. The drag needs a
// DragAndDropContainer among the row's parents, which is why the list is put into DragWindow.
TEST(AssignerRows, AnEmptySlotStartsAnAssignmentDrag)
{
    assignertest::EngineRig rig;
    ListOwner owner;
    owner.engine = &rig.engine;
    DragWindow window;
    KpmJuce_AssignUIParam params(2, &owner, 0);
    window.addAndMakeVisible(params);
    auto* row = dynamic_cast<KpmJuce_UICtrl_Param*>(params.getRow(2)); // control 0, slot 2
    AssignInfo info;
    info.control = 0;
    info.slot = 2;
    row->Update(info);
    // The read-only case comes first, so the drag image examined afterwards can only come from the
    // second round.
    for (bool original : {true, false})
    {
        rig.original = original;
        row->mouseDown(mouseAt(*row, {210.0f, 10.0f}));
        row->mouseDrag(mouseAt(*row, {220.0f, 10.0f}, {210.0f, 10.0f}));
        EXPECT_EQ(row->isDragging(), !original);
        // Paging is locked during the drag even when the row refuses to start one, and the release
        // has to unlock it in both cases.
        EXPECT_EQ(params.CanWheel(), false);
        row->mouseUp(mouseAt(*row, {220.0f, 10.0f}));
        EXPECT_TRUE(params.CanWheel());
    }
    auto* drag = row->getDragImage();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->description, "KPM_DND_FROM_ASSGINER");
    EXPECT_EQ(drag->getController(), &rig.engine);
    EXPECT_EQ(drag->getControl(), 0);
    EXPECT_EQ(drag->getSlot(), 2);
    EXPECT_EQ(drag->getMachine(), 0);
    EXPECT_EQ(drag->cursorType, KCursors::curNoDrag);
    EXPECT_EQ(drag->sourceComponent, row);
    const auto icon = *params.GetAssignImage();
    const auto picture = row->dragPicture();
    ASSERT_EQ(picture.getFormat(), juce::Image::ARGB);
    int checked = 0;
    for (int y = 0; y < icon.getHeight(); ++y)
        for (int x = 0; x < icon.getWidth(); ++x)
            if (const int a = icon.getPixelAt(x, y).getAlpha(); a == 255)
            {
                EXPECT_NEAR(picture.getPixelAt(x, y).getAlpha(), 191, 1);
                ++checked;
            }
    // Without this count an icon with no opaque pixel would pass with nothing compared.
    EXPECT_GT(checked, 0);
}

// Menu item numbers are the function numbers sent to the owner. Only PATCH, item 5, asks for a
// further choice first; without one, nothing may be changed or reported.
TEST(AssignerRows, FunctionMenuChoices)
{
    ListOwner owner;
    KpmJuce_AssignUIGlobalSetting global(5, &owner, 1);
    auto* row = dynamic_cast<KpmJuce_UICtrl_GlobalSetting*>(global.getRow(1));
    GlobalSettingInfo info;
    info.switchNumber = 2;
    info.function = GlobalSettingInfo::fsaMute;
    row->Update(info);

    owner.patchChoice = -1;
    row->ChooseMenuItem(5);
    // Zero is what a JUCE popup menu returns when it is closed without a choice.
    row->ChooseMenuItem(0);
    EXPECT_EQ(row->getFunction(), GlobalSettingInfo::fsaMute) << "PATCH closed without OK, or no choice";
    EXPECT_TRUE(owner.settings.empty());

    owner.patchChoice = 19;
    row->ChooseMenuItem(5);
    EXPECT_EQ(row->getFunction(), GlobalSettingInfo::fsaPatch);
    EXPECT_EQ(row->getValue(), 19);
    row->ChooseMenuItem(3);
    EXPECT_EQ(row->functionText(), "NEXT BANK");
    // A value belongs to PATCH alone, so changing to another function must drop the 19 and report
    // -1.
    EXPECT_EQ(row->getValue(), -1);
    EXPECT_EQ(owner.settings, (std::vector<ListOwner::Call>{{2, 5, 19, 1}, {2, 3, -1, 1}}));

    // A cleared switch outside the rows changes none of them.
    for (int cleared : {0, 6, 7})
    {
        owner.cleared = cleared;
        row->ChooseMenuItem(6);
        for (int i = 0; i < global.getNumRows(); ++i)
        {
            if (i != 1)
            {
                EXPECT_EQ(dynamic_cast<KpmJuce_UICtrl_GlobalSetting*>(global.getRow(i))->getFunction(), 8);
            }
        }
    }
    owner.cleared = -1;
    // A press at the trash can removes the function. It is reported as function 8, which has no
    // entry in the menu.
    row->mouseDown(mouseAt(*row, {210.0f, 10.0f}));
    EXPECT_EQ(row->functionText(), "NO ASSIGN");
    EXPECT_EQ(owner.settings.back(), (ListOwner::Call{2, 8, -1, 1}));

    // Kept in a variable because the iterator walks the menu's own items and must not outlive
    // them.
    const auto menu = KpmJuce_UICtrl_GlobalSetting::functionMenu();
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.add(it.getItem().isSeparator ? "-" : it.getItem().text + "=" + juce::String(it.getItem().itemID));
    EXPECT_EQ(items, juce::StringArray({"NEXT PATCH=1", "PREV PATCH=2", "-", "NEXT BANK=3", "PREV BANK=4", "-",
                                        "PATCH=5", "-", "BYPASS=6", "MUTE=7"}));
}
} // namespace
