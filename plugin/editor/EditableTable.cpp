/*
 * Shows a scrollable grid of text cells that can be selected, renamed and dragged onto each other.
 * The cells are labels owned by the table but normally not its children: paint draws each into an
 * offscreen image and copies it to its place, and the table finds the cell under the mouse by
 * arithmetic. Only for a rename does a label become a child, and it then usually moves into a
 * desktop window of its own until the edit ends. The listener is asked before a change and told
 * afterwards; the table itself never moves texts between cells.
 */
#include "EditableTable.h"

#include "LayoutArea.h"

namespace
{
constexpr int barThickness = 16;
constexpr int scrollStep = 16;
constexpr int autoScrollMs = 64;
} // namespace

// ---------------------------------------------------------------- ModalEditLabel

ModalEditLabel::ModalEditLabel(const juce::String& name, const juce::String& text, int col, int r)
    : juce::Label(name, text)
    , column(col)
    , row(r)
{
}

ModalEditLabel::~ModalEditLabel() { stopTimer(); }

void ModalEditLabel::setCellColours(juce::Colour editBack, juce::Colour editTextColour, juce::Colour selBack,
                                    juce::Colour selText)
{
    // The editing colours also serve paint for a cell that is not selected.
    editBackground = editBack;
    editText = editTextColour;
    selectedBackground = selBack;
    selectedText = selText;
}

// Runs each time the label opens an editor, so the limits on length and characters also apply to
// the second editor that timerCallback may open.
juce::TextEditor* ModalEditLabel::createEditorComponent()
{
    auto* ed = juce::Label::createEditorComponent();
    ed->setPopupMenuEnabled(false);
    ed->setInputRestrictions(maxLength, allowedCharacters);
    return ed;
}

// Opens the editor in a temporary desktop window laid exactly over the cell. The guard keeps a
// second call from overwriting the text and the parent remembered for the way back.
void ModalEditLabel::startEditing()
{
    if (editing)
        return;
    setColour(juce::TextEditor::backgroundColourId, editBackground);
    setColour(juce::TextEditor::textColourId, editText);
    // Text and background colours are swapped for the highlight, so marked text appears inverted.
    setColour(juce::TextEditor::highlightColourId, editText);
    setColour(juce::CaretComponent::caretColourId, editText);
    setColour(juce::TextEditor::highlightedTextColourId, editBackground);
    setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editing = true;
    textBeforeEditing = getText();
    if (!isOnDesktop())
    {
        // Moved before the editor exists: taking a focused editor out of its
        // parent would end the edit at once.
        parentBeforeEditing = getParentComponent();
        boundsBeforeEditing = getBounds();
        // Must be read while the label still has its parent, since its screen position is worked
        // out through it.
        const auto onScreen = getScreenBounds();
        if (auto* p = getParentComponent())
            p->removeChildComponent(this);
        setBounds(onScreen);
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
        toFront(true);
    }
    showEditor();
    if (auto* ed = getCurrentTextEditor())
        ed->grabKeyboardFocus();
    focusWaited = 0;
    // The window may not have the keyboard yet, so timerCallback checks every 20 ms whether it has
    // arrived.
    if (isOnDesktop())
        startTimer(20);
    repaint();
}

// Waits for the temporary window to get the keyboard. Once it has, the editor takes the focus and
// the timer ends; when focusWaitMs has passed without it, the edit goes on inside the table.
void ModalEditLabel::timerCallback()
{
    auto* ed = getCurrentTextEditor();
    if (!editing || ed == nullptr || !isOnDesktop())
    {
        stopTimer();
        return;
    }
    auto* peer = getPeer();
    if (peer != nullptr && peer->isFocused())
    {
        stopTimer();
        if (!ed->hasKeyboardFocus(false))
            ed->grabKeyboardFocus();
        return;
    }
    // Counts in timer intervals, so the wait is 20 ms after the first call, 40 after the second
    // and so on.
    focusWaited += getTimerInterval();
    if (focusWaited < focusWaitMs)
    {
        if (peer != nullptr)
            peer->grabFocus();
        return;
    }
    // The window never got the keyboard: edit inside the table, at the same
    // place and in the same colours.
    stopTimer();
    auto* parent = parentBeforeEditing.getComponent();
    // With the parent gone there is nowhere to return to, and the edit stays in its window.
    if (parent == nullptr)
        return;
    // Hiding the editor discards its content, so what has been typed so far is saved for the new
    // one.
    const auto keep = ed->getText();
    // Not endEditing: the same edit continues, the listener must not hear of an end, and
    // textBeforeEditing has to keep the original text.
    hideEditor(true);
    removeFromDesktop();
    setBounds(boundsBeforeEditing);
    parent->addAndMakeVisible(this);
    showEditor();
    if (auto* again = getCurrentTextEditor())
    {
        again->setText(keep, false);
        again->grabKeyboardFocus();
    }
}

// Takes the same path as the Escape key, so the old text returns and the listener still gets its
// end message. Does nothing when no edit is running.
void ModalEditLabel::cancelEditing()
{
    if (!editing)
        return;
    if (auto* ed = getCurrentTextEditor())
        textEditorEscapeKeyPressed(*ed);
    else
        endEditing(false);
}

void ModalEditLabel::textEditorReturnKeyPressed(juce::TextEditor& ed)
{
    // The base handler can run callbacks that delete this label, so it is watched before any
    // member is touched again.
    juce::Component::SafePointer<ModalEditLabel> self(this);
    juce::Label::textEditorReturnKeyPressed(ed);
    if (self != nullptr)
        endEditing(true);
}

void ModalEditLabel::textEditorEscapeKeyPressed(juce::TextEditor& ed)
{
    juce::Component::SafePointer<ModalEditLabel> self(this);
    // The base handler drops the typed text, so endEditing finds the text unchanged and does not
    // ask the listener about it.
    juce::Label::textEditorEscapeKeyPressed(ed);
    if (self != nullptr)
        endEditing(false);
}

void ModalEditLabel::textEditorFocusLost(juce::TextEditor& ed)
{
    // Loss of focus discards the edit (clicking elsewhere cancels a rename).
    if (getCurrentTextEditor() == &ed && !hasKeyboardFocus(true))
        textEditorEscapeKeyPressed(ed);
}

// Undoes the move made by startEditing. A label on the desktop returns to its parent, or is merely
// hidden if the parent no longer exists. A label that is already back inside the table only
// forgets the parent.
void ModalEditLabel::moveBackToParent()
{
    auto* parent = parentBeforeEditing.getComponent();
    if (isOnDesktop() && parent != nullptr)
    {
        removeFromDesktop();
        setBounds(boundsBeforeEditing);
        parent->addAndMakeVisible(this);
        moveKeyboardFocusToSibling(true);
    }
    else if (isOnDesktop())
    {
        removeFromDesktop();
        setVisible(false);
    }
    parentBeforeEditing = nullptr;
}

// Finishes an edit after Return or Escape: closes the window, lets the listener refuse a changed
// text, then reports the end.
void ModalEditLabel::endEditing(bool enterPressed)
{
    if (!editing)
        return;
    stopTimer();
    // Cleared before the window closes, because closing can take away the focus and lead back
    // here; the nested call then returns at once.
    editing = false;
    moveBackToParent();
    juce::Component::SafePointer<ModalEditLabel> self(this);
    auto newText = getText();
    if (newText != textBeforeEditing && listener != nullptr)
    {
        // A refusal restores the text from before the edit, without a change message.
        if (!listener->modalLabelTextWillChange(this, newText))
            setText(textBeforeEditing, juce::dontSendNotification);
        if (self == nullptr)
            return;
    }
    repaint();
    // Sent for an unchanged text too, since the table takes the label out of its children on this
    // call.
    if (listener != nullptr)
        listener->modalLabelEndEditing(this);
    // The end message may have deleted the label, so self is tested before listener, which is a
    // member of it.
    if (enterPressed && self != nullptr && listener != nullptr)
        listener->modalLabelEnterPressed(this);
}

void ModalEditLabel::paint(juce::Graphics& g)
{
    // The open editor is a component of its own and draws itself.
    if (editing)
        return;
    g.fillAll(selected ? selectedBackground : editBackground);
    g.setColour(selected ? selectedText : editText);
    g.setFont(getFont());
    // The prefix is only drawn and never part of getText, so a cell's number cannot be edited
    // along with its name.
    g.drawText(prefix + getText(), 2, 0, getWidth() - 4, getHeight(), juce::Justification::centredLeft, true);
}

void ModalEditLabel::mouseDown(const juce::MouseEvent& e)
{
    juce::Label::mouseDown(e);
    // While the label is a child it covers the table, so the press is passed on in the table's
    // coordinates and still selects the cell.
    if (auto* p = getParentComponent())
        p->mouseDown(e.getEventRelativeTo(p));
}

void ModalEditLabel::mouseUp(const juce::MouseEvent& e)
{
    juce::Label::mouseUp(e);
    if (auto* p = getParentComponent())
        p->mouseUp(e.getEventRelativeTo(p));
}

void ModalEditLabel::mouseDoubleClick(const juce::MouseEvent& e)
{
    juce::Label::mouseDoubleClick(e);
    // Once this has moved the label to the desktop it has no parent, and the event below goes no
    // further.
    startEditing();
    if (auto* p = getParentComponent())
        p->mouseDoubleClick(e.getEventRelativeTo(p));
}

// ---------------------------------------------------------------- EditableTable

EditableTable::EditableTable()
{
    vBar.setSingleStepSize(scrollStep);
    hBar.setSingleStepSize(scrollStep);
}

EditableTable::~EditableTable()
{
    stopTimer();
    vBar.removeListener(this);
    hBar.removeListener(this);
    // Cancelling calls back into the table, so it has to happen while the cells and the table's
    // members still exist.
    if (cellBeingEdited != nullptr)
        cellBeingEdited->cancelEditing();
    dragComponent.reset();
    offscreen.reset();
    removeAllChildren();
    cells.clear();
}

void EditableTable::setColWidth(int width, int column)
{
    // Here -1 stands for all columns and resizes the list to the current column count, which must
    // be set beforehand. Other indices outside the list are ignored.
    if (column == -1)
        colWidths.assign((size_t)juce::jmax(0, columns), width);
    else if (column >= 0 && column < (int)colWidths.size())
        colWidths[(size_t)column] = width;
}

void EditableTable::setRowHeight(int height, int row)
{
    // Works as in setColWidth, with the row count.
    if (row == -1)
        rowHeights.assign((size_t)juce::jmax(0, rows), height);
    else if (row >= 0 && row < (int)rowHeights.size())
        rowHeights[(size_t)row] = height;
}

int EditableTable::getColWidth(int column) const
{
    return column >= 0 && column < (int)colWidths.size() ? colWidths[(size_t)column] : 0;
}

int EditableTable::getRowHeight(int row) const
{
    return row >= 0 && row < (int)rowHeights.size() ? rowHeights[(size_t)row] : 0;
}

void EditableTable::deleteCells()
{
    // A refresh during a rename (another instance changed the names) ends
    // the rename first: its label may be on the desktop.
    if (cellBeingEdited != nullptr)
        cellBeingEdited->cancelEditing();
    cellBeingEdited = nullptr;
    cells.clear();
}

// Rebuilds the grid from the row and column counts and the sizes. The new cells are empty, so the
// caller has to set the texts again, while the current position is kept and marked anew. The
// scroll bars are detached during the work so that they cannot call back into a half-built table.
void EditableTable::calculate()
{
    vBar.removeListener(this);
    hBar.removeListener(this);
    deleteCells();
    removeAllChildren();

    cells.resize((size_t)juce::jmax(0, rows));
    for (int r = 0; r < rows; ++r)
    {
        auto& line = cells[(size_t)r];
        for (int k = 0; k < columns; ++k)
        {
            auto cell = std::make_unique<ModalEditLabel>(juce::String::formatted("%d_%d", r, k), juce::String(), k, r);
            cell->setBounds(0, 0, getColWidth(k), getRowHeight(r));
            cell->setCellColours(editBackground, editText, selectedBackground, selectedText);
            // Neither a single nor a double click opens the label's own editor, as editing has to
            // begin with startEditing.
            cell->setEditable(false, false, true);
            cell->setModalListener(this);
            // Numbers run down the columns, in the order setTextsDownColumns fills them: with 10
            // rows, row 3 of column 2 gets 2 * 10 + 3 and shows "023: ".
            if (numbered)
                cell->setPrefix(juce::String::formatted("%03d: ", k * rows + r));
            line.push_back(std::move(cell));
        }
    }

    if (vScrollShown)
    {
        vBar.setBounds(getWidth() - barThickness, 0, barThickness, getHeight());
        addAndMakeVisible(vBar);
    }
    if (hScrollShown)
    {
        hBar.setBounds(0, getHeight() - barThickness, getWidth(), barThickness);
        addAndMakeVisible(hBar);
    }

    totalWidth = 0;
    for (int k = 0; k < columns; ++k)
        totalWidth += getColWidth(k);
    totalHeight = 0;
    for (int r = 0; r < rows; ++r)
        totalHeight += getRowHeight(r);
    // The view is the part not covered by the bars. Painting, scrolling and dropping all measure
    // against it.
    viewWidth = getWidth() - (vScrollShown ? vBar.getWidth() : 0);
    viewHeight = getHeight() - (hScrollShown ? hBar.getHeight() : 0);

    if (vScrollShown)
    {
        // The bars count in pixels: the limits are the whole content and the current range is the
        // visible part, so the start of the range is the scroll offset.
        vBar.setRangeLimits(0.0, (double)totalHeight, juce::dontSendNotification);
        vBar.setCurrentRange(vBar.getCurrentRangeStart(), (double)viewHeight, juce::dontSendNotification);
        vBar.setSingleStepSize(scrollStep);
    }
    if (hScrollShown)
    {
        hBar.setRangeLimits(0.0, (double)totalWidth, juce::dontSendNotification);
        hBar.setCurrentRange(hBar.getCurrentRangeStart(), (double)viewWidth, juce::dontSendNotification);
        hBar.setSingleStepSize(scrollStep);
    }

    // The listener is not told, because the current position has not changed.
    if (auto* cell = cellAt(currentRow, currentColumn))
        cell->setSelected(true);

    vBar.addListener(this);
    hBar.addListener(this);
    repaint();
}

ModalEditLabel* EditableTable::cellAt(int row, int column) const
{
    // Besides positions outside the grid this catches cells not built yet, when the counts are
    // already new but calculate has not run. Callers have to expect null.
    if (!inGrid(row, column) || (size_t)row >= cells.size() || (size_t)column >= cells[(size_t)row].size())
        return nullptr;
    return cells[(size_t)row][(size_t)column].get();
}

void EditableTable::setGrid(const juce::Rectangle<int>& bounds, int rowCount, int columnCount, int rowHeight,
                            int colWidth, bool vScroll, bool hScroll)
{
    setBounds(bounds);
    // The counts come before the sizes, which use them to fill their lists, and calculate comes
    // last because it needs both.
    rows = rowCount;
    columns = columnCount;
    vScrollShown = vScroll;
    hScrollShown = hScroll;
    setRowHeight(rowHeight, -1);
    setColWidth(colWidth, -1);
    calculate();
}

void EditableTable::setTextsDownColumns(const juce::StringArray* texts)
{
    // Item 6 with 4 rows lands in row 2 of column 1. Cells beyond the end of the list are emptied,
    // and with no rows the loop does not run, so nothing is divided by zero.
    for (int i = 0; i < rows * columns; ++i)
        setTextAt(i % rows, i / rows, texts != nullptr && i < texts->size() ? (*texts)[i] : juce::String());
}

void EditableTable::setTextAt(int row, int column, const juce::String& text)
{
    if (auto* cell = cellAt(row, column))
    {
        cell->setText(text, juce::dontSendNotification);
        repaint();
    }
}

juce::String EditableTable::getTextAt(int row, int column) const
{
    if (auto* cell = cellAt(row, column))
        return cell->getText();
    return {};
}

// Selects a cell from code, without asking the listener for leave as mouseDown does. A position
// outside the grid clears the marks and changes nothing else.
void EditableTable::setCurrent(int row, int column, bool notify)
{
    for (auto& line : cells)
        for (auto& cell : line)
            if (cell->getRow() != row || cell->getColumn() != column)
                cell->setSelected(false);
    auto* cell = cellAt(row, column);
    if (cell == nullptr || (row == currentRow && column == currentColumn && cell->isSelected()))
        return;
    if (row == currentRow && column == currentColumn)
    {
        // The current cell of a freshly built grid: marking it tells nobody.
        cell->setSelected(true);
        repaint();
        return;
    }
    currentRow = row;
    currentColumn = column;
    cell->setSelected(true);
    repaint();
    if (notify && listener != nullptr)
        listener->tableCellChanged(this, column, row);
}

// Gives the cell's place in the table's own coordinates, with the scroll offset taken off, so it
// can be negative. Outside the grid the rectangle is empty and contains no point.
juce::Rectangle<int> EditableTable::cellRect(int column, int row) const
{
    if (!inGrid(row, column))
        return {totalWidth, totalHeight, 0, 0};
    int x = 0, y = 0;
    for (int k = 0; k < column; ++k)
        x += getColWidth(k);
    for (int r = 0; r < row; ++r)
        y += getRowHeight(r);
    return {x - hStart(), y - vStart(), getColWidth(column), getRowHeight(row)};
}

// Converts a point of the view to a cell. Past the last row or column the result is the count
// itself, one more than the last index, which the caller has to limit.
void EditableTable::pointToCell(int x, int y, int& column, int& row) const
{
    x += hStart();
    y += vStart();
    row = rows;
    // The lower edge belongs to the next row: with rows 16 high, y = 16 is row 1.
    for (int r = 0, top = 0; r < rows; top += getRowHeight(r), ++r)
        if (y >= top && y < top + getRowHeight(r))
        {
            row = r;
            break;
        }
    column = columns;
    for (int k = 0, left = 0; k < columns; left += getColWidth(k), ++k)
        if (x >= left && x < left + getColWidth(k))
        {
            column = k;
            break;
        }
}

// Unlike pointToCell it reports a miss by returning false, and then leaves column and row
// untouched.
bool EditableTable::cellUnder(juce::Point<int> p, int& column, int& row) const
{
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k)
            if (cellRect(k, r).contains(p))
            {
                column = k;
                row = r;
                return true;
            }
    return false;
}

// Scrolls just far enough to show the whole current cell. In a view 100 high that starts at 0, a
// row at 96 with height 16 ends at 112, so the start moves to 12.
void EditableTable::scrollToFit()
{
    if (!inGrid(currentRow, currentColumn))
        return;
    vBar.removeListener(this);
    hBar.removeListener(this);
    if (hScrollShown)
    {
        int x = 0;
        for (int k = 0; k < currentColumn; ++k)
            x += getColWidth(k);
        const int w = getColWidth(currentColumn);
        const int s = (int)hBar.getCurrentRangeStart();
        if (s > x)
            hBar.setCurrentRangeStart(x, juce::dontSendNotification);
        if (x + w > s + viewWidth)
            hBar.setCurrentRangeStart(x + w - viewWidth, juce::dontSendNotification);
    }
    if (vScrollShown)
    {
        int y = 0;
        for (int r = 0; r < currentRow; ++r)
            y += getRowHeight(r);
        const int h = getRowHeight(currentRow);
        const int s = (int)vBar.getCurrentRangeStart();
        if (s > y)
            vBar.setCurrentRangeStart(y, juce::dontSendNotification);
        if (y + h > s + viewHeight)
            vBar.setCurrentRangeStart(y + h - viewHeight, juce::dontSendNotification);
    }
    vBar.addListener(this);
    hBar.addListener(this);
    repaint();
}

void EditableTable::ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type)
{
    forceCursorInLayout(*this, cursorForced, type);
}

// Draws only the cells that meet the visible part. Each is painted at the origin of the offscreen
// image, because a label draws from 0, 0, and is then copied to its scrolled place.
void EditableTable::paint(juce::Graphics& g)
{
    if (offscreen == nullptr)
        offscreen = std::make_unique<juce::Image>(juce::Image::RGB, juce::jmax(1, getWidth()),
                                                  juce::jmax(1, getHeight()), true);
    const int hs = hStart(), vs = vStart();
    const float dashes[] = {4.0f, 4.0f};
    int y = 0;
    for (int r = 0; r < rows; ++r)
    {
        if (y >= vs + viewHeight)
            break;
        const int h = getRowHeight(r);
        // Rows above the view only advance y, whereas the first row below it ends the loop.
        if (y + h < vs)
        {
            y += h;
            continue;
        }
        int x = 0;
        for (int k = 0; k < columns; ++k)
        {
            if (x >= hs + viewWidth)
                break;
            const int w = getColWidth(k);
            if (x + w < hs)
            {
                x += w;
                continue;
            }
            auto* cell = cellAt(r, k);
            offscreen->clear(offscreen->getBounds(), juce::Colours::transparentBlack);
            {
                juce::Graphics og(*offscreen);
                // The image is as large as the table, so without this clip the cell's fillAll
                // would cover far more than the cell.
                og.reduceClipRegion(0, 0, w, h);
                if (cell != nullptr)
                    cell->paint(og);
                og.setColour(gridColour);
                // Half a pixel inside the edge, a line one pixel wide covers exactly the last
                // pixel column.
                og.drawLine((float)w - 0.5f, 0.0f, (float)w - 0.5f, (float)h, 1.0f);
                og.drawDashedLine(juce::Line<float>(0.0f, (float)h - 0.5f, (float)w, (float)h - 0.5f), dashes, 2, 1.0f);
            }
            g.drawImage(*offscreen, x - hs, y - vs, w, h, 0, 0, w, h);
            x += w;
        }
        y += h;
    }
    g.setColour(gridColour);
    g.drawRect(0, 0, viewWidth, viewHeight, 1);
}

void EditableTable::mouseMove(const juce::MouseEvent& e) { juce::Component::mouseMove(e); }
void EditableTable::mouseEnter(const juce::MouseEvent& e) { juce::Component::mouseEnter(e); }

void EditableTable::mouseExit(const juce::MouseEvent&)
{
    stopTimer();
    ForceUpdateMouseCursor(KCursors::curStandard);
}

void EditableTable::mouseDown(const juce::MouseEvent& e)
{
    dragging = false;
    dragArmed = false;
    int column = 0, row = 0;
    if (!cellUnder(e.getPosition(), column, row))
        return;
    if (column != currentColumn || row != currentRow)
    {
        // The listener can refuse the change. The press then ends with dragArmed still false, so
        // the cell that stayed current cannot be dragged by it.
        if (listener != nullptr && !listener->tableCellWillChange(this, column, row))
            return;
        if (auto* old = cellAt(currentRow, currentColumn))
            old->setSelected(false);
        currentColumn = column;
        currentRow = row;
        if (auto* cell = cellAt(row, column))
            cell->setSelected(true);
        repaint();
        if (listener != nullptr)
            listener->tableCellChanged(this, column, row);
    }
    // A press on the cell that is already current skips the questions but arms the drag as well.
    dragArmed = true;
}

void EditableTable::mouseDoubleClick(const juce::MouseEvent& e)
{
    int column = 0, row = 0;
    if (!editable || !cellUnder(e.getPosition(), column, row))
        return;
    auto* cell = cellAt(row, column);
    // The first click of the pair normally selects the cell; if the listener refused it, there is
    // no rename either.
    if (cell == nullptr || !cell->isSelected() || cell->isEditing())
        return;
    // Unedited cells all lie at 0, 0, so the label needs its real place before startEditing reads
    // its screen position.
    cell->setBounds(cellRect(column, row));
    addAndMakeVisible(cell);
    cellBeingEdited = cell;
    cell->startEditing();
}

void EditableTable::mouseDrag(const juce::MouseEvent& e)
{
    // Kept for timerCallback, which scrolls on while the mouse rests outside the view and sends no
    // events.
    lastMouseX = e.x;
    lastMouseY = e.y;
    if (dragging)
    {
        const bool inside = e.x >= 0 && e.x < viewWidth && e.y >= 0 && e.y < viewHeight;
        ForceUpdateMouseCursor(inside ? KCursors::curStandard : KCursors::curNoDrag);
        return;
    }
    if (!draggable || !dragArmed || !e.mouseWasDraggedSinceMouseDown())
        return;
    // Set before the checks below, so a drag that cannot start is not tried again with each mouse
    // move of the same press.
    dragging = true;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    auto* cell = cellAt(currentRow, currentColumn);
    if (container == nullptr || cell == nullptr)
        return;
    juce::Image image(juce::Image::ARGB, juce::jmax(1, cell->getWidth()), juce::jmax(1, cell->getHeight()), true);
    {
        juce::Graphics ig(image);
        cell->paint(ig);
    }
    image.multiplyAllAlphas(0.6f);
    startTimer(autoScrollMs);
    // A new object for each drag. Its address is how the drop methods recognise a drag that began
    // in this table.
    dragComponent = std::make_unique<DnDCompTable>(this);
    const auto screen = e.getScreenPosition();
    dragComponent->setBounds(screen.x, screen.y, image.getWidth(), image.getHeight());
    // The last argument keeps the drag inside this window.
    container->startDragging(KPMDnD::table, dragComponent.get(), juce::ScaledImage(image), false);
}

void EditableTable::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    dragArmed = false;
    stopTimer();
    ForceUpdateMouseCursor(KCursors::curStandard);
}

// Scrolls during a drag while the mouse is outside the view. Three steps of 16 pixels move it 48
// sideways each time, two steps move it 32 up or down.
void EditableTable::timerCallback()
{
    if (!dragging)
        return;
    if (hScrollShown)
    {
        if (lastMouseX < 0)
            hBar.moveScrollbarInSteps(-3);
        else if (lastMouseX > viewWidth)
            hBar.moveScrollbarInSteps(3);
        repaint();
    }
    if (vScrollShown)
    {
        if (lastMouseY < 0)
            vBar.moveScrollbarInSteps(-2);
        else if (lastMouseY > viewHeight)
            vBar.moveScrollbarInSteps(2);
        repaint();
    }
}

void EditableTable::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Only the direction of the wheel counts: one step for each event. The horizontal bar gets it
    // only when there is no vertical one.
    if (vScrollShown)
        vBar.moveScrollbarInSteps(wheel.deltaY < 0 ? 1 : -1);
    else if (hScrollShown)
        hBar.moveScrollbarInSteps(wheel.deltaY < 0 ? 1 : -1);
    juce::Component::mouseWheelMove(e, wheel);
}

// No cell has to be moved, because paint reads the scroll offsets afresh.
void EditableTable::scrollBarMoved(juce::ScrollBar*, double) { repaint(); }

bool EditableTable::modalLabelTextWillChange(ModalEditLabel* label, juce::String& newText)
{
    // Without a listener nobody can object, so the new text stands.
    if (label == nullptr || listener == nullptr)
        return true;
    return listener->tableCellWillChange(this, newText, label->getColumn(), label->getRow());
}

void EditableTable::modalLabelEndEditing(ModalEditLabel* label)
{
    if (label != nullptr)
        removeChildComponent(label);
    cellBeingEdited = nullptr;
    repaint();
}

bool EditableTable::isInterestedInDragSource(const SourceDetails& details)
{
    // The description is the same for drags from other tables, so the source is compared too and
    // theirs are turned away.
    return details.description.toString() == KPMDnD::table && details.sourceComponent != nullptr &&
           details.sourceComponent.get() == dragComponent.get();
}

void EditableTable::itemDropped(const SourceDetails& details)
{
    dropAt(details.sourceComponent.get(), details.description.toString(), details.localPosition.x,
           details.localPosition.y);
}

void EditableTable::dropAt(juce::Component* source, const juce::String& description, int x, int y)
{
    if (description != KPMDnD::table || source == nullptr || source != dragComponent.get())
        return;
    // The view leaves out the scroll bars, so a drop on one of them does nothing. The test for an
    // empty grid also keeps the limits below from running backwards.
    if (x < 0 || x >= viewWidth || y < 0 || y >= viewHeight || rows <= 0 || columns <= 0)
        return;
    int column = 0, row = 0;
    pointToCell(x, y, column, row);
    // A drop in the empty space behind the last cell counts for the last one: with 5 rows
    // pointToCell returns 5, which becomes 4.
    column = juce::jlimit(0, columns - 1, column);
    row = juce::jlimit(0, rows - 1, row);
    if (column == currentColumn && row == currentRow)
        return;
    // Target first, then source. Whether the cells are swapped, copied or left alone is up to the
    // listener.
    if (listener != nullptr)
        listener->tableCellDropped(this, column, row, currentColumn, currentRow);
    repaint();
}
