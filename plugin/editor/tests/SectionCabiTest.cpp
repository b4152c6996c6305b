// The cabinet pane against the recording engine: the magnified part of the
// room, the plus and minus buttons, the wheel, assignment drops and removal.
#include "SectionCabi.h"
#include "EditorTestSupport.h"
#include "KPMDropSources.h"
#include "StandInItem.h"
#include "TypeUI.h"
#include "graph/TypeLib.h"

#include <gtest/gtest.h>

namespace
{
using kpmtest::StandInItem;

// A microphone on an item owned by the test (one reference).
template <class Item> struct ShownMic
{
    ShownMic(kpmtest::RecordingEngine& engine, Item* it)
        : item(it)
    {
        item->retain();
        description = juce::parseXML("<Efx><Total><Width>40</Width><Height>50</Height></Total></Efx>");
        ui = std::make_unique<TypeUIMic>(item, description.get(), &engine);
    }
    ~ShownMic()
    {
        // The drawable goes before the reference is given back, so it never outlives the item it
        // was built on.
        ui.reset();
        item->release();
    }
    Item* item;
    std::unique_ptr<juce::XmlElement> description;
    std::unique_ptr<TypeUIMic> ui;
};

// Code 7 asks for one part at a time: 2 is the cabinet, 4 the microphone, and other numbers get
// null. Both are converted to the base pointer so that the branches share a type. A null argument
// means that the part is not there.
void answerParts(kpmtest::RecordingEngine& engine, TypeUICabi* cab, TypeUIMic* mic)
{
    engine.answer(7,
                  [cab, mic](int a, int, int, void* io)
                  {
                      *static_cast<ItemUI**>(io) = a == 2 ? (ItemUI*)cab : a == 4 ? (ItemUI*)mic : nullptr;
                      return -1;
                  });
}

StandInItem* micItem()
{
    auto* item = new StandInItem("Mic_Test");
    item->maxes[1] = 16;
    item->maxes[2] = 100;
    // Parameter 1 is the distance and starts at its maximum of 16, the far end. Parameter 2, the
    // position, keeps its initial value.
    item->prms[1] = 16;
    return item;
}

struct RecordingAssigner : AssignerDropComponent
{
    explicit RecordingAssigner(EditorEngineIF* engine)
        : AssignerDropComponent(nullptr, 1, 1, engine, 1)
    {
    }
    // Overrides the step that would carry out the assignment, so a drop leaves only a record of
    // what the pane asked for, in order.
    void Assigned(TypeLib* target, int parameter, bool tap) override { assigned.push_back({target, parameter, tap}); }
    struct Call
    {
        TypeLib* target;
        int parameter;
        bool tap;
    };
    std::vector<Call> assigned;
};

class CabPane : public ::testing::Test
{
protected:
    kpmtest::RecordingEngine engine;
};
} // namespace

TEST(CabinetRoom, SourceRectangleByDistance)
{
    const juce::Rectangle<int> centre(100, 80, 200, 160);
    const juce::Point<int> room(912, 383);
    const std::pair<int, juce::Rectangle<int>> cases[] = {
        {8, {75, 60, 378, 216}},
        {16, {0, 0, 912, 383}},
        {0, centre},
    };
    for (const auto& [d, expected] : cases)
        EXPECT_EQ(SectionCabi::sourceRect(d, centre, room), expected) << d;
}

TEST_F(CabPane, WheelAndButtonsMoveTheMicrophone)
{
    ShownMic<StandInItem> mic(engine, micItem());
    answerParts(engine, nullptr, mic.ui.get());
    SectionCabi pane(&engine);
    pane.setSize(600, 161);
    pane.updateStateAccordingToDSP();
    ASSERT_EQ(pane.getMicrophone(), mic.ui.get());
    // The 50 pixel high microphone stands on the bottom edge of the pane: 161 - 50 = 111.
    EXPECT_EQ(mic.ui->rectOrg(), juce::Rectangle<int>(98, 111, 40, 50)) << "at the bottom, placed once";

    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &pane, &pane,
                             juce::Time(), {10.0f, 10.0f}, juce::Time(), 1, false);
    juce::MouseWheelDetails up{0.0f, 0.25f, false, false, false};
    for (int i = 0; i < 3; ++i)
        pane.mouseWheelMove(e, up);
    EXPECT_EQ(mic.ui->getDistance(), 13) << "three wheel-ups from 16";
    // Minus steps back, so it raises the distance, and plus comes closer and lowers it: 13 to 14,
    // then two steps down to 12. The handler is called directly, so it does not matter whether the
    // buttons are visible.
    pane.buttonClicked(pane.getMinusButton());
    EXPECT_EQ(mic.ui->getDistance(), 14);
    pane.buttonClicked(pane.getPlusButton());
    pane.buttonClicked(pane.getPlusButton());
    EXPECT_EQ(mic.ui->getDistance(), 12);

    pane.setCurOrg(curOrgOriginal);
    pane.mouseWheelMove(e, up);
    EXPECT_EQ(mic.ui->getDistance(), 12) << "read-only";
}

TEST_F(CabPane, ButtonsOnlyWhilePointerMicrophoneAndEditModeAllow)
{
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    ShownMic<StandInItem> mic(engine, micItem());
    SectionCabi pane(&engine);
    pane.setSize(600, 161);
    ASSERT_TRUE(kpmtest::showOnDesktop(pane));
    const auto inside = pane.getScreenPosition() + juce::Point<int>(200, 100);

    struct Case
    {
        const char* what;
        bool pointerInside, withMic;
        CUR_ORG_STATE state;
        bool shown;
    };
    // The first row meets all three conditions and each later row takes away just one, so a
    // failure names the condition that is not respected.
    const Case cases[] = {
        {"all allow", true, true, curOrgCurrent, true},
        {"pointer outside", false, true, curOrgCurrent, false},
        {"no microphone", true, false, curOrgCurrent, false},
        {"stored patch shown", true, true, curOrgOriginal, false},
    };
    for (const Case& c : cases)
    {
        answerParts(engine, nullptr, c.withMic ? mic.ui.get() : nullptr);
        pane.setCurOrg(c.state);
        if (c.pointerInside)
            kpmtest::movePointerTo(inside.x, inside.y);
        else
            kpmtest::movePointerTo(inside.x + 1000, inside.y + 600);
        kpmtest::runUntil([&] { return pane.getMouseXYRelative() != juce::Point<int>(-1, -1); }, 200);
        // The buttons are read only after this update, which has to bring pointer, microphone and
        // edit mode together.
        pane.updateStateAccordingToDSP();
        EXPECT_EQ(pane.getMinusButton()->isVisible(), c.shown) << c.what;
        EXPECT_EQ(pane.getPlusButton()->isVisible(), c.shown) << c.what;
    }
}

TEST_F(CabPane, AssignmentDropsByHalf)
{
    ShownMic<TypeLib> mic(engine, new TypeLib("Mic_Test", nullptr, false, false));
    answerParts(engine, nullptr, mic.ui.get());
    SectionCabi pane(&engine);
    pane.setSize(600, 161);
    pane.updateStateAccordingToDSP();
    RecordingAssigner row(&engine);
    using SD = juce::DragAndDropTarget::SourceDetails;
    // A row of another instance's panel is never taken.
    kpmtest::RecordingEngine otherEngine;
    // Panels are told apart by their engine: this row differs from the next one only in the engine
    // it was given. The drop is also called directly, so refusing the drag alone is not enough.
    RecordingAssigner foreign(&otherEngine);
    EXPECT_FALSE(pane.isInterestedInDragSource(SD(KPMDnD::fromAssigner, &foreign, {300, 80})));
    pane.itemDropped(SD(KPMDnD::fromAssigner, &foreign, {300, 80}));
    EXPECT_TRUE(foreign.assigned.empty());
    EXPECT_TRUE(pane.isInterestedInDragSource(SD(KPMDnD::fromAssigner, &row, {300, 80})));
    // The pane is 161 high and 161 / 2 is 80 in whole numbers, so y 80 is the first row of the
    // lower half and y 79 the last of the upper.
    pane.itemDropped(SD(KPMDnD::fromAssigner, &row, {300, 80}));
    pane.itemDropped(SD(KPMDnD::fromAssigner, &row, {300, 79}));
    ASSERT_EQ(row.assigned.size(), 2u);
    EXPECT_EQ(row.assigned[0].parameter, 2) << "the lower half: position";
    EXPECT_EQ(row.assigned[1].parameter, 1) << "the upper half: distance";
    EXPECT_EQ(row.assigned[0].target, mic.item);
    pane.itemDragMove(SD(KPMDnD::fromAssigner, &row, {300, 80}));
    EXPECT_EQ(row.cursorType, KCursors::curStandard);

    // The microphone is taken away while the drag goes on. The cursor has to change and the drop
    // has to add nothing to the two assignments recorded before.
    answerParts(engine, nullptr, nullptr);
    pane.updateStateAccordingToDSP();
    pane.itemDragMove(SD(KPMDnD::fromAssigner, &row, {300, 80}));
    EXPECT_EQ(row.cursorType, KCursors::curNoDrag) << "no microphone, no assignment";
    pane.itemDropped(SD(KPMDnD::fromAssigner, &row, {300, 80}));
    EXPECT_EQ(row.assigned.size(), 2u);
}

TEST_F(CabPane, DropsAndRemoval)
{
    SectionCabi pane(&engine);
    kpmtest::CatalogIcon amp(1), cabinet(2), mic(3);
    using SD = juce::DragAndDropTarget::SourceDetails;
    EXPECT_FALSE(pane.isInterestedInDragSource(SD(KPMDnD::fromCatalog, &amp, {})));
    EXPECT_TRUE(pane.isInterestedInDragSource(SD(KPMDnD::fromCatalog, &cabinet, {})));
    EXPECT_TRUE(pane.isInterestedInDragSource(SD(KPMDnD::fromCatalog, &mic, {})));
    engine.clear();
    // An answer of 1 stands for a part that was removed, and only then is the edit mark expected.
    // The pane sends 6 with code 8 where the amplifier pane sends 1.
    engine.answer(8, 1);
    pane.mouseDoubleClick(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                                           juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier),
                                           juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &pane,
                                           &pane, juce::Time(), {}, juce::Time(), 2, false));
    ASSERT_EQ(engine.countOf(8), 1);
    EXPECT_EQ(engine.callsOf(8)[0].a, 6);
    EXPECT_EQ(engine.countOf(1), 1) << "removed: marked edited";
}
