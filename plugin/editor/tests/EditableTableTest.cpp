// The editable table: numbering, current cell, renaming through the
// temporary window with real keys, and dragging a cell onto another.
#include "EditableTable.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

namespace
{
// Records what the table asks and tells; answers from its flags.
struct RecordingListener : EditableTableListener
{
    // The log has the column first, as the listener's arguments do, while cellAt, setTextAt and
    // setCurrent take the row first; "will(0,3)" is row 3 of column 0.
    bool tableCellWillChange(EditableTable*, int column, int row) override
    {
        log.push_back("will(" + std::to_string(column) + "," + std::to_string(row) + ")");
        return allowMove;
    }
    void tableCellChanged(EditableTable*, int column, int row) override
    {
        log.push_back("changed(" + std::to_string(column) + "," + std::to_string(row) + ")");
    }
    // Shares its name with the question about moving and differs only in the text argument; this
    // one is asked before a new name is stored.
    bool tableCellWillChange(EditableTable*, juce::String& text, int column, int row) override
    {
        log.push_back("rename(" + std::to_string(column) + "," + std::to_string(row) + "," + text.toStdString() + ")");
        return allowRename;
    }
    // The target comes before the source, so "dropped(0,2,0,5)" means row 5 dropped onto row 2.
    void tableCellDropped(EditableTable*, int toColumn, int toRow, int fromColumn, int fromRow) override
    {
        log.push_back("dropped(" + std::to_string(toColumn) + "," + std::to_string(toRow) + "," +
                      std::to_string(fromColumn) + "," + std::to_string(fromRow) + ")");
    }
    std::vector<std::string> log;
    bool allowMove = true;
    bool allowRename = true;
};

// A window that lets its table drag cells.
struct Host : juce::Component, juce::DragAndDropContainer
{
};

// Sets the sizes first and then lets calculate() build the cells. At most two columns are visible,
// so 122 wide columns give a 244 pixel view, plus 16 for a vertical bar. It also puts the table at
// 0, 0, so a caller that wants it elsewhere must move it afterwards.
void setUpGrid(EditableTable& t, int rows, int columns, int width, int height, bool vBar, bool hBar)
{
    t.rows = rows;
    t.columns = columns;
    t.vScrollShown = vBar;
    t.hScrollShown = hBar;
    // Index -1 applies the size to all columns, or below to all rows.
    t.setColWidth(width, -1);
    t.setRowHeight(16, -1);
    t.setBounds(0, 0, width * juce::jmin(columns, 2) + (vBar ? 16 : 0), height);
    t.calculate();
}

juce::Point<int> centreOf(EditableTable& t, int column, int row) { return t.cellRect(column, row).getCentre(); }
} // namespace

TEST(EditableTable, NumbersRunDownTheColumnsAndOutsideIsIgnored)
{
    EditableTable t;
    setUpGrid(t, 8, 16, 122, 147, false, true);
    struct Case
    {
        int row, column;
        const char* prefix;
    };
    // With 8 rows the number is column * 8 + row: row 7 of column 15 gives 15 * 8 + 7 = 127.
    for (const auto& c : {Case{0, 0, "000: "}, Case{7, 0, "007: "}, Case{0, 1, "008: "}, Case{7, 15, "127: "}})
    {
        SCOPED_TRACE(c.prefix);
        ASSERT_NE(t.cellAt(c.row, c.column), nullptr);
        EXPECT_EQ(t.cellAt(c.row, c.column)->getPrefix(), c.prefix);
    }
    t.setTextAt(3, 2, "Lead");
    EXPECT_EQ(t.getTextAt(3, 2), "Lead");
    // Row 8 and column 16 are each one past the end; writing there is ignored, and reading gives
    // an empty text.
    t.setTextAt(8, 0, "x");
    t.setTextAt(0, 16, "x");
    EXPECT_EQ(t.getTextAt(8, 0), "");
    EXPECT_EQ(t.getTextAt(-1, 0), "");

    // A width or height for an index outside the lists changes nothing.
    t.setColWidth(50, 16);
    t.setColWidth(50, -2);
    t.setRowHeight(50, 8);
    t.calculate();
    EXPECT_EQ(t.getColWidth(15), 122);
    EXPECT_EQ(t.getColWidth(16), 0);
    EXPECT_EQ(t.getRowHeight(7), 16);
    EXPECT_EQ(t.cellRect(1, 0), juce::Rectangle<int>(122, 0, 122, 16));
    // A cell outside the grid gets an empty rectangle at the grid's bottom right corner, here
    // 1952, 128.
    EXPECT_EQ(t.cellRect(16, 0), juce::Rectangle<int>(16 * 122, 8 * 16, 0, 0));
    EXPECT_EQ(t.getTextAt(3, 2), "") << "a rebuild drops the texts";

    EditableTable plain;
    plain.numbered = false;
    setUpGrid(plain, 2, 1, 100, 40, false, false);
    EXPECT_EQ(plain.cellAt(0, 0)->getPrefix(), "");
}

TEST(EditableTable, SetCurrentAndScrollToFit)
{
    EditableTable t;
    RecordingListener l;
    t.listener = &l;
    setUpGrid(t, 8, 16, 122, 147, false, true);
    // The last argument decides whether the listener hears of the change; without it the selection
    // still moves.
    t.setCurrent(5, 4, false);
    EXPECT_TRUE(l.log.empty());
    EXPECT_TRUE(t.cellAt(5, 4)->isSelected());
    EXPECT_FALSE(t.cellAt(0, 0)->isSelected());
    t.setCurrent(5, 4, true);
    EXPECT_TRUE(l.log.empty()) << "the current cell again tells nobody";
    t.setCurrent(2, 1, true);
    // Moving from code only reports the change; the listener is not asked for permission, as it is
    // for a click.
    EXPECT_EQ(l.log, (std::vector<std::string>{"changed(1,2)"}));
    t.setCurrent(9, 1, true);
    EXPECT_EQ(t.getCurrentRow(), 2) << "outside the grid ignored";

    t.setCurrent(0, 15, false);
    t.scrollToFit();
    // Column 15 lies to the right of the view, so its right edge at 1952 is lined up with the
    // view's: 1952 - 244 = 1708.
    EXPECT_EQ((int)t.getHorizontalBar().getCurrentRangeStart(), 16 * 122 - 244);
    t.setCurrent(0, 3, false);
    t.scrollToFit();
    // Coming back from the right, column 3 is lined up by its left edge instead, at 366.
    EXPECT_EQ((int)t.getHorizontalBar().getCurrentRangeStart(), 3 * 122);
}

TEST(EditableTable, WheelMovesOneStep)
{
    EditableTable list;
    setUpGrid(list, 20, 1, 228, 107, true, false);
    // 20 rows of 16 make 320 pixels in a view 107 high, so there is room to scroll both ways from
    // 64.
    list.getVerticalBar().setCurrentRangeStart(64);
    juce::MouseWheelDetails wheel{};
    const juce::Point<float> at(5.0f, 5.0f);
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list,
                             juce::Time(), at, juce::Time(), 1, false);
    wheel.deltaY = -1.0f;
    list.mouseWheelMove(e, wheel);
    // One step is one row of 16 pixels, whatever the size of the wheel's delta: 64 becomes 80 and
    // then 64 again.
    EXPECT_EQ((int)list.getVerticalBar().getCurrentRangeStart(), 80) << "down";
    wheel.deltaY = 0.0f;
    wheel.deltaX = 1.0f;
    list.mouseWheelMove(e, wheel);
    EXPECT_EQ((int)list.getVerticalBar().getCurrentRangeStart(), 64) << "a horizontal wheel scrolls up";
}

// Puts the table in a real desktop window, since clicks, drags and keys are sent through the
// display.
class TableOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!kpmtest::haveDisplay())
            GTEST_SKIP() << "no display";
        host.setSize(300, 200);
        table.listener = &listener;
        host.addAndMakeVisible(table);
        setUpGrid(table, 8, 16, 122, 147, false, true);
        // Has to follow setUpGrid, which resets the position to 0, 0.
        table.setTopLeftPosition(10, 10);
        other.setBounds(10, 170, 100, 20);
        host.addAndMakeVisible(other);
        ASSERT_TRUE(kpmtest::showOnDesktop(host));
    }
    void TearDown() override
    {
        host.removeFromDesktop();
        // Takes the pointer off the window's place, so that it does not hover over whatever the
        // next test shows there.
        kpmtest::movePointerTo(1200, 1000);
    }
    Host host;
    EditableTable table;
    juce::Component other;
    RecordingListener listener;
};

TEST_F(TableOnScreen, ClicksAskBeforeMovingAndTheCurrentCellCallsNobody)
{
    kpmtest::clickAt(table, centreOf(table, 0, 3));
    EXPECT_EQ(listener.log, (std::vector<std::string>{"will(0,3)", "changed(0,3)"}));
    listener.log.clear();
    kpmtest::clickAt(table, centreOf(table, 0, 3));
    EXPECT_TRUE(listener.log.empty());
    // From here the listener refuses each move: the question is still logged, but no change
    // follows and row 3 stays current.
    listener.allowMove = false;
    kpmtest::clickAt(table, centreOf(table, 1, 1));
    EXPECT_EQ(listener.log, (std::vector<std::string>{"will(1,1)"}));
    EXPECT_EQ(table.getCurrentRow(), 3);
    EXPECT_TRUE(table.cellAt(3, 0)->isSelected());
    EXPECT_FALSE(table.cellAt(1, 1)->isSelected());
    // A refused press arms nothing: dragging from it drops nothing.
    kpmtest::dragFrom(table, centreOf(table, 1, 1), {0, -30});
    // The log was not cleared in between: the first entry is from the click, the second from the
    // press that began the drag.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"will(1,1)", "will(1,1)"}));
}

TEST_F(TableOnScreen, RenameInATemporaryWindowWithRealKeys)
{
    table.setTextAt(2, 0, "Clean");
    kpmtest::clickAt(table, centreOf(table, 0, 2));
    listener.log.clear();
    // Taken before the edit starts, as the place where the temporary window has to appear.
    const auto screenRect = table.localAreaToGlobal(table.cellRect(0, 2));
    // The 2 makes this a double click, which starts the edit.
    kpmtest::clickAt(table, centreOf(table, 0, 2), false, 2);
    auto* cell = table.getCellBeingEdited();
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isOnDesktop());
    EXPECT_EQ(cell->getScreenBounds(), screenRect);
    // Real keys go to whatever has the focus, so typing has to wait until the editor exists and
    // has it.
    ASSERT_TRUE(kpmtest::runUntil(
        [&]
        { return cell->getCurrentTextEditor() != nullptr && cell->getCurrentTextEditor()->hasKeyboardFocus(false); }));
    for (auto key : {XK_a, XK_b, XK_slash})
        kpmtest::pressKey(key);
    // Shift and semicolon type a colon on a US keyboard layout.
    kpmtest::pressShiftedKey(XK_semicolon);
    kpmtest::pressKey(XK_c);
    ASSERT_NE(cell->getCurrentTextEditor(), nullptr);
    EXPECT_EQ(cell->getCurrentTextEditor()->getText(), "abc") << "slash and colon are not name characters";
    kpmtest::pressKey(XK_Return);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"rename(0,2,abc)"}));
    // The typed letters replaced "Clean" instead of being added to it, so the edit starts with the
    // old text selected.
    EXPECT_EQ(table.getTextAt(2, 0), "abc");
    EXPECT_EQ(table.getCellBeingEdited(), nullptr);
    EXPECT_FALSE(cell->isOnDesktop());
    EXPECT_EQ(cell->getParentComponent(), nullptr) << "the cell is painted by the table again";

    // Escape keeps the old text and asks nobody; a refusal restores it.
    listener.log.clear();
    kpmtest::clickAt(table, centreOf(table, 0, 2), false, 2);
    ASSERT_TRUE(kpmtest::runUntil(
        [&]
        { return cell->getCurrentTextEditor() != nullptr && cell->getCurrentTextEditor()->hasKeyboardFocus(false); }));
    kpmtest::pressKey(XK_x);
    kpmtest::pressKey(XK_Escape);
    EXPECT_TRUE(listener.log.empty());
    EXPECT_EQ(table.getTextAt(2, 0), "abc");

    // The new name is still offered to the listener, but its refusal brings the old text back.
    listener.allowRename = false;
    kpmtest::clickAt(table, centreOf(table, 0, 2), false, 2);
    ASSERT_TRUE(kpmtest::runUntil(
        [&]
        { return cell->getCurrentTextEditor() != nullptr && cell->getCurrentTextEditor()->hasKeyboardFocus(false); }));
    kpmtest::pressKey(XK_x);
    kpmtest::pressKey(XK_Return);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"rename(0,2,x)"}));
    EXPECT_EQ(table.getTextAt(2, 0), "abc");
}

TEST_F(TableOnScreen, TwentyFifthCharacterAndRebuildDuringAnEdit)
{
    kpmtest::clickAt(table, centreOf(table, 0, 0), false, 2);
    auto* cell = table.getCellBeingEdited();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(kpmtest::runUntil(
        [&]
        { return cell->getCurrentTextEditor() != nullptr && cell->getCurrentTextEditor()->hasKeyboardFocus(false); }));
    // One key more than the 24 characters a name may have; the last one is dropped without ending
    // the edit.
    for (int i = 0; i < 25; ++i)
        kpmtest::pressKey(XK_z);
    ASSERT_NE(cell->getCurrentTextEditor(), nullptr) << "the edit ended while typing";
    EXPECT_EQ(cell->getCurrentTextEditor()->getText(), juce::String::repeatedString("z", 24));

    // Another instance's refresh rebuilds the grid under the edit.
    table.calculate();
    EXPECT_EQ(table.getCellBeingEdited(), nullptr);
    EXPECT_EQ(listener.log, (std::vector<std::string>{})) << "the edit was dropped, not stored";
    // The condition never holds, so this simply runs messages for 100 ms, giving a late close or a
    // late answer time to happen before the checks.
    kpmtest::runUntil([] { return false; }, 100);
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        EXPECT_EQ(dynamic_cast<ModalEditLabel*>(juce::Desktop::getInstance().getComponent(i)), nullptr);
}

TEST_F(TableOnScreen, NotEditableNoWindow)
{
    table.editable = false;
    kpmtest::clickAt(table, centreOf(table, 0, 0), false, 2);
    EXPECT_EQ(table.getCellBeingEdited(), nullptr);
}

TEST_F(TableOnScreen, DragOntoAnotherCell)
{
    // Row 5 onto row 2 of the first column.
    kpmtest::clickAt(table, centreOf(table, 0, 5));
    listener.log.clear();
    // The drag takes an offset, not an end point: from row 5 to row 2 it is three rows up, 48
    // pixels.
    kpmtest::dragFrom(table, centreOf(table, 0, 5), centreOf(table, 0, 2) - centreOf(table, 0, 5));
    EXPECT_EQ(listener.log, (std::vector<std::string>{"dropped(0,2,0,5)"}));
    EXPECT_EQ(table.getCurrentRow(), 5) << "the owner moves the texts and the current cell";

    listener.log.clear();
    // The cell is 122 by 16, so 30 right and 2 down from its centre is still inside it.
    kpmtest::dragFrom(table, centreOf(table, 0, 5), {30, 2});
    EXPECT_TRUE(listener.log.empty()) << "onto itself";

    // A drop below the last row, still in the view, lands on the last row;
    // only the table's own drag is taken.
    EditableTable shortList;
    RecordingListener shortLog;
    shortList.listener = &shortLog;
    host.addAndMakeVisible(shortList);
    setUpGrid(shortList, 3, 1, 200, 107, false, false);
    shortList.setTopLeftPosition(10, 10);
    shortList.toFront(false);
    kpmtest::clickAt(shortList, centreOf(shortList, 0, 0));
    shortLog.log.clear();
    // The drag starts at y 8 and ends at 88, below the three rows, which end at 48, but inside the
    // 107 pixel view; the target becomes row 2.
    kpmtest::dragFrom(shortList, centreOf(shortList, 0, 0), {0, 80});
    EXPECT_EQ(shortLog.log, (std::vector<std::string>{"dropped(0,2,0,0)"}));

    // A drag component that belongs to the other table, though it carries the same kind of
    // description.
    DnDCompTable foreign(&table);
    using SD = juce::DragAndDropTarget::SourceDetails;
    EXPECT_FALSE(shortList.isInterestedInDragSource(SD(KPMDnD::table, &foreign, {})));
    // Calls the drop directly, past the interest check, at a point over row 2; the log staying at
    // one entry shows that dropAt checks the source itself.
    shortList.dropAt(&foreign, KPMDnD::table, 5, 40);
    EXPECT_EQ(shortLog.log.size(), 1u);
    // shortList is a local while the host belongs to the fixture, so it is taken out before it
    // goes.
    host.removeChildComponent(&shortList);
}
