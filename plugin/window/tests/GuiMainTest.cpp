// The editor window against a recording engine: layouts and their sections'
// rectangles, the tab bar, refreshes, the tuner flag, splash and look
// across two editors, a window whose construction failed, and the strip's
// fold buttons walking the layouts.
#include "GuiMain.h"
#include "EditorTestSupport.h"
#include "KCursors.h"
#include "KPMToolTip.h"
#include "KSplash.h"
#include "SectionAmp.h"
#include "SectionAssigner.h"
#include "SectionCabi.h"
#include "SectionCatalog.h"
#include "SectionFloor.h"
#include "SectionPatch.h"
#include "SectionSignal.h"
#include "SectionTab.h"
#include "SectionTuner.h"
#include "SectionVU.h"

#include <gtest/gtest.h>

namespace
{
using kpmtest::RecordingEngine;

// The processor and the engine are members, so they outlive the windows that the test bodies hold
// as locals. That lets a test ask the engine what a closing window told it.
class Window : public ::testing::Test
{
protected:
    // The flag is static and would carry over from the test before, which would keep the splash
    // away in tests that expect one.
    void SetUp() override { GuiMain::resetSplashOnceShown(); }
    void TearDown() override
    {
        // A splash left up would still be the live one in the next test. The probe is static too
        // and would go on acting on later windows.
        if (auto* s = KSplash::live())
            s->hideNow();
        GuiMain::setConstructionProbe(nullptr);
    }
    // The default opens the window as inside the own host, which shows no splash. Tests about the
    // splash pass false.
    std::unique_ptr<GuiMain> open(bool insideOwnHost = true)
    {
        return std::make_unique<GuiMain>(processor, &engine, insideOwnHost);
    }

    kpmtest::HostlessProcessor processor;
    RecordingEngine engine;
};

struct Placement
{
    const char* section;
    // A plain function pointer, so the table's lambdas must not capture anything.
    juce::Component* (*get)(GuiMain&);
    juce::Rectangle<int> full, narrow, minimal; // empty: not placed by that layout
    // Needed because the four left panes share one rectangle in the full layout. The rectangle
    // alone cannot say which of them is attached; on opening it is the catalog.
    bool addedInFull;
};

// Turns a section pointer into its juce::Component base, so that the lambdas and the list of panes
// further down have one common type. The section's header must be included, or the conversion does
// not compile.
template <class T> juce::Component* as(T* p) { return p; }

// The narrow rectangles are written out because no single offset gives them: the amp moves left by
// 321 (355 to 34), the cab by 320 (372 to 52), and the floor moves by 5 and also shrinks from 878
// to 561 wide.
const Placement placements[] = {
    {"amp", [](GuiMain& w) { return as(w.getSectionAmp()); }, {355, 51, 554, 208}, {34, 51, 554, 208}, {}, true},
    {"cab", [](GuiMain& w) { return as(w.getSectionCabi()); }, {372, 278, 383, 161}, {52, 278, 383, 161}, {}, true},
    {"floor", [](GuiMain& w) { return as(w.getSectionFloor()); }, {35, 455, 878, 212}, {30, 455, 561, 212}, {}, true},
    {"strip",
     [](GuiMain& w) { return as(w.getSectionSignal()); },
     {345, 0, 599, 46},
     {24, 0, 599, 46},
     {0, 0, 599, 46},
     true},
    {"tab", [](GuiMain& w) { return as(w.getSectionTab()); }, {35, 2, 298, 45}, {}, {}, true},
    {"vu", [](GuiMain& w) { return as(w.getSectionVU()); }, {778, 253, 144, 199}, {457, 253, 144, 199}, {}, true},
    {"catalog", [](GuiMain& w) { return as(w.getSectionCatalog()); }, {20, 43, 334, 406}, {}, {}, true},
    {"assigner", [](GuiMain& w) { return as(w.getSectionAssigner()); }, {20, 43, 334, 406}, {}, {}, false},
    {"patch", [](GuiMain& w) { return as(w.getSectionPatch()); }, {20, 43, 334, 406}, {}, {}, false},
    {"tuner", [](GuiMain& w) { return as(w.getSectionTuner()); }, {20, 43, 334, 406}, {}, {}, false},
};

TEST_F(Window, EachLayoutPlacesItsSectionsAtTheirRectangles)
{
    auto w = open();
    ASSERT_TRUE(w->isComplete());
    struct Size
    {
        int type, width, height;
    };
    // The full layout comes twice, so the way back from the minimal one is covered too: sections
    // that had been taken out must return to the same places.
    for (const Size s : {Size{0, 944, 672}, Size{1, 624, 672}, Size{2, 599, 47}, Size{0, 944, 672}})
    {
        SCOPED_TRACE(s.type);
        engine.RequestKPM(new InstContMesLayoutChg(s.type));
        EXPECT_EQ(w->getWidth(), s.width);
        EXPECT_EQ(w->getHeight(), s.height);
        auto* layout = w->getCurrentLayout();
        ASSERT_EQ(layout, w->getLayout(s.type));
        EXPECT_EQ(layout->getParentComponent(), w.get());
        EXPECT_EQ(layout->getBounds(), juce::Rectangle<int>(0, 0, s.width, s.height));
        for (const auto& p : placements)
        {
            SCOPED_TRACE(p.section);
            auto* c = p.get(*w);
            ASSERT_NE(c, nullptr);
            // An empty rectangle means absent in the narrow and minimal layouts. In the full
            // layout addedInFull decides, since a hidden pane has a rectangle there as well.
            const auto expected = s.type == 0 ? p.full : s.type == 1 ? p.narrow : p.minimal;
            const bool shown = s.type == 0 ? p.addedInFull : !expected.isEmpty();
            // Compared in both directions: a section the layout does not place must not be its
            // child either.
            EXPECT_EQ(c->getParentComponent() == layout, shown);
            if (shown)
            {
                EXPECT_EQ(c->getBounds(), expected);
            }
        }
    }
}

TEST_F(Window, ASecondSwitchToTheSameLayoutDoesNothing)
{
    auto w = open();
    engine.RequestKPM(new InstContMesLayoutChg(1));
    auto* narrow = w->getCurrentLayout();
    // 10 by 10 is a size that no layout sets, so it shows whether the second message touched the
    // window.
    w->setSize(10, 10); // would be undone by a second switch
    engine.RequestKPM(new InstContMesLayoutChg(1));
    EXPECT_EQ(w->getWidth(), 10);
    EXPECT_EQ(w->getCurrentLayout(), narrow);
    // The layouts are numbered 0 to 2. One below, one above and one far above must leave the
    // current layout in place.
    for (const int out : {-1, 3, 99})
    {
        engine.RequestKPM(new InstContMesLayoutChg(out));
        EXPECT_EQ(w->getCurrentLayout(), narrow);
    }
}

TEST_F(Window, ATabClickPostsOneMessageSwapsThePaneAndLightsOneLed)
{
    auto w = open();
    ASSERT_TRUE(kpmtest::showOnDesktop(*w));
    auto* tab = w->getSectionTab();
    EXPECT_EQ(w->getShownLeftPane(), w->getSectionCatalog());

    struct Click
    {
        int tab;
        juce::Component* (*pane)(GuiMain&);
    };
    // The order matters. The window opens on tab 0, and choosing the current tab posts nothing, so
    // the round starts at 1. It ends on 0, which the repeated click after the loop relies on.
    const Click clicks[] = {{1, [](GuiMain& g) { return as(g.getSectionTuner()); }},
                            {2, [](GuiMain& g) { return as(g.getSectionAssigner()); }},
                            {3, [](GuiMain& g) { return as(g.getSectionPatch()); }},
                            {0, [](GuiMain& g) { return as(g.getSectionCatalog()); }}};
    const auto ledOn = tab->getLedImage(true).convertedToFormat(juce::Image::ARGB);
    const auto ledOff = tab->getLedImage(false).convertedToFormat(juce::Image::ARGB);
    // Sums the differences of the three colour channels. The LED test asks which reference is
    // nearer and not for an exact match, so small drawing differences do not matter; a tie counts
    // as unlit.
    const auto distance = [](juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
               std::abs(a.getBlue() - b.getBlue());
    };
    for (const auto& c : clicks)
    {
        SCOPED_TRACE(c.tab);
        // Cleared for each click, so the count of one belongs to this click alone.
        engine.clear();
        kpmtest::clickAt(tab->getButton(c.tab), {22, 8});
        EXPECT_EQ(engine.messagesOf(mesTabChg), 1);
        EXPECT_EQ(tab->getState(), c.tab);
        auto* pane = c.pane(*w);
        EXPECT_EQ(w->getShownLeftPane(), pane);
        EXPECT_EQ(pane->getParentComponent(), w->getCurrentLayout());
        // The panes share a rectangle, so an old one that was not taken out would lie over or
        // under the new one. Counting the attached panes finds that, where checking the new one
        // would not.
        int panesShown = 0;
        for (auto* other : {as(w->getSectionCatalog()), as(w->getSectionTuner()), as(w->getSectionAssigner()),
                            as(w->getSectionPatch())})
            panesShown += other->getParentComponent() == w->getCurrentLayout() ? 1 : 0;
        EXPECT_EQ(panesShown, 1);
        for (int b = 0; b < SectionTab::numTabs; ++b)
            EXPECT_EQ(tab->getButton(b).getToggleState(), b == c.tab);
        // The LED picture: lit above the chosen button only.
        const auto picture = kpmtest::snapshot(*tab);
        int lit = 0;
        for (int b = 0; b < SectionTab::numTabs; ++b)
        {
            // The same offset of 4, 4 is used in the window picture and in the LED images, so the
            // same spot of the LED is compared.
            const auto at = SectionTab::ledPosition(b) + juce::Point<int>(4, 4);
            const auto seen = picture.getPixelAt(at.x, at.y);
            lit += distance(seen, ledOn.getPixelAt(4, 4)) < distance(seen, ledOff.getPixelAt(4, 4)) ? 1 : 0;
        }
        EXPECT_EQ(lit, 1);
        EXPECT_TRUE(kpmtest::matchesExpected(picture, "tab-" + juce::String(c.tab)));
    }
    // The current tab again: nothing.
    engine.clear();
    kpmtest::clickAt(tab->getButton(0), {22, 8});
    EXPECT_EQ(engine.messagesOf(mesTabChg), 0);
    EXPECT_EQ(tab->getState(), 0);
}

TEST_F(Window, LayoutSwitchesKeepTheTabAndTheTunerFlagFollows)
{
    auto w = open();
    auto* tab = w->getSectionTab();
    // Takes the same road as a click: the pane and the engine's tuner flag have followed when the
    // call returns.
    tab->setState(SectionTab::tabTuner);
    EXPECT_TRUE(w->_isTunerVisible());
    EXPECT_TRUE(engine.tunerVisible);
    for (const int layout : {1, 2})
    {
        SCOPED_TRACE(layout);
        engine.RequestKPM(new InstContMesLayoutChg(layout));
        EXPECT_FALSE(w->_isTunerVisible());
        EXPECT_FALSE(engine.tunerVisible); // no pitch for a hidden tuner
        // Only the attachment ends here. The tab bar keeps its state, which is how the full layout
        // finds the tuner again below.
        EXPECT_NE(w->getSectionTuner()->getParentComponent(), w->getCurrentLayout());
    }
    engine.RequestKPM(new InstContMesLayoutChg(0));
    EXPECT_EQ(tab->getState(), SectionTab::tabTuner);
    EXPECT_EQ(w->getShownLeftPane(), w->getSectionTuner());
    EXPECT_EQ(w->getSectionTuner()->getParentComponent(), w->getLayout(0));
    EXPECT_TRUE(engine.tunerVisible);

    // A tab change requested from outside sets the bar first.
    engine.RequestKPM(new InstContMesTabChg(SectionTab::tabPatch, 1));
    EXPECT_EQ(tab->getState(), SectionTab::tabPatch);
    EXPECT_EQ(w->getShownLeftPane(), w->getSectionPatch());
    EXPECT_FALSE(engine.tunerVisible);
    tab->setState(SectionTab::tabTuner);
    EXPECT_TRUE(engine.tunerVisible);
    // Closed with the tuner showing, so the flag is up at this moment. The recording engine
    // outlives the window and can be asked afterwards.
    w.reset();
    EXPECT_FALSE(engine.tunerVisible); // cleared before the window goes
    EXPECT_EQ(engine.editor, nullptr);
}

TEST_F(Window, ARefreshShowingTheStoredPatchTellsNineSectionsOnce)
{
    auto w = open();
    // Call 6 asks whether the stored patch is shown, and -1 is its yes, as from the real
    // controller.
    engine.answer(6, -1);
    engine.RequestKPM(new InstContMesUpdateAllUIExcPatchMan());
    // The refresh is posted and not run at once, so the sections change only after this.
    engine.deliverPosted();
    for (const auto& p : placements)
    {
        SCOPED_TRACE(p.section);
        auto* s = dynamic_cast<KPMComponent*>(p.get(*w));
        // The table has ten sections and nine are told. The assigner is left out of this refresh
        // and keeps the current state.
        EXPECT_EQ(s->getCurOrg(), juce::String(p.section) == "assigner" ? curOrgCurrent : curOrgOriginal);
    }
    // Nothing changed: nobody is told, so a state set by hand stays.
    w->getSectionCabi()->setCurOrg(curOrgCurrent);
    w->_updateDispExcPatchMan();
    EXPECT_EQ(w->getSectionCabi()->getCurOrg(), curOrgCurrent);
    // Back to the edited patch: all nine again.
    engine.answer(6, 0);
    // The answer differs from the one last seen, and that change is what makes the window tell its
    // sections again.
    w->_updateDispExcPatchMan();
    // The VU and the tab bar are examined because they still held the original state. The cab was
    // set to current by hand and would pass without being told.
    EXPECT_EQ(w->getSectionVU()->getCurOrg(), curOrgCurrent);
    EXPECT_EQ(w->getSectionTab()->getCurOrg(), curOrgCurrent);
}

TEST_F(Window, TwoEditorsShowOneSplashAndTheSurvivorKeepsItsLook)
{
    auto first = open(false);
    EXPECT_TRUE(GuiMain::splashOnceShown());
    if (kpmtest::haveDisplay())
    {
        EXPECT_NE(KSplash::live(), nullptr);
    }
    // Without a display this may be null. The comparison below still holds then, as it only asks
    // that the second window changes nothing.
    auto* splash = KSplash::live();
    auto second = open(false);
    EXPECT_EQ(KSplash::live(), splash); // no second one
    EXPECT_EQ(&first->getLookAndFeel(), &second->getLookAndFeel());
    EXPECT_NE(dynamic_cast<KPMLookAndFeel*>(&second->getLookAndFeel()), nullptr);
    // Both singletons are made by hand here, so that the exists checks below have something to
    // find whether or not the windows made them.
    KCursors::getInstance();
    KPMToolTip::getInstance();
    // Look, cursors and tooltip are shared by the open windows. Closing one of two must leave them
    // alone; only the last window takes them away.
    first.reset();
    EXPECT_NE(dynamic_cast<KPMLookAndFeel*>(&second->getLookAndFeel()), nullptr);
    EXPECT_NE(dynamic_cast<KPMLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_TRUE(KCursors::exists());
    EXPECT_TRUE(KPMToolTip::exists());
    second.reset();
    // The default look is global to JUCE, so it must not stay on the editor's look once the last
    // window has gone.
    EXPECT_EQ(dynamic_cast<KPMLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_FALSE(KCursors::exists());
    EXPECT_FALSE(KPMToolTip::exists());
    EXPECT_EQ(KSplash::live(), nullptr);
}

TEST_F(Window, InsideTheOwnHostNoSplashEver)
{
    auto first = open(true);
    EXPECT_EQ(KSplash::live(), nullptr);
    // A window in the own host marks the splash as shown although none appeared. That is why the
    // second window, opened with false, shows none either.
    EXPECT_TRUE(GuiMain::splashOnceShown());
    auto second = open(false);
    EXPECT_EQ(KSplash::live(), nullptr);
}

// Keeps the logged lines for the test. JUCE does not own the current logger, so it has to be unset
// before this object goes out of scope.
class CaptureLog : public juce::Logger
{
public:
    void logMessage(const juce::String& m) override { lines.add(m); }
    juce::StringArray lines;
};

TEST_F(Window, AFailedConstructionLogsAndEveryHandlerCopes)
{
    // The probe is called with the number of each construction step, and throwing at different
    // ones leaves windows with different parts missing.
    for (const int failing : {0, 3, 9, 10, 13})
    {
        SCOPED_TRACE(failing);
        CaptureLog log;
        juce::Logger::setCurrentLogger(&log);
        GuiMain::setConstructionProbe(
            [failing](int step)
            {
                if (step == failing)
                    throw std::runtime_error("out of memory");
            });
        // Nothing here catches the exception, so the constructor must deal with it itself and
        // still yield a window that can be called and destroyed.
        auto w = open();
        juce::Logger::setCurrentLogger(nullptr);
        EXPECT_TRUE(log.lines.contains(GuiMain::failedText));
        EXPECT_FALSE(w->isComplete());

        ChangedRTMInfo info;
        juce::String name;
        // These calls have no result to compare: getting through them without a crash is the
        // check. The two that give an answer must answer no.
        w->_updateLayout(1);
        w->_updateLayout(0);
        w->_updateTab(2, 1);
        w->_tunerPitchUpdate(440.0f);
        w->_updateDispExcPatchMan();
        w->_updateDispPatchMan();
        w->_updateVUState();
        w->_assignerUpdatePatch();
        w->_assignerChangedRTM(info);
        w->_assignerChangedAssign(1, 2);
        w->_assignerChangedCurrentInst(0);
        w->_assignerChangedMachine(72, 1);
        w->_assignerChangedPatch();
        w->_repaintAmp();
        w->_repaintCab();
        w->_repaintFloor();
        w->_updateLogo();
        w->_updateAmpChangedPrms();
        w->_updateCabChangedPrms();
        w->_updateFloorChangedPrms();
        w->_updateTooltip();
        w->_disposableDragStart();
        w->_disposableDragEnd();
        EXPECT_FALSE(w->_keyToMdlName("OD1", name));
        EXPECT_FALSE(w->_isTunerVisible());
        GuiMain::setConstructionProbe(nullptr);
    }
}

// The CPU meter shows this machine's load, which no expected picture can hold.
void hideCpuMeters(juce::Component& c)
{
    if (dynamic_cast<CPUMeter*>(&c) != nullptr)
        c.setVisible(false);
    // Only children attached at the moment are reached, so this must be called again after a
    // layout switch.
    for (auto* child : c.getChildren())
        hideCpuMeters(*child);
}

// The floor is drawn by its own thread: a picture taken before it has served
// what it was asked shows the floor as it was (black at first).
void settleFloor(GuiMain& w)
{
    // What the window posted for the floor reaches it through the queue.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    SectionFloor* floor = w.getSectionFloor();
    // Waits in rounds of 10 ms, at most 500 of them, so about five seconds. The message loop has
    // to run meanwhile, and a window without a floor skips the wait.
    for (int i = 0; floor != nullptr && i < 500 && !floor->getThread().idle(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // An ASSERT in a helper leaves only the helper. The calling test is marked as failed but goes
    // on to take its picture.
    ASSERT_TRUE(floor == nullptr || floor->getThread().idle());
}

TEST_F(Window, ThePictureOfTheWholeWindow)
{
    auto w = open();
    hideCpuMeters(*w);
    settleFloor(*w);
    EXPECT_TRUE(kpmtest::matchesExpected(kpmtest::snapshot(*w), "window-full", 8, 0.01));
    engine.RequestKPM(new InstContMesLayoutChg(2));
    // The switch has changed which sections are attached and may have asked the floor to draw
    // again, so both preparations are repeated before the second picture.
    hideCpuMeters(*w);
    settleFloor(*w);
    EXPECT_TRUE(kpmtest::matchesExpected(kpmtest::snapshot(*w), "window-min", 8, 0.01));
}
} // namespace

// Runs without the Window fixture, so it resets the splash flag and removes the tooltip itself.
TEST(StripFold, FoldButtonsWalkTheLayouts)
{
    kpmtest::HostlessProcessor processor;
    kpmtest::RecordingEngine engine;
    GuiMain::resetSplashOnceShown();
    auto w = std::make_unique<GuiMain>(processor, &engine, true);
    auto* strip = w->getSectionSignal();
    struct Step
    {
        // Chooses the button to press: true for foldV, false for foldS. sOn and vOn are the states
        // expected of both buttons afterwards.
        bool v;
        int width, height;
        bool sOn, vOn;
    };
    // The steps build on each other from 944 by 672 with both buttons off. Pressing V turns S on
    // as well and gives 599 by 47; V again leaves S on and gives 624 by 672; S then turns off and
    // brings back 944 by 672.
    for (const auto& s :
         {Step{true, 599, 47, true, true}, Step{true, 624, 672, true, false}, Step{false, 944, 672, false, false}})
    {
        auto& b = s.v ? strip->getFoldV() : strip->getFoldS();
        // A real click flips the button before its listener hears of it, so the test does the same
        // by hand. It sends no notification, or the strip could be called twice for one press.
        b.setToggleState(!b.getToggleState(), juce::dontSendNotification);
        strip->buttonClicked(&b);
        EXPECT_EQ(w->getWidth(), s.width);
        EXPECT_EQ(w->getHeight(), s.height);
        EXPECT_EQ(strip->getFoldS().getToggleState(), s.sOn);
        EXPECT_EQ(strip->getFoldV().getToggleState(), s.vOn);
    }
    // The window goes first. Closing the last one can take the tooltip with it, hence the question
    // before deleting it.
    w.reset();
    if (KPMToolTip::exists())
        KPMToolTip::deleteInstance();
}
