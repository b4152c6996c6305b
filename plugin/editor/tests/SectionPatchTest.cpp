// The patch manager panel against a scripted engine, and the store-as
// dialog on real bank files in a temporary folder.
#include "SectionPatch.h"
#include "EditorTestSupport.h"
#include "KDialog.h"
#include "StoreAs.h"
#include "patch/PatchManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The engine's bank and patch state as the panel's DirectCalls see it.
struct ScriptedBanks
{
    // Each handler registered below captures this, so the object must stay at one address and
    // outlive every engine call that reaches it; the tests therefore declare it before the panel.
    // Handlers report -1 for success or yes and 0 for failure or no.
    explicit ScriptedBanks(kpmtest::RecordingEngine& e, int bankCount = 3)
        : engine(e)
    {
        for (int b = 0; b < bankCount; ++b)
        {
            banks.add("bank" + juce::String(b));
            juce::StringArray names;
            // A name records where the patch started: b1p19 is slot 19 of bank 1. After a move,
            // the text in a cell still tells which slot it came from.
            for (int p = 0; p < 128; ++p)
                names.add("b" + juce::String(b) + "p" + juce::String(p));
            patches.push_back(names);
        }
        // 4 reads the edited flag, 1 sets it and 3 clears it. Tests count the calls to 3 to learn
        // whether the panel considered the edits settled.
        engine.answer(4, [this](int, int, int, void*) { return edited ? -1 : 0; });
        engine.answer(1,
                      [this](int, int, int, void*)
                      {
                          edited = true;
                          return -1;
                      });
        engine.answer(3,
                      [this](int, int, int, void*)
                      {
                          edited = false;
                          return -1;
                      });
        engine.answer(40, [this](int, int, int, void*) { return bank; });
        engine.answer(41, [this](int, int, int, void*) { return patch; });
        // The caller receives a pointer to the list held here, not a copy, so later changes to
        // banks show through it. With haveList off, io is left untouched and only the 0 tells the
        // caller.
        engine.answer(42,
                      [this](int, int, int, void* io)
                      {
                          if (!haveList)
                              return 0;
                          *static_cast<const juce::StringArray**>(io) = &banks;
                          return -1;
                      });
        engine.answer(43,
                      [this](int, int, int, void* io)
                      {
                          // The names are those of the current bank, so a bank change has to reach
                          // the engine before the panel asks for them. A bank beyond the scripted
                          // ones counts as having no list.
                          if (!haveList || bank >= (int)patches.size())
                              return 0;
                          *static_cast<const juce::StringArray**>(io) = &patches[(size_t)bank];
                          return -1;
                      });
        // a is the bank and b the patch. A refused load leaves both as they were, which lets a
        // test check that the panel returns to the old position.
        engine.answer(44,
                      [this](int a, int b, int, void*)
                      {
                          if (!selectWorks)
                              return 0;
                          bank = a;
                          patch = b;
                          return -1;
                      });
        // Both numbers are slots of the current bank, source first. The patch is taken out and put
        // back in at b, so the ones in between shift by one instead of two patches swapping.
        engine.answer(46,
                      [this](int a, int b, int, void*)
                      {
                          if (!moveWorks)
                              return 0;
                          patches[(size_t)bank].move(a, b);
                          return -1;
                      });
        engine.answer(49, [](int, int, int, void*) { return -1; });
        engine.answer(50, [this](int, int, int, void*) { return storeWorks ? -1 : 0; });
        engine.answer(59, -1);
        engine.answer(60, -1);
    }
    kpmtest::RecordingEngine& engine;
    juce::StringArray banks;
    std::vector<juce::StringArray> patches;
    int bank = 0, patch = 0;
    // Switches a test flips to make one engine call fail. They are read at call time, so they also
    // work after the panel has been built.
    bool edited = false, haveList = true, selectWorks = true, moveWorks = true, storeWorks = true;
};

// Runs action once the next dialog window runs modally; a waiter whose
// window never came is dropped by dropWaiters().
struct Waiter : juce::Timer
{
    std::function<void(KDialogWindow&)> act;
    void timerCallback() override;
};
// Holds the waiters until dropWaiters(), including those that have already fired. The list is
// static and outlasts a test, while the stored actions often refer to locals of the test that
// armed them.
std::vector<std::unique_ptr<Waiter>>& waiters()
{
    static std::vector<std::unique_ptr<Waiter>> list;
    return list;
}
void Waiter::timerCallback()
{
    const auto running = KDialogWindow::running();
    // A window can be listed before it is on screen. In that case the timer keeps running and the
    // next tick looks again.
    if (running.isEmpty() || !running.getLast()->isShowing())
        return;
    // Stopped and emptied before the action runs, because the action may keep messages flowing and
    // a second tick must not run it again. The local copy also keeps the callable alive
    // independently of the waiter.
    stopTimer();
    auto action = std::move(act);
    act = nullptr;
    action(*running.getLast());
}
// Call this before the step that opens the window: a modal loop keeps the test from going on, and
// only the timer gets a turn inside it.
void whenRunning(std::function<void(KDialogWindow&)> action)
{
    auto w = std::make_unique<Waiter>();
    w->act = std::move(action);
    w->startTimer(10);
    waiters().push_back(std::move(w));
}
void dropWaiters() { waiters().clear(); }

// Arms the answer for the next edited-patch question. asked is written when the window appears, so
// it must live until the waiter has fired or been dropped.
void answerBox(bool ok, bool* asked = nullptr)
{
    whenRunning(
        [ok, asked](KDialogWindow& w)
        {
            // Set ahead of the type check, so that a window of the wrong kind is still noticed by
            // tests expecting none.
            if (asked != nullptr)
                *asked = true;
            auto* d = dynamic_cast<KDialog*>(w.getContentComponent());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->getMessage(), "Patch has been edited. Are you sure?");
            (ok ? d->getOkButton() : d->getCancelButton()).triggerClick();
        });
}

// What the table does when the user clicks a cell.
void select(EditableTable& t, int row, int column)
{
    // The listener can veto the click, and then the current cell stays put. Note the argument
    // order: the listener takes column before row, setCurrent takes row before column.
    if (t.listener->tableCellWillChange(&t, column, row))
        t.setCurrent(row, column, true);
}
} // namespace

TEST(SectionPatch, BankListSizesTheColumnAndTheBar)
{
    struct Case
    {
        int banks;
        bool list, bar;
        int width, rows;
    };
    // Six banks fit without a scroll bar. The seventh brings the bar and the column gives up 16,
    // from 244 to 228. Without a list the table falls back to 8 empty rows at full width.
    for (const auto& c : {Case{6, true, false, 244, 6}, Case{7, true, true, 228, 7}, Case{3, false, false, 244, 8}})
    {
        SCOPED_TRACE(c.banks);
        kpmtest::RecordingEngine engine;
        ScriptedBanks state(engine, c.banks);
        state.haveList = c.list;
        SectionPatch panel(&engine);
        auto& t = panel.getBankTable();
        EXPECT_EQ(t.rows, c.rows);
        EXPECT_EQ(t.vScrollShown, c.bar);
        EXPECT_EQ(t.getColWidth(0), c.width);
        EXPECT_EQ(t.getTextAt(0, 0), c.list ? "bank0" : "");
        // Patches run down the columns, 8 to each, so a cell holds patch column * 8 + row: row 3
        // of column 2 is 2 * 8 + 3 = 19.
        EXPECT_EQ(panel.getPatchTable().getTextAt(3, 2), c.list ? "b0p19" : "");
    }
}

TEST(SectionPatch, SelectingACellLoadsItAndAFailedLoadShowsTheEngine)
{
    kpmtest::RecordingEngine engine;
    ScriptedBanks state(engine);
    // Leaves slots 0 to 99. Slot 99 is 12 * 8 + 3, the last filled cell, and row 4 of the same
    // column is the first one without a name.
    state.patches[0].removeRange(100, 28);
    SectionPatch panel(&engine);
    EXPECT_EQ(panel.getPatchTable().getTextAt(3, 12), "b0p99");
    EXPECT_EQ(panel.getPatchTable().getTextAt(4, 12), "") << "a short list leaves the other cells empty";
    // Forgets the calls made while the panel was built; the scripted answers stay in force.
    engine.clear();
    select(panel.getPatchTable(), 3, 2);
    const auto loads = engine.callsOf(44);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].a, 0);
    EXPECT_EQ(loads[0].b, 19);
    ASSERT_EQ(engine.countOf(3), 1);
    EXPECT_EQ(engine.calls.back().code, 3) << "marked not edited after the load";

    // Changed behind the panel's back, so the table can only learn of it through
    // updateBankPatch(). 37 is 4 * 8 + 5, hence row 5 of column 4.
    state.patch = 37;
    panel.updateBankPatch();
    EXPECT_EQ(panel.getPatchTable().getCurrentRow(), 5);
    EXPECT_EQ(panel.getPatchTable().getCurrentColumn(), 4);

    // Another bank: its patch 0, its names.
    select(panel.getBankTable(), 2, 0);
    EXPECT_EQ(state.bank, 2);
    EXPECT_EQ(state.patch, 0);
    EXPECT_EQ(panel.getPatchTable().getTextAt(1, 0), "b2p1");

    // The engine refuses: the tables go back to what it has.
    state.selectWorks = false;
    engine.clear();
    select(panel.getPatchTable(), 6, 3);
    EXPECT_EQ(engine.countOf(3), 0);
    // Back to patch 0 of bank 2, the last load that worked, not to the cell 37 shown before it.
    EXPECT_EQ(panel.getPatchTable().getCurrentRow(), 0);
    EXPECT_EQ(panel.getPatchTable().getCurrentColumn(), 0);
    select(panel.getBankTable(), 1, 0);
    EXPECT_EQ(panel.getBankTable().getCurrentRow(), 2);
}

TEST(SectionPatch, DroppedPatchesMoveTheTextsOnlyWhenTheEngineMovedThem)
{
    kpmtest::RecordingEngine engine;
    ScriptedBanks state(engine);
    SectionPatch panel(&engine);
    auto& t = panel.getPatchTable();
    t.setCurrent(5, 0, false);
    // The target comes first, then the source, each as column and row. This drops slot 5 onto slot
    // 2, while the engine is given the source first.
    panel.tableCellDropped(&t, 0, 2, 0, 5);
    ASSERT_EQ(engine.countOf(46), 1);
    EXPECT_EQ(engine.callsOf(46)[0].a, 5);
    EXPECT_EQ(engine.callsOf(46)[0].b, 2);
    // Slot 5 lands in slot 2, the old 2, 3 and 4 move down by one, and slot 6 is beyond the range
    // and keeps its name.
    const char* expected[] = {"b0p0", "b0p1", "b0p5", "b0p2", "b0p3", "b0p4", "b0p6"};
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(t.getTextAt(r, 0), expected[r]) << r;
    EXPECT_EQ(t.getCurrentRow(), 2);
    // Across columns: 2 (column 0) onto 9 (column 1).
    panel.tableCellDropped(&t, 1, 1, 0, 2);
    // Slot 2 held b0p5 after the first drop, and it now sits in 9. Slots 3 to 9 each moved up by
    // one, so b0p9 is in 8, the top of column 1, and b0p8 closes column 0.
    EXPECT_EQ(t.getTextAt(1, 1), "b0p5");
    EXPECT_EQ(t.getTextAt(0, 1), "b0p9");
    EXPECT_EQ(t.getTextAt(7, 0), "b0p8");

    state.moveWorks = false;
    panel.tableCellDropped(&t, 0, 0, 0, 3);
    EXPECT_EQ(t.getTextAt(0, 0), "b0p0");
    EXPECT_EQ(t.getTextAt(3, 0), "b0p3");

    juce::String empty;
    // An empty name is turned down. A real one is accepted and goes to the engine with its slot, 2
    // * 8 + 3 = 19.
    EXPECT_FALSE(panel.tableCellWillChange(&t, empty, 0, 3));
    juce::String name = "Lead";
    EXPECT_TRUE(panel.tableCellWillChange(&t, name, 2, 3));
    EXPECT_EQ(engine.callsOf(49).back().a, 19);
}

class PanelBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!kpmtest::haveDisplay())
            GTEST_SKIP() << "no display";
    }
    // A waiter left over from one test would otherwise fire on a window of the next one, through
    // references to locals that are gone.
    void TearDown() override { dropWaiters(); }
    kpmtest::RecordingEngine engine;
};

TEST_F(PanelBoxes, AnEditedPatchAsksAndCancelKeepsEverything)
{
    ScriptedBanks state(engine);
    SectionPatch panel(&engine);
    state.edited = true;
    bool asked = false;
    answerBox(false, &asked);
    // The question runs modally inside this call, so asked and the call counts are final as soon
    // as it returns.
    select(panel.getPatchTable(), 1, 1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(engine.countOf(44), 0);
    EXPECT_EQ(panel.getPatchTable().getCurrentRow(), 0);

    answerBox(true);
    select(panel.getPatchTable(), 1, 1);
    EXPECT_EQ(engine.countOf(44), 1);
    EXPECT_FALSE(state.edited);
}

TEST_F(PanelBoxes, AFailedStoreKeepsTheEditedMark)
{
    ScriptedBanks state(engine);
    SectionPatch panel(&engine);
    state.edited = true;
    state.storeWorks = false;
    engine.clear();
    panel.getButton(SectionPatch::btnStore).triggerClick();
    // triggerClick() only posts the click, so messages have to run before the store can reach the
    // engine.
    kpmtest::runUntil([&] { return engine.countOf(50) > 0; });
    EXPECT_EQ(engine.countOf(50), 1) << "store never asks";
    EXPECT_EQ(engine.countOf(3), 0);
    bool asked = false;
    answerBox(false, &asked);
    // A store that failed must leave the edited mark set, and this selection proves it by bringing
    // up the question. Cancelling it also keeps 3 uncalled for the count further down.
    select(panel.getPatchTable(), 2, 0);
    EXPECT_TRUE(asked) << "the edits are not dropped without asking";

    state.storeWorks = true;
    panel.getButton(SectionPatch::btnStore).triggerClick();
    kpmtest::runUntil([&] { return engine.countOf(3) > 0; });
    EXPECT_EQ(engine.countOf(3), 1);
}

TEST_F(PanelBoxes, TheLastBankIsNotDeleted)
{
    ScriptedBanks state(engine, 1);
    SectionPatch panel(&engine);
    state.edited = true;
    bool asked = false;
    // Armed although no box is expected: if one came, it would be cancelled and 59 would stay
    // uncalled too, so only asked can tell the two outcomes apart.
    answerBox(false, &asked);
    panel.getButton(SectionPatch::btnBankDelete).triggerClick();
    // The condition never holds, so this just runs messages for the whole time limit and gives an
    // unwanted box the chance to appear.
    kpmtest::runUntil([] { return false; }, 200);
    EXPECT_FALSE(asked);
    EXPECT_EQ(engine.countOf(59), 0);
}

namespace
{
// Three banks written by a manager of their own; their names sort
// differently from the order the engine lists them in.
class BankFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This only picks an unused name; the folder itself is made on the next line.
        folder = juce::File::createTempFile("banks");
        ASSERT_TRUE(folder.createDirectory().wasOk());
        PatchManager writer;
        ASSERT_TRUE(writer.folderSetFolder(folder.getFullPathName()));
        for (const char* name : {"Charlie", "Alpha", "Bravo"})
        {
            ASSERT_TRUE(writer.bankAddNew());
            const int i = writer.bankGetCurrentIndex();
            // Two named slots per bank, such as Alpha0 and Alpha37, let a test tell from the text
            // which bank file was read and from which slot.
            for (int slot : {0, 37})
                ASSERT_TRUE(writer.patchRename(slot, juce::String(name) + juce::String(slot)));
            ASSERT_TRUE(writer.bankRename(name, i));
        }
        // Keeps the bytes of every file as written, so that a test can show that browsing changed
        // none of them.
        for (const auto& f : folder.findChildFiles(juce::File::findFiles, false))
        {
            juce::MemoryBlock data;
            f.loadFileAsData(data);
            before.emplace_back(f, data);
        }
        // By name the order would be Alpha, Bravo, Charlie, so index 2 means Bravo here but
        // Charlie in a sorted folder. Missing has no file and stands for a bank that cannot be
        // loaded.
        engineList = {"Charlie", "Alpha", "Bravo", "Missing"};
        engine.answer(47,
                      [this](int, int, int, void* io)
                      {
                          *static_cast<juce::String*>(io) = folder.getFullPathName();
                          return -1;
                      });
        engine.answer(42,
                      [this](int, int, int, void* io)
                      {
                          *static_cast<const juce::StringArray**>(io) = &engineList;
                          return -1;
                      });
        engine.answer(40, 2);
    }
    void TearDown() override
    {
        dropWaiters();
        folder.deleteRecursively();
    }

    // The panel's own questions answered too, with this folder's bank list
    // and bank 2 current.
    std::unique_ptr<ScriptedBanks> panelBanks()
    {
        // Its constructor replaces the answers to 40 and 42 given in SetUp(), so both are set
        // again afterwards. The caller must hold on to the result for as long as the engine is
        // used.
        auto state = std::make_unique<ScriptedBanks>(engine, 4);
        state->banks = engineList;
        engine.answer(42,
                      [this](int, int, int, void* io)
                      {
                          *static_cast<const juce::StringArray**>(io) = &engineList;
                          return -1;
                      });
        // Fixed at 2, while state->bank is still 0. Until a load changes that, the names handed
        // out by 43 are those of scripted bank 0.
        engine.answer(40, 2);
        return state;
    }

    juce::File folder;
    juce::StringArray engineList;
    std::vector<std::pair<juce::File, juce::MemoryBlock>> before;
    kpmtest::RecordingEngine engine;
};
} // namespace

TEST_F(BankFolder, StoreAsBrowsesByNameAndWritesNothing)
{
    StoreAs dialog(&engine);
    dialog.setBankIdx(2);
    dialog.setPatchIdx(37);
    auto& banks = dialog.getBankTable();
    auto& patches = dialog.getPatchTable();
    EXPECT_EQ(banks.getCurrentRow(), 2);
    EXPECT_EQ(banks.getTextAt(0, 0), "Charlie") << "the engine's order";
    EXPECT_EQ(patches.getCurrentRow(), 5);
    EXPECT_EQ(patches.getCurrentColumn(), 4);
    EXPECT_EQ(patches.getTextAt(5, 4), "Bravo37") << "bank 2 of the engine is Bravo, not the third file by name";
    EXPECT_FALSE(banks.editable);
    EXPECT_FALSE(patches.draggable);

    engine.clear();
    // The last argument makes the table tell its listener, and that is what loads the names of the
    // newly chosen bank.
    banks.setCurrent(0, 0, true);
    EXPECT_TRUE(engine.calls.empty()) << "browsing asks the engine nothing";
    EXPECT_EQ(patches.getTextAt(0, 0), "Charlie0");
    EXPECT_EQ(patches.getCurrentRow(), 5) << "the patch cell stays";
    EXPECT_EQ(dialog.getBankIdx(), 0);
    EXPECT_EQ(dialog.getPatchIdx(), 37);

    // Row 3 is Missing, the bank without a file.
    banks.setCurrent(3, 0, true);
    EXPECT_EQ(patches.getTextAt(0, 0), "Charlie0") << "a bank that does not load keeps the names shown";
    EXPECT_EQ(patches.getTextAt(5, 4), "Charlie37");

    juce::String text = "x";
    EXPECT_FALSE(dialog.tableCellWillChange(&patches, text, 0, 0));
    for (const auto& [file, data] : before)
    {
        juce::MemoryBlock now;
        ASSERT_TRUE(file.loadFileAsData(now));
        EXPECT_EQ(now, data) << file.getFileName();
    }
}

TEST_F(BankFolder, ThePanelStoresIntoTheBankChosenInTheDialog)
{
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    const auto state = panelBanks();
    SectionPatch panel(&engine);
    whenRunning(
        [](KDialogWindow& w)
        {
            EXPECT_EQ(w.getName(), "Storing Patches");
            auto* d = dynamic_cast<StoreAs*>(w.getContentComponent());
            ASSERT_NE(d, nullptr);
            d->getBankTable().setCurrent(1, 0, true);
            // Row 3 of column 1 is patch 1 * 8 + 3 = 11, the number expected in the store call
            // below.
            d->getPatchTable().setCurrent(3, 1, true);
            d->getStoreButton().triggerClick();
        });
    engine.clear();
    panel.getButton(SectionPatch::btnStoreAs).triggerClick();
    kpmtest::runUntil([&] { return engine.countOf(50) > 0; });
    ASSERT_EQ(engine.countOf(50), 1);
    EXPECT_EQ(engine.callsOf(50)[0].a, 1) << "Alpha, the engine's bank 1";
    EXPECT_EQ(engine.callsOf(50)[0].b, 11);
    EXPECT_EQ(engine.countOf(3), 1);

    // Closed without the store button: nothing stored.
    whenRunning([](KDialogWindow& w) { w.closeButtonPressed(); });
    engine.clear();
    panel.getButton(SectionPatch::btnStoreAs).triggerClick();
    // No window is running before the click is handled either, so an empty list alone would end
    // the wait at once. The call to 40 shows that the click has been worked on.
    kpmtest::runUntil([&] { return KDialogWindow::running().isEmpty() && engine.countOf(40) > 0; }, 2000);
    // Runs messages a little longer, so that a store arriving late would still be counted.
    kpmtest::runUntil([] { return false; }, 200);
    EXPECT_EQ(engine.countOf(50), 0);
}

TEST_F(BankFolder, StoreAsFromThePanelKeepsTheNamesOfTheLastBankThatLoaded)
{
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    const auto state = panelBanks();
    SectionPatch panel(&engine);
    const auto alpha = folder.findChildFiles(juce::File::findFiles, false, "Alpha.*");
    ASSERT_EQ(alpha.size(), 1);
    struct Step
    {
        const char* what;
        int bank;
        const char* shown;
    };
    // The order matters: a good bank first, then two that fail in different ways and must both
    // leave its names standing, then a good one to show that the table still follows.
    const Step steps[] = {{"a bank that loads", 0, "Charlie0"},
                          {"a bank file that is no bank", 1, "Charlie0"},
                          {"a bank the folder lacks", 3, "Charlie0"},
                          {"the next bank that loads", 2, "Bravo0"}};
    // Shows that the steps were really carried out. If the window never came, the checks inside
    // the action would be skipped without a failure.
    bool ran = false;
    whenRunning(
        [&](KDialogWindow& w)
        {
            auto* d = dynamic_cast<StoreAs*>(w.getContentComponent());
            ASSERT_NE(d, nullptr);
            // Spoilt after the dialog read the folder, before the user picks it.
            ASSERT_TRUE(alpha[0].replaceWithText("not a bank"));
            for (const auto& step : steps)
            {
                d->getBankTable().setCurrent(step.bank, 0, true);
                EXPECT_EQ(d->getPatchTable().getTextAt(0, 0), step.shown) << step.what;
            }
            ran = true;
            w.closeButtonPressed();
        });
    panel.getButton(SectionPatch::btnStoreAs).triggerClick();
    kpmtest::runUntil([&] { return ran && KDialogWindow::running().isEmpty(); }, 2000);
    EXPECT_TRUE(ran);
    EXPECT_EQ(engine.countOf(50), 0);
}

TEST_F(PanelBoxes, APanelGoneDuringItsQuestionsDoesNothingMore)
{
    ScriptedBanks state(engine);
    auto panel = std::make_unique<SectionPatch>(&engine);
    // The store-as run: the editor closes while the dialog is up and its
    // store button was already pressed.
    whenRunning(
        [&panel](KDialogWindow& w)
        {
            // The click is only posted here, so it is still pending when the panel is destroyed
            // right after it, with the dialog's modal run not yet finished.
            if (auto* d = dynamic_cast<StoreAs*>(w.getContentComponent()))
                d->getStoreButton().triggerClick();
            panel.reset();
        });
    engine.clear();
    auto* storeAs = &panel->getButton(SectionPatch::btnStoreAs);
    storeAs->triggerClick();
    // Waits for both: the panel gone and the modal run ended. Only then can a store that outlived
    // the panel show up in the messages that follow.
    ASSERT_TRUE(kpmtest::runUntil([&] { return panel == nullptr && KDialogWindow::running().isEmpty(); }));
    kpmtest::runUntil([] { return false; }, 100);
    EXPECT_EQ(engine.countOf(50), 0);

    // The question box: the answer of a gone panel is "no".
    panel = std::make_unique<SectionPatch>(&engine);
    // Makes the new-bank button ask first. The box is never answered; the panel goes away under
    // it, and 58 must not be called.
    state.edited = true;
    whenRunning([&panel](KDialogWindow&) { panel.reset(); });
    engine.clear();
    panel->getButton(SectionPatch::btnBankNew).triggerClick();
    ASSERT_TRUE(kpmtest::runUntil([&] { return panel == nullptr && KDialogWindow::running().isEmpty(); }));
    kpmtest::runUntil([] { return false; }, 100);
    EXPECT_EQ(engine.countOf(58), 0);
}
