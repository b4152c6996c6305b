// The amplifier pane against the recording engine: its request queue, drops,
// removal, the read-only view, its pictures and the end of its thread.
#include "SectionAmp.h"
#include "EditorTestSupport.h"
#include "KDialog.h"
#include "KPMDropSources.h"
#include "KpmEmbeddedArt.h"
#include "StandInItem.h"
#include "TimeInputWindow.h"
#include "TypeUI.h"
#include "WhiteUI.h"
#include "controller/InstContMes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using kpmtest::StandInItem;

// The press position equals the current one and the event is not marked as dragged, even when a
// test sends it as a drag. A pane can therefore see movement only as the difference between one
// event and the one before, so each drag in these tests follows a press made with the same helper.
juce::MouseEvent mouse(juce::Component& c, int x, int y, int flags, int clicks = 1)
{
    const juce::Point<float> at((float)x, (float)y);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(flags),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), at,
                            juce::Time(), clicks, false);
}

constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;

using kpmtest::WhiteUI;

// An item owned by the test (one reference) whose drawable DirectCall 7
// hands out.
struct ShownAmp
{
    // Builds an item with one control on parameter 1, range 0 to 100, and a 100 × 50 drawable
    // around it. The control type can be chosen, so the same set-up serves the knob tests and the
    // time box test.
    explicit ShownAmp(kpmtest::RecordingEngine& engine, const char* control = "Knob")
    {
        item = new StandInItem("Amp_Test");
        item->retain();
        item->maxes[1] = 100;
        CtrlSpec knob;
        knob.key = "Amp_Test";
        knob.type = control;
        knob.prm = 1;
        knob.max = 100;
        knob.x = 10;
        knob.y = 10;
        knob.width = 30;
        knob.height = 30;
        // The slot number has to match the index of the Ctrl element in the XML below, here 0 for
        // both.
        item->specs[0] = knob;
        description = juce::parseXML("<Efx><Total><Width>100</Width><Height>50</Height></Total>"
                                     "<Ctrls><Ctrl index='0'/></Ctrls></Efx>");
        ui = new WhiteUI(item, description.get(), &engine);
        // The plain pointer is for the tests to read through and the owner decides the lifetime. A
        // test that replaces the drawable has to set both, or the plain pointer is left dangling.
        uiOwner.reset(ui);
    }
    ~ShownAmp()
    {
        // The drawable goes with the item here, after every pane let go.
        uiOwner.reset();
        // Released last because the drawable was built on this item. Were it left to the member's
        // own destruction, it would go after this reference was given back.
        item->release();
    }
    StandInItem* item;
    std::unique_ptr<juce::XmlElement> description;
    WhiteUI* ui;
    std::unique_ptr<WhiteUI> uiOwner;
};

// Makes the engine hand out this drawable for whatever arguments come with code 7. The pointer is
// written through an ItemUI pointer, so the derived pointer is converted on assignment rather than
// reinterpreted. A pane notices a new answer only at its next updateStateAccordingToDSP.
void answerDrawable(kpmtest::RecordingEngine& engine, TypeUI* ui)
{
    engine.answer(7,
                  [ui](int, int, int, void* io)
                  {
                      *static_cast<ItemUI**>(io) = ui;
                      return -1;
                  });
}

class AmpPane : public kpmtest::PaneTest
{
};
} // namespace

TEST_F(AmpPane, PartialRequestsCollapseBehindTheOldest)
{
    // The second argument keeps the pane's drawing thread from serving the queue, so the pending
    // requests stand still while they are compared.
    SectionAmp pane(&engine, false);
    AmpThread& thread = pane.getThread();
    thread.request(1);
    for (int i = 0; i < 10; ++i)
        thread.request(1);
    // Eleven partial requests went in. The first is the head and stays, and the ten after it
    // shrink to one, which gives 1, 1.
    EXPECT_EQ(thread.pending(), (std::vector<int>{1, 1})) << "head plus one";
    thread.request(7);
    EXPECT_EQ(thread.pending(), (std::vector<int>{1, 1})) << "unknown types are ignored";
    thread.request(0);
    EXPECT_EQ(thread.pending(), (std::vector<int>{1, 0})) << "a full redraw drops what waits behind the head";
    thread.request(1);
    thread.request(0);
    // Only the end state is checked: one full redraw behind the head, however the partial request
    // between the two full ones was disposed of.
    EXPECT_EQ(thread.pending(), (std::vector<int>{1, 0}));
}

TEST_F(AmpPane, CatalogDropsAndRemoval)
{
    SectionAmp pane(&engine, false);
    kpmtest::CatalogIcon cabinet(2), amp(0);
    amp.description = "GtrAmp_01";
    using SD = juce::DragAndDropTarget::SourceDetails;
    EXPECT_FALSE(pane.isInterestedInDragSource(SD(KPMDnD::fromCatalog, &cabinet, {})));
    EXPECT_TRUE(pane.isInterestedInDragSource(SD(KPMDnD::fromCatalog, &amp, {})));
    EXPECT_TRUE(pane.isInterestedInDragSource(SD(KPMDnD::fromAmp, &pane, {})));
    EXPECT_FALSE(pane.isInterestedInDragSource(SD(KPMDnD::fromEfx, &amp, {})));

    juce::String dropped;
    // Code 5 carries the dropped amplifier's name as a String behind the pointer. It is copied
    // inside the call, because the check comes after the call has returned.
    engine.answer(5,
                  [&dropped](int, int, int, void* io)
                  {
                      dropped = *static_cast<juce::String*>(io);
                      return -1;
                  });
    pane.itemDropped(SD(KPMDnD::fromCatalog, &amp, {}));
    // Exactly two calls, in this order: the patch is marked edited only after the engine has
    // answered the drop.
    ASSERT_EQ(engine.calls.size(), 2u);
    EXPECT_EQ(engine.calls[0].code, 5);
    EXPECT_EQ(engine.calls[0].a, 1);
    EXPECT_EQ(dropped, "GtrAmp_01");
    EXPECT_EQ(engine.calls[1].code, 1) << "then marked edited";

    engine.clear();
    pane.mouseDoubleClick(mouse(pane, 5, 5, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ(engine.countOf(8), 0) << "a left double-click removes nothing";
    pane.mouseDoubleClick(mouse(pane, 5, 5, juce::ModifierKeys::rightButtonModifier, 2));
    // No answer was set for code 8, so its return does not report a removal. The request must go
    // out, yet the edit mark, code 1, must stay away.
    ASSERT_EQ(engine.countOf(8), 1);
    EXPECT_EQ(engine.callsOf(8)[0].a, 1);
    EXPECT_EQ(engine.countOf(1), 0) << "nothing deleted, not marked";

    pane.setCurOrg(curOrgOriginal);
    EXPECT_FALSE(pane.isInterestedInDragSource(SD(KPMDnD::fromCatalog, &amp, {})));
    engine.clear();
    // Called directly although the pane has just declined the source, so the drop handler has to
    // refuse by itself in the read-only view. The list of calls must stay wholly empty, for the
    // double-click too.
    pane.itemDropped(SD(KPMDnD::fromCatalog, &amp, {}));
    pane.mouseDoubleClick(mouse(pane, 5, 5, juce::ModifierKeys::rightButtonModifier, 2));
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(AmpPane, ReadOnlyRefusesGesturesButTooltipsFollow)
{
    ShownAmp amp(engine);
    answerDrawable(engine, amp.ui);
    SectionAmp pane(&engine, false);
    pane.setSize(300, 200);
    pane.updateStateAccordingToDSP();
    // Read after the update, since that is what places the drawable in the pane. By the centring
    // checked in Pictures, a 100 × 50 drawable in a 300 × 200 pane starts at (100, 75).
    const auto knob = amp.ui->getControls()[0]->getBounds().getCentre();

    pane.setCurOrg(curOrgOriginal);
    engine.clear();
    pane.mouseDown(mouse(pane, knob.x, knob.y, leftButton));
    EXPECT_EQ(pane.getPressed(), nullptr);
    pane.mouseDrag(mouse(pane, knob.x, knob.y - 100, leftButton));
    EXPECT_TRUE(amp.item->writes.empty());
    pane.mouseMove(mouse(pane, knob.x, knob.y, 0));
    EXPECT_EQ(pane.getHovered(), amp.ui->getControls()[0].get()) << "the tooltip follows";

    pane.setCurOrg(curOrgCurrent);
    pane.mouseDown(mouse(pane, knob.x, knob.y, leftButton));
    EXPECT_EQ(pane.getPressed(), amp.ui->getControls()[0].get());
    pane.mouseDrag(mouse(pane, knob.x, knob.y - 150, leftButton));
    // The pull of 150 pixels is enough to reach the top of the range, and the value has to stop at
    // the maximum of 100.
    EXPECT_EQ(amp.item->prms[1], 100);
    EXPECT_GE(engine.countOf(1), 1) << "marked edited";
}

TEST_F(AmpPane, CommandClickResetsWithoutTurning)
{
    ShownAmp amp(engine);
    amp.item->specs[0].initable = true;
    amp.item->specs[0].defaultStep = 20;
    // The spec was changed after the first drawable had been built, so a new one is built from it.
    // The old one is destroyed first and amp.ui is not used until it is set again.
    amp.uiOwner.reset();
    amp.ui = new WhiteUI(amp.item, amp.description.get(), &engine);
    amp.uiOwner.reset(amp.ui);
    answerDrawable(engine, amp.ui);
    SectionAmp pane(&engine, false);
    pane.setSize(300, 200);
    pane.updateStateAccordingToDSP();
    const auto knob = amp.ui->getControls()[0]->getBounds().getCentre();
    // In JUCE the command modifier is the Ctrl key except on Apple systems, so the test is the
    // same gesture everywhere.
    const int command = leftButton | juce::ModifierKeys::commandModifier;
    pane.mouseDown(mouse(pane, knob.x, knob.y, command));
    pane.mouseDrag(mouse(pane, knob.x, knob.y - 100, command));
    // A single write is expected: parameter 1 set to its default step 20 by the press. A drag that
    // still turned the knob would add a second pair.
    EXPECT_EQ(amp.item->writes, (std::vector<std::pair<int, int>>{{1, 20}}));
}

TEST_F(AmpPane, AnExchangedDrawableEndsTheGesture)
{
    // Held by pointer so that it can be destroyed in the middle of the test, while the pane lives
    // on.
    auto first = std::make_unique<ShownAmp>(engine);
    ShownAmp second(engine);
    answerDrawable(engine, first->ui);
    SectionAmp pane(&engine, false);
    pane.setSize(300, 200);
    pane.updateStateAccordingToDSP();
    const auto knob = first->ui->getControls()[0]->getBounds().getCentre();
    pane.mouseDown(mouse(pane, knob.x, knob.y, leftButton));
    pane.mouseMove(mouse(pane, knob.x, knob.y, leftButton));
    ASSERT_NE(pane.getPressed(), nullptr);

    // A patch change elsewhere: the amp goes, its drawable with it.
    answerDrawable(engine, second.ui);
    // The update has to come before the first drawable is destroyed: it is where the pane lets go
    // of its pressed and hovered controls, which belong to that drawable.
    pane.updateStateAccordingToDSP();
    first.reset();
    EXPECT_EQ(pane.getPressed(), nullptr);
    EXPECT_EQ(pane.getHovered(), nullptr);
    pane.mouseDrag(mouse(pane, knob.x, knob.y - 50, leftButton));
    pane.mouseUp(mouse(pane, knob.x, knob.y - 50, leftButton));
    // Both drawables have the same layout, so the drag passes over the second one's knob. A pane
    // that went on with the gesture by position would write here.
    EXPECT_TRUE(second.item->writes.empty());
}

TEST_F(AmpPane, ATimeBoxOpenDuringAnExchangeReportsToNobody)
{
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    // The kept case shows that the typed time does arrive, without which the empty lists of the
    // exchanged case would prove nothing.
    for (const bool exchange : {false, true})
    {
        SCOPED_TRACE(exchange ? "exchanged" : "kept");
        // Both drawables outlive the exchange: the test holds them.
        ShownAmp first(engine, "NInputKey"), second(engine, "NInputKey");
        answerDrawable(engine, first.ui);
        SectionAmp pane(&engine, false);
        pane.setSize(300, 200);
        pane.updateStateAccordingToDSP();
        const auto key = first.ui->getControls()[0]->getBounds().getCentre();
        bool typed = false;
        // Queued before the press, because the press and release do not return until the box is
        // closed. The callback runs inside the box's own message loop, while the locals it refers
        // to are still alive.
        juce::MessageManager::callAsync(
            [&]
            {
                auto running = KDialogWindow::running();
                auto* box = running.isEmpty()
                                ? nullptr
                                : dynamic_cast<TimeInputWindow*>(running.getLast()->getContentComponent());
                if (box == nullptr)
                    return;
                if (exchange)
                {
                    // The exchange happens while the box is open, between the press that opened it
                    // and the text that is entered.
                    answerDrawable(engine, second.ui);
                    pane.updateStateAccordingToDSP();
                }
                box->getEditor().insertTextAtCaret("300");
                // Return confirms the entry and closes the box, which lets the waiting mouse call
                // below come back.
                box->getEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                typed = true;
            });
        engine.clear();
        pane.mouseDown(mouse(pane, key.x, key.y, leftButton));
        pane.mouseUp(mouse(pane, key.x, key.y, leftButton));
        ASSERT_TRUE(typed);
        EXPECT_TRUE(second.item->times.empty());
        if (exchange)
        {
            EXPECT_TRUE(first.item->times.empty()) << "the box reports to nobody";
            EXPECT_EQ(engine.countOf(1), 0) << "nothing marked edited";
        }
        else
        {
            // The box takes milliseconds and the item gets seconds: 300 typed becomes 0.3 for
            // parameter 1.
            EXPECT_EQ(first.item->times, (std::vector<std::pair<int, double>>{{1, 0.3}}));
            EXPECT_GE(engine.countOf(1), 1);
        }
    }
}

namespace
{
bool waitForDrawing(SectionAmp& pane, juce::Point<int> at, juce::Colour expected)
{
    // Polls copies of the off-screen picture, since the thread may finish at any moment. The
    // validity test comes first because there may be no picture yet.
    return kpmtest::runUntil(
        [&]
        {
            const auto image = pane.offScreenCopy();
            return image.isValid() && image.getPixelAt(at.x, at.y) == expected;
        });
}
} // namespace

TEST_F(AmpPane, Pictures)
{
    ShownAmp amp(engine);
    SectionAmp pane(&engine);
    pane.setSize(554, 208);
    pane.updateStateAccordingToDSP();
    const auto noAmp = juce::ImageCache::getFromMemory(ResAmp::noamp_jpg, ResAmp::noamp_jpgSize);
    // Taken straight after the update with no waiting, so the picture without an amplifier has to
    // be ready when the update returns.
    const auto shown = pane.offScreenCopy();
    ASSERT_TRUE(shown.isValid());
    for (const auto& p : {juce::Point<int>(10, 10), juce::Point<int>(277, 104), juce::Point<int>(500, 200)})
        EXPECT_EQ(shown.getPixelAt(p.x, p.y), noAmp.getPixelAt(p.x, p.y)) << "the no-amplifier picture";

    answerDrawable(engine, amp.ui);
    pane.updateStateAccordingToDSP();
    ASSERT_TRUE(waitForDrawing(pane, {277, 104}, juce::Colours::white)) << "drawn by the thread";
    // Centred in 554 × 208: (554 - 100) / 2 = 227 and (208 - 50) / 2 = 79. The point (277, 104)
    // polled above is the middle of that rectangle.
    EXPECT_EQ(amp.ui->rectOrg(), juce::Rectangle<int>(227, 79, 100, 50)) << "centred";
    EXPECT_EQ(pane.offScreenCopy().getPixelAt(10, 10), juce::Colours::black);
    EXPECT_TRUE(kpmtest::runUntil([&] { return engine.messagesOf(mesRepaintAmp) > 0; }));

    pane.setCurOrg(curOrgOriginal);
    pane.updateStateAccordingToDSP();
    // Counts drawings instead of polling for white, because the first drawing has already left
    // white there.
    ASSERT_TRUE(kpmtest::runUntil([&] { return amp.ui->drawn >= 2; }));
    juce::Image painted(juce::Image::RGB, 554, 208, true);
    {
        juce::Graphics g(painted);
        pane.paint(g);
    }
    EXPECT_EQ(painted.getPixelAt(277, 104), juce::Colour(255, 255, 124)) << "the stored patch in sepia";
}

TEST_F(AmpPane, DeletingThePaneWaitsForTheDrawing)
{
    ShownAmp amp(engine);
    // Long enough for the deletion below to fall inside the drawing rather than after it.
    amp.ui->slowMs = 400;
    answerDrawable(engine, amp.ui);
    auto pane = std::make_unique<SectionAmp>(&engine);
    pane->setSize(300, 200);
    pane->updateStateAccordingToDSP();
    ASSERT_TRUE(kpmtest::runUntil([&] { return amp.ui->drawing.load(); }));
    const int references = amp.item->getReferenceCount();
    pane.reset();
    EXPECT_FALSE(amp.ui->drawing) << "the drawing ended before the pane went";
    // The drawing was carried through once: it was neither cut short nor started again.
    EXPECT_EQ(amp.ui->drawn, 1);
    EXPECT_EQ(amp.item->getReferenceCount(), references - 1) << "and its reference was given back";
}
