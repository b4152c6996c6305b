/*
 * Draws the assigner's rows and turns mouse actions on them into calls to listeners. A list owns
 * its rows for all pages, lays out those of the current page and pushes new data into them through
 * Update; rows keep copies and repaint. Parameter rows let the user drag range markers, delete an
 * assignment or start a drag that makes one. Switch rows offer a menu of functions and report the
 * choice to their list, which passes it on and may have to clear another row in return.
 */
#include "KpmJuce_AssignUI.h"

#include "KCursors.h"
#include "KpmJuce_AssignerArt.h"
#include "LayoutArea.h"
#include "assigner/AssignInfo.h"
#include "controller/EditorEngineIF.h"

namespace AssignUIText
{
const juce::Colour orange{255, 155, 0};

juce::Font rowFont(float size)
{
    juce::Font f("Arial", size, juce::Font::plain);
    f.setHorizontalScale(0.925f);
    return f;
}

// A name of 13 characters stays whole; one of 14 is cut to its first 12 plus three dots.
juce::String cutParamName(const juce::String& name)
{
    return name.length() > 13 ? name.substring(0, 12) + "..." : name;
}

// The limit is tighter than for parameters: 11 characters stay whole, while 12 become the first 10
// plus three dots.
juce::String cutPatchName(const juce::String& name)
{
    return name.length() >= 12 ? name.substring(0, 10) + "..." : name;
}
} // namespace AssignUIText

using AssignUIText::orange;

namespace
{
constexpr float kRowText = 13.333333f;
// Left end and top of the range bar. Markers are drawn at kMarkerX plus their step, so one step is
// one pixel.
constexpr int kMarkerX = 122;
constexpr int kMarkerY = 5;

// Rows may have no image at all or one that failed to load; both cases simply draw nothing.
void drawIfValid(juce::Graphics& g, const juce::Image* image, int x, int y)
{
    if (image != nullptr && image->isValid())
        g.drawImageAt(*image, x, y);
}

// The area in which a marker can be grabbed, which has to match where paint draws it: step 10 puts
// its left edge at 132. Without an image the rectangle is empty and contains no point, so the
// marker cannot be grabbed.
juce::Rectangle<int> markerAt(const juce::Image* marker, int step)
{
    const int w = marker != nullptr ? marker->getWidth() : 0;
    const int h = marker != nullptr ? marker->getHeight() : 0;
    return {kMarkerX + step, kMarkerY, w, h};
}
} // namespace

// -- rows ---------------------------------------------------------------------

void KpmJuce_AssignUICtrl::ForceUpdateMouseCursor(int type) { forceCursorInLayoutBounds(*this, cursorInside, type); }

void KpmJuce_AssignUICtrl::DrawLines(juce::Graphics& g) const
{
    const float w = (float)getWidth(), h = (float)getHeight();
    g.setColour(orange);
    g.drawLine(0.0f, 0.0f, w, 0.0f);
    g.drawLine(0.0f, 0.0f, 0.0f, h);
    // Drawn one pixel in, as a line at x = w would lie outside the component and be clipped.
    g.drawLine(w - 1, 0.0f, w - 1, h);
    g.drawLine(0.0f, h - 1, w, h - 1);
    g.drawLine((float)splitTarget, 0.0f, (float)splitTarget, h);
    g.drawLine((float)splitIcon, 0.0f, (float)splitIcon, h);
}

void KpmJuce_UICtrl_Header::Update(const AssignInfo& info)
{
    name = info.headerName;
    repaint();
}

void KpmJuce_UICtrl_Header::paint(juce::Graphics& g)
{
    const int h = getHeight();
    DrawLines(g);
    g.setColour(orange);
    // The upper half is a filled band with the control's name in black, the lower half holds the
    // column titles. At the laid-out height of 22 the band is 10 pixels high and the name's
    // baseline lies at 9.
    g.fillRect(0, 0, getWidth(), h / 2 - 1);
    g.setFont(juce::Font("Arial", 10.0f, juce::Font::plain));
    g.drawSingleLineText("TARGET", 37, h - 3);
    g.drawSingleLineText("PRM MIN/MAX", 113, h - 3);
    g.drawSingleLineText("ASSIGN", 198, h - 3);
    g.setColour(juce::Colours::black);
    g.drawSingleLineText(name, 2, h / 2 - 2);
}

// The images are borrowed: the pointers lead to pictures held by the list that creates the row.
// Without a list they are expected to be null, which drawing and hit-testing allow for.
KpmJuce_UICtrl_Param::KpmJuce_UICtrl_Param(Assigner_ParamListener* p, Assigner_UIListener* u)
    : paramListener(p)
    , uiListener(u)
{
    if (uiListener != nullptr)
    {
        assignIcon = uiListener->GetAssignImage();
        deleteIcon = uiListener->GetDeleteImage();
        rangeBackground = uiListener->GetMinMaxBkgdImage();
        minMarker = uiListener->GetMinButtonImage();
        maxMarker = uiListener->GetMaxButtonImage();
    }
}

KpmJuce_UICtrl_Param::~KpmJuce_UICtrl_Param() = default;

// Copies what the row needs, so the caller's info may be a temporary. Paint, dragging and deleting
// later work from these copies alone.
void KpmJuce_UICtrl_Param::Update(const AssignInfo& info)
{
    assigned = info.paramType != AssignInfo::typeNone;
    // A tap assignment has no range, so its row shows no bar on hover and its markers cannot be
    // dragged.
    withRange = assigned && !info.tap;
    stepMin = info.stepMin;
    stepMax = info.stepMax;
    paramType = info.paramType;
    reserved = info.reserved;
    paramName = info.paramName;
    text1 = info.text1;
    text2 = info.text2;
    suffix = info.suffix;
    valueMin = info.valueMin;
    valueMax = info.valueMax;
    rangeMin = info.intLow;
    rangeMax = info.intHigh;
    controlIndex = info.control;
    slot = info.slot;
    effectIndex = info.targetIndex;
    paramIndex = info.parameter;
    repaint();
}

// The flag is ignored here: the listener is told whenever both listeners exist. The row then
// clears itself at once, without waiting for an Update.
void KpmJuce_UICtrl_Param::SetAssignDelete(bool)
{
    if (paramListener != nullptr && uiListener != nullptr)
        paramListener->DeleteAssign(controlIndex, slot, uiListener->GetMachineType());
    assigned = false;
    overRange = false;
    withRange = false;
    repaint();
}

// A true answer blocks marker dragging, deletion and the start of an assignment. Without a
// controller the answer is no, so the row stays editable.
bool KpmJuce_UICtrl_Param::IsOriginal() const
{
    auto* controller = paramListener != nullptr ? paramListener->GetInstController() : nullptr;
    // The engine answers -1 for true, as every yes/no DirectCall does.
    return controller != nullptr && controller->DirectCall(6, 0, 0, 0, nullptr) == -1;
}

// The default text is set first, so it remains for an unassigned row or one without a listener.
juce::String KpmJuce_UICtrl_Param::targetText()
{
    juce::String text = "NO ASSIGN";
    if (assigned && paramListener != nullptr)
        paramListener->GetTargetName(effectIndex, paramType, text);
    return text;
}

juce::String KpmJuce_UICtrl_Param::paramText() const
{
    if (!assigned)
        return "NO ASSIGN";
    if (paramType == AssignInfo::typeTap)
        return "TAP";
    return AssignUIText::cutParamName(paramName);
}

void KpmJuce_UICtrl_Param::paint(juce::Graphics& g)
{
    const int h = getHeight();
    DrawLines(g);
    g.setColour(orange);
    g.setFont(AssignUIText::rowFont(kRowText));
    g.drawSingleLineText(targetText(), 2, h - 6);
    // The range bar takes the place of the parameter name while the mouse is over that column, and
    // only for assignments with a range. The texts above it come from the values the listener
    // returned, not from the marker steps.
    if (withRange && overRange)
    {
        drawIfValid(g, rangeBackground, kMarkerX, kMarkerY);
        drawIfValid(g, minMarker, kMarkerX + stepMin, kMarkerY);
        drawIfValid(g, maxMarker, kMarkerX + stepMax, kMarkerY);
        juce::String low, high;
        if (paramListener != nullptr)
        {
            paramListener->GetParamStr(effectIndex, paramType, paramIndex, valueMin, low);
            paramListener->GetParamStr(effectIndex, paramType, paramIndex, valueMax, high);
        }
        g.setColour(orange);
        g.setFont(AssignUIText::rowFont(10.0f));
        g.drawText(low, 112, 0, 42, h / 2, juce::Justification::centred, false);
        g.drawText(high, 155, 0, 42, h / 2, juce::Justification::centred, false);
    }
    else
        g.drawSingleLineText(paramText(), 114, h - 6);
    // The same column shows the trash can or the assign icon, matching what a press there does:
    // delete when assigned, start a drag when not.
    if (assigned)
        drawIfValid(g, deleteIcon, 206, 0);
    else
        drawIfValid(g, assignIcon, 197, 0);
}

void KpmJuce_UICtrl_Param::mouseMove(const juce::MouseEvent& e)
{
    const bool over = inRange(e.x);
    // Moves arrive continuously; repainting just when the mouse enters or leaves the range column
    // avoids redrawing on each of them.
    if (over != overRange)
    {
        overRange = over;
        repaint();
    }
}

// Leaving the row also lets go of a marker, so it cannot go on following the mouse once the bar is
// hidden.
void KpmJuce_UICtrl_Param::mouseExit(const juce::MouseEvent&)
{
    if (overRange)
    {
        overRange = false;
        movingMin = movingMax = false;
        repaint();
    }
    ForceUpdateMouseCursor(KCursors::curStandard);
}

// The press position picks the action: the range column may grab a marker, the icon column deletes
// an existing assignment. A press on an unassigned icon does nothing yet; mouseDrag starts the
// assignment.
void KpmJuce_UICtrl_Param::mouseDown(const juce::MouseEvent& e)
{
    pressX = e.x;
    if (inRange(e.x))
    {
        if (withRange && overRange && !IsOriginal())
        {
            // The minimum is tested first, so where the two markers overlap the press takes the
            // minimum.
            if (markerAt(minMarker, stepMin).contains(e.x, e.y))
                movingMin = true;
            else if (markerAt(maxMarker, stepMax).contains(e.x, e.y))
                movingMax = true;
            // The drag distance is counted from the press, so the last distance seen must start at
            // 0 for each new grab.
            lastDistance = 0;
        }
    }
    else if (e.x > splitIcon && e.x < getWidth())
    {
        if (assigned && !IsOriginal())
        {
            SetAssignDelete();
            // The row is unassigned from here on, which is just what mouseDrag needs to start an
            // assignment. The flag stops the press that deleted from going on to start one.
            deletedInPress = true;
        }
    }
}

void KpmJuce_UICtrl_Param::mouseDrag(const juce::MouseEvent& e)
{
    if (uiListener != nullptr)
        uiListener->StartDraggingIcon();
    // A grabbed marker takes precedence. Otherwise the drag starts from where the button went
    // down, not from where the mouse is now, and the dragging flag keeps later drag events from
    // starting it again.
    if ((movingMin || movingMax) && !IsOriginal())
        DragMinMax(e);
    else if (pressX > splitIcon && pressX < getWidth() && !IsOriginal() && !assigned && !deletedInPress && !dragging)
        SetAssignStart();
    if (dragging && dragImage != nullptr)
        ForceUpdateMouseCursor(dragImage->cursorType);
}

// Ends everything tied to one press. Clearing deletedInPress lets the next press on the now empty
// icon column start an assignment. dragImage is kept until the next drag replaces it.
void KpmJuce_UICtrl_Param::mouseUp(const juce::MouseEvent&)
{
    movingMin = movingMax = false;
    if (uiListener != nullptr)
        uiListener->EndDraggingIcon();
    deletedInPress = false;
    dragging = false;
    ForceUpdateMouseCursor(KCursors::curStandard);
}

// Moves the grabbed marker by the change since the last event, within 0 and numSteps. From step
// 20, a distance of 5 gives 25; going back to 3 gives 25 - (5 - 3) = 23.
void KpmJuce_UICtrl_Param::DragMinMax(const juce::MouseEvent& e)
{
    if (!inRange(pressX))
        return;
    const int d = e.getDistanceFromDragStartX();
    const int l = lastDistance;
    int& step = movingMin ? stepMin : stepMax;
    if (d < l && step >= 0)
        step = juce::jmax(0, step - (l - d));
    else if (d > l && step <= AssignInfo::numSteps - 1)
        step = juce::jmin(AssignInfo::numSteps, step + (d - l));
    else
        return;
    lastDistance = d;
    repaint();
    if (paramListener == nullptr)
        return;
    const int machine = uiListener != nullptr ? uiListener->GetMachineType() : 2;
    // The listener gets the new step and returns the matching value, which paint then shows as
    // text above the bar.
    if (movingMin)
        valueMin = paramListener->SetMin(controlIndex, slot, stepMin, machine);
    else
        valueMax = paramListener->SetMax(controlIndex, slot, stepMax, machine);
}

juce::Image KpmJuce_UICtrl_Param::dragPicture() const
{
    if (assignIcon == nullptr || !assignIcon->isValid())
        return {};
    // The icon is shared by the rows and an Image is a reference to its pixels, so fading it
    // without a copy would fade the icon everywhere.
    juce::Image picture = assignIcon->createCopy();
    // Fading needs an alpha channel; a picture in another format is first redrawn into a cleared
    // ARGB image.
    if (picture.getFormat() != juce::Image::ARGB)
    {
        juce::Image argb(juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
        juce::Graphics g(argb);
        g.drawImageAt(picture, 0, 0);
        picture = argb;
    }
    picture.multiplyAllAlphas(0.75f);
    return picture;
}

// Starts an assignment by drag and drop, with a component that carries this row's control and slot
// as the source. Without a drag container above the row nothing is created and dragging stays
// false.
void KpmJuce_UICtrl_Param::SetAssignStart()
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr)
        return;
    auto* controller = paramListener != nullptr ? paramListener->GetInstController() : nullptr;
    const int machine = uiListener != nullptr ? uiListener->GetMachineType() : 2;
    dragImage = std::make_unique<AssignerDropComponent>(this, controlIndex, slot, controller, machine);
    const juce::Image picture = dragPicture();
    dragImage->cursorType = KCursors::curNoDrag;
    if (picture.isValid())
    {
        // Added without being made visible: the picture under the mouse is drawn by the container
        // from the image passed to startDragging.
        addChildComponent(*dragImage);
        dragImage->setBounds(splitIcon, 0, picture.getWidth(), picture.getHeight());
    }
    // Never to other windows: another instance's sections would take it.
    container->startDragging(KPMDnD::fromAssigner, dragImage.get(), juce::ScaledImage(picture), false);
    dragging = true;
}

KpmJuce_UICtrl_GlobalSetting::KpmJuce_UICtrl_GlobalSetting(Assigner_GlobalSettingCtrlListener* l, juce::Image* picture)
    : listener(l)
    , deletePicture(picture)
{
}

void KpmJuce_UICtrl_GlobalSetting::Update(const GlobalSettingInfo& info)
{
    controlIndex = info.switchNumber;
    value = info.extra;
    function = info.function;
    name = info.name;
    repaint();
}

// With notify the removal is reported to the listener, as for a click on the trash can. The list
// passes false when the listener itself asked for the row to be cleared.
void KpmJuce_UICtrl_GlobalSetting::SetAssignDelete(bool notify)
{
    if (notify && listener != nullptr)
        listener->SetGlobalSetting(controlIndex, GlobalSettingInfo::fsaNoAssign, -1);
    function = GlobalSettingInfo::fsaNoAssign;
    value = -1;
    repaint();
}

// Only the patch function uses value: -1 means that no patch is chosen and reads as NO ASSIGN,
// while a patch whose name cannot be had shows as blank.
juce::String KpmJuce_UICtrl_GlobalSetting::functionText() const
{
    switch (function)
    {
    case GlobalSettingInfo::fsaNextPatch:
        return "NEXT PATCH";
    case GlobalSettingInfo::fsaPrevPatch:
        return "PREV PATCH";
    case GlobalSettingInfo::fsaNextBank:
        return "NEXT BANK";
    case GlobalSettingInfo::fsaPrevBank:
        return "PREV BANK";
    case GlobalSettingInfo::fsaPatch:
    {
        if (listener == nullptr || value == -1)
            return "NO ASSIGN";
        const auto* patchName = listener->GetPatchName(value);
        return patchName != nullptr ? AssignUIText::cutPatchName(*patchName) : juce::String();
    }
    case GlobalSettingInfo::fsaBypass:
        return "BYPASS";
    case GlobalSettingInfo::fsaMute:
        return "MUTE";
    default:
        return "NO ASSIGN";
    }
}

void KpmJuce_UICtrl_GlobalSetting::paint(juce::Graphics& g)
{
    const int h = getHeight();
    DrawLines(g);
    g.setColour(orange);
    g.fillRect(0, 0, splitTarget, h);
    // The target column is filled with orange, which hides the orange frame there, so black lines
    // mark the row's edges instead.
    g.setColour(juce::Colours::black);
    g.drawLine(0.0f, 0.0f, 113.0f, 0.0f);
    g.drawLine(0.0f, (float)h - 1, 112.0f, (float)h - 1);
    g.setFont(AssignUIText::rowFont(kRowText));
    g.drawSingleLineText(name, 1, h - 11);
    g.setColour(orange);
    g.drawSingleLineText(functionText(), 114, h - 11);
    drawIfValid(g, deletePicture, 206, 3);
}

// The function column, x from 113 to 196, opens the menu; the icon column clears the switch.
void KpmJuce_UICtrl_GlobalSetting::mouseDown(const juce::MouseEvent& e)
{
    if (e.x >= 113 && e.x <= 196)
        ShouPopupMenu();
    else if (e.x > splitIcon && e.x < getWidth())
        SetAssignDelete(true);
}

// ChooseMenuItem stores the item number directly as the function, so these numbers must equal the
// GlobalSettingInfo constants that functionText switches on.
juce::PopupMenu KpmJuce_UICtrl_GlobalSetting::functionMenu()
{
    juce::PopupMenu menu;
    menu.addItem(1, "NEXT PATCH");
    menu.addItem(2, "PREV PATCH");
    menu.addSeparator();
    menu.addItem(3, "NEXT BANK");
    menu.addItem(4, "PREV BANK");
    menu.addSeparator();
    menu.addItem(5, "PATCH");
    menu.addSeparator();
    menu.addItem(6, "BYPASS");
    menu.addItem(7, "MUTE");
    return menu;
}

// The menu runs modally and gives 0 when dismissed, which ChooseMenuItem turns away as out of
// range.
void KpmJuce_UICtrl_GlobalSetting::ShouPopupMenu()
{
    juce::Component::SafePointer<KpmJuce_UICtrl_GlobalSetting> self(this);
    const int item = functionMenu().showMenu(juce::PopupMenu::Options().withTargetComponent(this));
    // The editor may have closed while the menu ran.
    if (self != nullptr)
        ChooseMenuItem(item);
}

// Applies a menu choice. For PATCH it first asks for a patch; -1 and -2 both mean none was chosen
// and leave the old function in place. Other functions go with the value -1.
void KpmJuce_UICtrl_GlobalSetting::ChooseMenuItem(int item)
{
    if (item < GlobalSettingInfo::fsaNextPatch || item > GlobalSettingInfo::fsaMute || listener == nullptr)
        return;
    int chosenValue = -1;
    if (item == GlobalSettingInfo::fsaPatch)
    {
        // The dialog may outlive this row, so the pointer is tested before any member is touched
        // again.
        juce::Component::SafePointer<KpmJuce_UICtrl_GlobalSetting> self(this);
        chosenValue = listener->ShowDialogPatch();
        if (self == nullptr || chosenValue == -1 || chosenValue == -2)
            return;
    }
    // Stored before the report, because the listener's answer can clear a row through
    // SetAssignDelete; were it this one, storing afterwards would undo that.
    value = chosenValue;
    function = item;
    listener->SetGlobalSetting(controlIndex, function, value);
    repaint();
}

// -- lists --------------------------------------------------------------------

KpmJuce_AssignUI::KpmJuce_AssignUI(int perPage, int height, int pages)
    : rowsPerPage(perPage)
    , rowHeight(height)
    , pageCount(pages)
{
    setWantsKeyboardFocus(false);
}

KpmJuce_AssignUI::~KpmJuce_AssignUI() { scrollBar.removeListener(this); }

// Rebuilds the visible page. All rows are first taken out and given position -1, so none of the
// former page stays on screen or is counted by shownRows.
void KpmJuce_AssignUI::UpdateItemsPos()
{
    for (auto* row : rows)
    {
        removeChildComponent(row);
        row->setBounds({});
        row->setRowPosition(-1);
    }
    // A start beyond the last row leaves the page blank.
    const int start = GetCtrlsStartIndex();
    if (start >= rows.size())
        return;
    // The last page may be short: with 8 rows, 3 per page and a start of 6, the end is 8 and two
    // rows are shown.
    const int end = juce::jmin(start + rowsPerPage, rows.size());
    for (int k = 0; start + k < end; ++k)
    {
        auto* row = rows[start + k];
        addAndMakeVisible(row);
        // One pixel taller than the spacing, so that a row's bottom line falls on the top line of
        // the next: at a spacing of 21 the first row covers y 0 to 21 and the second starts at 21.
        row->setBounds(0, rowHeight * k, KpmJuce_AssignUICtrl::rowWidth, rowHeight + 1);
        row->setRowPosition(k);
    }
}

// Collects the visible rows from top to bottom. Hidden rows have position -1 and never match, as k
// starts at 0.
juce::Array<KpmJuce_AssignUICtrl*> KpmJuce_AssignUI::shownRows() const
{
    juce::Array<KpmJuce_AssignUICtrl*> shown;
    for (int k = 0; k < rowsPerPage; ++k)
        for (auto* row : rows)
            if (row->getRowPosition() == k)
                shown.add(row);
    return shown;
}

void KpmJuce_AssignUI::InitScrollBar(juce::Rectangle<int> bounds)
{
    addAndMakeVisible(scrollBar);
    scrollBar.addListener(this);
    scrollBar.setBounds(bounds);
    // One unit is one page and the thumb is one unit long, so the bar's start is the page number
    // and goes up to pageCount - 1. No notification is sent, as nothing has scrolled yet.
    scrollBar.setRangeLimits(0.0, (double)pageCount, juce::dontSendNotification);
    scrollBar.setCurrentRange(0.0, 1.0, juce::dontSendNotification);
    scrollBar.setSingleStepSize(1.0);
    scrollBar.setButtonRepeatSpeed(500, 150);
    scrollBar.setAutoHide(false);
}

void KpmJuce_AssignUI::scrollBarMoved(juce::ScrollBar*, double start)
{
    // Dragging the thumb gives fractions, and the page changes only when the start leaves its
    // unit. On page 1, 1.7 changes nothing, 2.1 gives page 2 and 0.9 gives page 0.
    if (start < (double)page || start >= (double)page + 1.0)
    {
        page = (int)start;
        UpdateItemsPos();
        repaint();
    }
}

// Moves one page per wheel event, whatever the size of the movement, and stops at the first and
// last page: with 4 pages the limit's end is 4 and the last page is 3.
void KpmJuce_AssignUI::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (!CanWheel())
        return;
    const auto limits = scrollBar.getRangeLimit();
    const int before = page;
    if (wheel.deltaY > 0 && (double)page > limits.getStart())
        --page;
    else if (wheel.deltaY < 0 && (double)page < limits.getEnd() - 1.0)
        ++page;
    if (page == before)
        return;
    // The bar follows silently, since the page is already set and the rows are laid out right
    // below.
    scrollBar.setCurrentRange((double)page, 1.0, juce::dontSendNotification);
    UpdateItemsPos();
    repaint();
}

KpmJuce_AssignUIParam::KpmJuce_AssignUIParam(int controls, Assigner_ParamListener* listener, int machineType)
    : KpmJuce_AssignUI(6, 21, controls)
    , machine(machineType)
{
    // Each control gets a header and five parameter rows, six in all like the rows per page, so a
    // page shows one control. The second control's header is row 6; Update relies on its list
    // having the same order.
    for (int c = 0; c < controls; ++c)
    {
        rows.add(new KpmJuce_UICtrl_Header());
        for (int s = 1; s < 6; ++s)
            rows.add(new KpmJuce_UICtrl_Param(listener, this));
    }
    UpdateItemsPos();
    InitScrollBar({234, 0, 15, 128});
}

KpmJuce_AssignUIParam::~KpmJuce_AssignUIParam() = default;

// Entries are matched to rows by position. A null list or one of another length is not used even
// in part; the rows then get a default info each.
void KpmJuce_AssignUIParam::Update(const juce::OwnedArray<AssignInfo>* list)
{
    const bool fits = list != nullptr && list->size() == rows.size();
    const AssignInfo empty;
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->Update(fits ? *list->getUnchecked(i) : empty);
}

void KpmJuce_AssignUIParam::UpdateOf(const AssignInfo& info, int index)
{
    if (index >= 0 && index < rows.size())
        rows[index]->Update(info);
}

namespace
{
// Loads the picture on first use and returns the address of the caller's image, so rows can keep
// the pointer. If loading fails the image stays invalid, nothing is drawn, and the next call tries
// again.
juce::Image* lazily(juce::Image& image, const char* data, int size)
{
    if (!image.isValid())
        image = juce::ImageCache::getFromMemory(data, size);
    return &image;
}
} // namespace

juce::Image* KpmJuce_AssignUIParam::GetAssignImage()
{
    return lazily(assignIcon, ResAssigner::assign_icon_png, ResAssigner::assign_icon_pngSize);
}
juce::Image* KpmJuce_AssignUIParam::GetDeleteImage()
{
    return lazily(deleteIcon, ResAssigner::trashcan_png, ResAssigner::trashcan_pngSize);
}
juce::Image* KpmJuce_AssignUIParam::GetMinMaxBkgdImage()
{
    return lazily(rangeBackground, ResAssigner::bars_png, ResAssigner::bars_pngSize);
}
juce::Image* KpmJuce_AssignUIParam::GetMinButtonImage()
{
    return lazily(minMarker, ResAssigner::triangle01_png, ResAssigner::triangle01_pngSize);
}
juce::Image* KpmJuce_AssignUIParam::GetMaxButtonImage()
{
    return lazily(maxMarker, ResAssigner::triangle02_png, ResAssigner::triangle02_pngSize);
}

// One row per switch, three to a page: 8 switches give 8 / 3 + 1 = 3 pages with 3, 3 and 2 rows.
// The rows share one trash can picture through a pointer to the list's member.
KpmJuce_AssignUIGlobalSetting::KpmJuce_AssignUIGlobalSetting(int switches, Assigner_GlobalSettingUIListener* l,
                                                             int machineType)
    : KpmJuce_AssignUI(3, 26, switches / 3 + 1)
    , listener(l)
    , machine(machineType)
{
    deletePicture = KPM_ASSIGNER_PICTURE(trashcan_png);
    for (int i = 0; i < switches; ++i)
        rows.add(new KpmJuce_UICtrl_GlobalSetting(this, &deletePicture));
    UpdateItemsPos();
    InitScrollBar({234, 0, 15, 80});
}

// As in the parameter list, a list whose length differs from the number of rows resets them all.
void KpmJuce_AssignUIGlobalSetting::Update(const juce::OwnedArray<GlobalSettingInfo>* list)
{
    const bool fits = list != nullptr && list->size() == rows.size();
    const GlobalSettingInfo empty;
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->Update(fits ? *list->getUnchecked(i) : empty);
}

const juce::String* KpmJuce_AssignUIGlobalSetting::GetPatchName(int patch)
{
    return listener != nullptr ? listener->GetPatchName(patch) : nullptr;
}

// Without a listener the answer is -1, which ChooseMenuItem takes as no patch chosen.
int KpmJuce_AssignUIGlobalSetting::ShowDialogPatch() { return listener != nullptr ? listener->ShowDialogPatch() : -1; }

// Passes a row's choice on, adding the machine type. The listener may name in cleared a switch
// whose row must be emptied; -1, the starting value, means none.
void KpmJuce_AssignUIGlobalSetting::SetGlobalSetting(int switchIndex, int function, int value)
{
    if (listener == nullptr)
        return;
    int cleared = -1;
    listener->SetGlobalSetting(switchIndex, function, value, machine, cleared);
    // Rows stand for switches 1.. in order; an index outside them names no row.
    const int row = cleared - 1;
    // Switch 4 is row 3. The row is cleared without notifying, since a report would come straight
    // back into this method.
    if (cleared != -1 && row >= 0 && row < rows.size())
        rows[row]->SetAssignDelete(false);
}
