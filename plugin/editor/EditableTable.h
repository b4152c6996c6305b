#pragma once

// A grid of named cells with a current cell, renaming in place and dragging
// a cell onto another. The table decides nothing: its owner is asked before
// and told after every change. The cells are painted by the table; only the
// cell being renamed is a component of its own on the screen.
#include "KCursors.h"
#include "KPMDragAndDrop.h"
#include "ScrollBarEx.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ModalEditLabel;

class ModalEditLabelListener
{
public:
    virtual ~ModalEditLabelListener() = default;
    // May the label keep the edited text?
    virtual bool modalLabelTextWillChange(ModalEditLabel* label, juce::String& newText) = 0;
    virtual void modalLabelEndEditing(ModalEditLabel* label) = 0;
    virtual void modalLabelEnterPressed(ModalEditLabel*) {}
};

// A cell: a label whose edit runs in a temporary window of its own at the
// cell's place on the screen, so that it is not clipped by the table.
class ModalEditLabel : public juce::Label, private juce::Timer
{
public:
    // The characters a name may hold (bank and patch files store them).
    static constexpr const char* allowedCharacters =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ !#$%&'()+,-.;=@[]^_`{}~";
    static constexpr int maxLength = 24;

    ModalEditLabel(const juce::String& name, const juce::String& text, int column, int row);
    ~ModalEditLabel() override;

    // Starts the editor (what a double click on the cell does).
    void startEditing();
    // Ends a running edit, dropping what was typed.
    void cancelEditing();
    bool isEditing() const { return editing; }

    void setSelected(bool s) { selected = s; }
    bool isSelected() const { return selected; }
    void setPrefix(const juce::String& p) { prefix = p; }
    const juce::String& getPrefix() const { return prefix; }
    void setCellColours(juce::Colour editBack, juce::Colour editText, juce::Colour selBack, juce::Colour selText);
    void setModalListener(ModalEditLabelListener* l) { listener = l; }
    int getColumn() const { return column; }
    int getRow() const { return row; }

    // Draws the cell (prefix and text) at its size.
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    void textEditorReturnKeyPressed(juce::TextEditor& ed) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& ed) override;
    void textEditorFocusLost(juce::TextEditor& ed) override;

    // How long the temporary window may take to get the keyboard before the
    // edit moves back into the table.
    static constexpr int focusWaitMs = 400;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    void endEditing(bool enterPressed);
    void moveBackToParent();
    // Waits for the temporary window to take the keyboard; an embedding
    // that keeps it (some hosts) makes the edit go on in place.
    void timerCallback() override;

    bool selected = false;
    bool editing = false;
    juce::Component::SafePointer<juce::Component> parentBeforeEditing;
    juce::Rectangle<int> boundsBeforeEditing;
    juce::String textBeforeEditing;
    juce::String prefix;
    juce::Colour editBackground{juce::Colours::black};
    juce::Colour editText{255, 155, 0};
    juce::Colour selectedBackground{255, 155, 0};
    juce::Colour selectedText{juce::Colours::black};
    const int column, row;
    ModalEditLabelListener* listener = nullptr;
    int focusWaited = 0;
};

class EditableTable;

class EditableTableListener
{
public:
    virtual ~EditableTableListener() = default;
    // May the current cell move to this cell?
    virtual bool tableCellWillChange(EditableTable*, int /*column*/, int /*row*/) { return true; }
    virtual void tableCellChanged(EditableTable* table, int column, int row) = 0;
    // May this cell take the edited text?
    virtual bool tableCellWillChange(EditableTable* table, juce::String& newText, int column, int row) = 0;
    virtual void tableCellDropped(EditableTable* table, int toColumn, int toRow, int fromColumn, int fromRow) = 0;
};

class EditableTable : public juce::Component,
                      public juce::ScrollBar::Listener,
                      public ModalEditLabelListener,
                      public juce::DragAndDropTarget,
                      public juce::Timer
{
public:
    EditableTable();
    ~EditableTable() override;

    // Written by the owner, then calculate().
    int rows = 0;
    int columns = 0;
    bool vScrollShown = false;
    bool hScrollShown = false;
    bool editable = true;
    bool draggable = true;
    bool numbered = true;
    juce::Colour gridColour{255, 155, 0};
    juce::Colour editBackground{juce::Colours::black};
    juce::Colour editText{255, 155, 0};
    juce::Colour selectedBackground{255, 155, 0};
    juce::Colour selectedText{juce::Colours::black};
    EditableTableListener* listener = nullptr;

    // column -1: every column; an index outside the grid changes nothing.
    void setColWidth(int width, int column);
    void setRowHeight(int height, int row);
    // Rebuilds the cells (their texts are lost) and the scroll bars.
    void calculate();
    // The whole set-up at once: bounds, grid, one height for every row and
    // one width for every column, the scroll bars, then calculate().
    void setGrid(const juce::Rectangle<int>& bounds, int rowCount, int columnCount, int rowHeight, int colWidth,
                 bool vScroll, bool hScroll);

    // Row first; outside the grid ignored (empty text).
    void setTextAt(int row, int column, const juce::String& text);
    // Text i into row i % rows of column i / rows, down each column first;
    // the cells past the texts (all of them without texts) are emptied.
    void setTextsDownColumns(const juce::StringArray* texts);
    juce::String getTextAt(int row, int column) const;
    void setCurrent(int row, int column, bool notify);
    int getCurrentRow() const { return currentRow; }
    int getCurrentColumn() const { return currentColumn; }
    void scrollToFit();
    void ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type);

    // The cell's rectangle in table coordinates ((total width, total height,
    // 0, 0) outside the grid).
    juce::Rectangle<int> cellRect(int column, int row) const;
    ModalEditLabel* cellAt(int row, int column) const;
    ModalEditLabel* getCellBeingEdited() const { return cellBeingEdited; }
    juce::ScrollBar& getVerticalBar() { return vBar; }
    juce::ScrollBar& getHorizontalBar() { return hBar; }
    int getColWidth(int column) const;
    int getRowHeight(int row) const;
    int getViewWidth() const { return viewWidth; }
    int getViewHeight() const { return viewHeight; }

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
    bool modalLabelTextWillChange(ModalEditLabel* label, juce::String& newText) override;
    void modalLabelEndEditing(ModalEditLabel* label) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    void timerCallback() override;

    // What a drop at (x, y) in table coordinates does (also used by tests).
    void dropAt(juce::Component* source, const juce::String& description, int x, int y);

private:
    // Row and column of a point, the counts when past the grid.
    void pointToCell(int x, int y, int& column, int& row) const;
    bool cellUnder(juce::Point<int> p, int& column, int& row) const;
    bool inGrid(int row, int column) const { return row >= 0 && row < rows && column >= 0 && column < columns; }
    int hStart() const { return hScrollShown ? (int)hBar.getCurrentRangeStart() : 0; }
    int vStart() const { return vScrollShown ? (int)vBar.getCurrentRangeStart() : 0; }
    void deleteCells();

    bool cursorForced = false;
    std::vector<std::vector<std::unique_ptr<ModalEditLabel>>> cells;
    ScrollBarEx vBar{true, true};
    ScrollBarEx hBar{false, true};
    std::vector<int> colWidths;
    std::vector<int> rowHeights;
    std::unique_ptr<juce::Image> offscreen;
    int totalWidth = 0, totalHeight = 0;
    int viewWidth = 0, viewHeight = 0;
    int currentColumn = 0, currentRow = 0;
    ModalEditLabel* cellBeingEdited = nullptr;
    bool dragging = false;
    bool dragArmed = false;
    int lastMouseX = 0, lastMouseY = 0;
    std::unique_ptr<DnDCompTable> dragComponent;
};
