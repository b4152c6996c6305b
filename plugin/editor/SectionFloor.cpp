/*
 * Shows the effect chain as a scrollable, zoomable floor and turns gestures on it into engine
 * calls. updateStateAccordingToDSP copies the chain on the message thread and hands it to
 * FloorThread, which renders surfaces that paint shows under a shared lock. A press stores what it
 * met in currentHit, and the drag, release and drop that follow read it from there. The input and
 * output bars are child components that pass their mouse events on in the section's coordinates.
 * When an edit call reports success, the patch is marked as edited.
 */
#include "SectionFloor.h"

#include "CtrlBase.h"
#include "KPMDropSources.h"
#include "KPMToolTip.h"
#include "KpmEmbeddedArt.h"
#include "LayoutArea.h"
#include "TypeUI.h"
#include "controller/InstContMes.h"
#include "graph/TypeLib.h"
#include "patch/FxChain.h"

namespace
{
// Operation codes for the engine's DirectCall. The edit operations answer non-zero when they
// changed something, and callers test that before sending dcMarkEdited.
constexpr int dcMarkEdited = 1;
constexpr int dcCopyFloor = 10;
constexpr int dcInsert = 12;
constexpr int dcDelete = 13;
constexpr int dcMove = 14;
constexpr int dcSetCurrent = 15;
constexpr int dcGetCurrent = 16;
constexpr int dcCanJoin = 17;
constexpr int dcJoin = 18;
constexpr int dcDelJoint = 19;
constexpr int dcUpDown = 20;
constexpr int dcIsUpward = 21;

// Entry numbers name the ends of a cable. An effect's entry is its chain index plus one, so index
// 0 is entry 1 and entry 0 is free for the input bar. Calls that want an index therefore pass
// entry - 1.
constexpr int inputEntry = 0;
constexpr int outputEntry = 101;
// The bars slide 7 pixels per 20 ms tick. A bar 25 wide opens through -18, -11, -4 and 0: four
// ticks, about 80 ms.
constexpr int barMs = 20;
constexpr int barStep = 7;
// Serves both as the width of the edge zone that scrolls during a drag and as the distance of one
// scroll step.
constexpr int edgeScroll = 64;
// Inside the hit test "normal" is told apart from "not set".
constexpr int cursorNormal = 6;

juce::Image fromMemory(const void* data, int size) { return juce::ImageCache::getFromMemory(data, size); }

// Fills the "from" half of a joint, and _toEnd the "to" half. Joining needs both; operations on a
// single cable end fill only the "to" half.
void fromEnd(const FloorHitTest& hit, JointInf& joint)
{
    joint.fromEntry = hit.entry;
    joint.fromJack = hit.jackNumber;
    joint.fromKind = hit.side;
}
} // namespace

// IOBar

juce::MouseEvent IOBar::toParent(const juce::MouseEvent& e) const
{
    // Adds the bar's own offset, so the section can treat the event as its own: with the bar at x
    // = -11, a point at 20 inside it becomes 9.
    return e.withNewPosition(e.position + getPosition().toFloat());
}

void IOBar::mouseMove(const juce::MouseEvent& e)
{
    // A bar whose picture failed to load was never given a listener, hence the check in each of
    // these handlers.
    if (listener != nullptr)
        listener->IOBarMouseMove(this, toParent(e));
}

void IOBar::mouseExit(const juce::MouseEvent& e)
{
    if (listener != nullptr)
        listener->IOBarMouseExit(this, toParent(e));
}

void IOBar::mouseDown(const juce::MouseEvent& e)
{
    if (listener != nullptr)
        listener->IOBarMouseDown(this, toParent(e));
}

void IOBar::mouseDrag(const juce::MouseEvent& e)
{
    if (listener != nullptr)
        listener->IOBarMouseDrag(this, toParent(e));
}

void IOBar::mouseUp(const juce::MouseEvent& e)
{
    if (listener != nullptr)
        listener->IOBarMouseUp(this, toParent(e));
}

void IOBar::paint(juce::Graphics& g)
{
    if (image.isValid())
        g.drawImageAt(image, 0, 0);
}

bool IOBar::isInterestedInDragSource(const SourceDetails& details)
{
    // Only a cable end can be dropped on a bar; effects and assignment rows are refused here.
    return details.description.toString() == KPMDnD::fromJack;
}

void IOBar::itemDropped(const SourceDetails& details)
{
    const juce::String description = details.description.toString();
    // The position is passed on in the bar's coordinates, unlike in the mouse handlers. For a
    // cable end the section works from its last mouse event and does not read these two numbers.
    if (description == KPMDnD::fromJack && listener != nullptr)
        listener->IOBarItemDropped(this, description, details.sourceComponent.get(), details.localPosition.x,
                                   details.localPosition.y);
    repaint();
}

void IOBar::ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type) { forceCursorInLayout(*this, cursorForced, type); }

// TrashCan

TrashCan::TrashCan()
    : juce::Component("TrashCan")
{
    normal = fromMemory(ResFloor::trash_can01_png, ResFloor::trash_can01_pngSize);
    open = fromMemory(ResFloor::trash_can02_png, ResFloor::trash_can02_pngSize);
}

bool TrashCan::_isValidSourceDescription(const juce::String& d)
{
    // Assignment rows are missing from this list, so the trash can does not react to them.
    return d == KPMDnD::fromCatalog || d == KPMDnD::fromAmp || d == KPMDnD::fromCab || d == KPMDnD::fromEfx ||
           d == KPMDnD::fromJack;
}

void TrashCan::paint(juce::Graphics& g)
{
    // shown is separate from the component's visibility and is switched by the section when a drag
    // starts and ends.
    if (!shown)
        return;
    const auto& picture = hover ? open : normal;
    if (picture.isValid())
        g.drawImageAt(picture, 0, 0);
}

bool TrashCan::isInterestedInDragSource(const SourceDetails& details)
{
    return _isValidSourceDescription(details.description.toString());
}

void TrashCan::itemDragEnter(const SourceDetails& details)
{
    const juce::String d = details.description.toString();
    const bool valid = _isValidSourceDescription(d);
    if (valid != hover)
    {
        hover = valid;
        repaint();
    }
    // Drags of the amplifier and the cabinet take their cursor from cursorType. The floor's own
    // drags set theirs directly in mouseDrag, so they are left alone here.
    if (d == KPMDnD::fromAmp || d == KPMDnD::fromCab)
        if (auto* source = dynamic_cast<Kpm_DragAndDropComponent*>(details.sourceComponent.get()))
            source->cursorType = KCursors::curStandard;
}

void TrashCan::itemDragExit(const SourceDetails& details)
{
    if (hover)
    {
        hover = false;
        repaint();
    }
    const juce::String d = details.description.toString();
    if (d == KPMDnD::fromAmp || d == KPMDnD::fromCab)
        if (auto* source = dynamic_cast<Kpm_DragAndDropComponent*>(details.sourceComponent.get()))
            source->cursorType = KCursors::curNoDrag;
}

void TrashCan::itemDropped(const SourceDetails& details)
{
    // The trash can deletes nothing itself. It tells the drag component that the drop was taken,
    // and that component removes what it stands for.
    if (_isValidSourceDescription(details.description.toString()))
        if (auto* source = dynamic_cast<Kpm_DragAndDropComponent*>(details.sourceComponent.get()))
            source->dropAccepted();
    hover = false;
    repaint();
}

// The floor's drag components

DnDCompFloorContent::DnDCompFloorContent(SectionFloor* section)
    : Kpm_DragAndDropComponent(section)
    , owner(section)
{
}

// Removes the dragged effect once a target such as the trash can has taken it. Moving an effect
// within the floor must not come through here, which is why _dropped does not call dropAccepted
// for that case.
void DnDCompFloorContentEfx::dropAccepted()
{
    if (owner == nullptr || !owner->isEditable())
        return;
    const FloorHitTest& hit = owner->getCurrentHit();
    // The effect dragged must still be the one at its entry: a pedal or
    // another instance may have changed the patch meanwhile.
    if (hit.drawable == nullptr || !owner->_hitStillAt(hit))
        return;
    if (owner->engine() != nullptr && owner->engine()->DirectCall(dcDelete, hit.entry - 1, 0, 0, nullptr) != 0)
        owner->engine()->DirectCall(dcMarkEdited, 0, 0, 0, nullptr);
}

// Pulls out the cable whose end was dragged. The end is the one stored at the press, so currentHit
// must still describe it when the drop arrives.
void DnDCompFloorContentJack::dropAccepted()
{
    if (owner == nullptr || !owner->isEditable() || owner->engine() == nullptr)
        return;
    const FloorHitTest& hit = owner->getCurrentHit();
    if (!owner->_hitStillAt(hit))
        return;
    JointInf joint;
    SectionFloor::_toEnd(hit, joint);
    if (owner->engine()->DirectCall(dcDelJoint, 0, 0, 0, &joint) != 0)
    {
        owner->engine()->DirectCall(dcMarkEdited, 0, 0, 0, nullptr);
        // Removing a cable can redraw more than this section, so the other panels are asked to
        // refresh as well.
        owner->engine()->RequestKPM(new InstContMesUpdateAllUIExcPatchMan());
    }
}

// SectionFloor

SectionFloor::SectionFloor(EditorEngineIF* engine, bool startThread)
    : KPMComponent(engine)
{
    // _makeButton gives null when a picture is missing, so each later use of a button checks for
    // it.
    leftButton = _makeButton("KPM_FX_LEFT", ResFloor::triangle01l_png, ResFloor::triangle01l_pngSize,
                             ResFloor::triangle02l_png, ResFloor::triangle02l_pngSize);
    rightButton = _makeButton("KPM_FX_RIGHT", ResFloor::triangle01r_png, ResFloor::triangle01r_pngSize,
                              ResFloor::triangle02r_png, ResFloor::triangle02r_pngSize);
    plusButton = _makeButton("KPM_FX_PLUS", ResFloor::magnifier_plus_png, ResFloor::magnifier_plus_pngSize,
                             ResFloor::magnifier_plus_png, ResFloor::magnifier_plus_pngSize);
    minusButton = _makeButton("KPM_FX_MINUS", ResFloor::magnifier_minus_png, ResFloor::magnifier_minus_pngSize,
                              ResFloor::magnifier_minus_png, ResFloor::magnifier_minus_pngSize);
    trash.setBounds(855, 168, 36, 43);
    trash.setWantsKeyboardFocus(false);

    const juce::Image in = fromMemory(ResFloor::barinput_png, ResFloor::barinput_pngSize);
    const juce::Image out = fromMemory(ResFloor::baroutput_png, ResFloor::baroutput_pngSize);
    // Both bars get the same setup. One without a picture is skipped entirely: it is neither a
    // child nor connected to a listener.
    for (auto [bar, image] : {std::pair<IOBar*, juce::Image>{&inputBar, in}, {&outputBar, out}})
    {
        if (!image.isValid())
            continue;
        bar->setWantsKeyboardFocus(false);
        bar->setListener(this);
        bar->setImage(image);
        bar->setSize(image.getWidth(), image.getHeight());
        addChildComponent(*bar);
    }
    // Starts almost fully outside the left edge; timerCallback slides it in.
    inputBar.setTopLeftPosition(-24, 0);
    setWantsKeyboardFocus(true);
    // Created last because it receives a pointer to this section, whose buttons, bars and trash
    // can are then in place.
    floorThread = std::make_unique<FloorThread>(this, startThread);
}

SectionFloor::~SectionFloor()
{
    // Stops the bar animation first, so no tick reaches a half-dismantled section.
    stopTimer();
    // No drawing runs on once the thread is gone.
    floorThread.reset();
    surfaces[0] = {};
    surfaces[1] = {};
    // The children are members or are owned by members, so this only detaches them before they are
    // destroyed.
    removeAllChildren();
    dragComponent.reset();
    // The tooltip is one shared object that outlives this section, so it must not be left on the
    // screen.
    _hideTooltip();
}

std::unique_ptr<KDrawableButton> SectionFloor::_makeButton(const char* name, const void* normal, int normalSize,
                                                           const void* over, int overSize)
{
    const juce::Image a = fromMemory(normal, normalSize), b = fromMemory(over, overSize);
    // Both pictures are required; a button with only one of them is not made at all.
    if (!a.isValid() || !b.isValid())
        return nullptr;
    auto button = std::make_unique<KDrawableButton>(name, juce::DrawableButton::ImageRaw);
    juce::DrawableImage up(a), lit(b);
    // The order is normal, over, down, disabled, then the same four for the toggled state. Only
    // the plain normal state shows the unlit picture.
    button->setImages(&up, &lit, &lit, nullptr, &lit, &lit, &lit, nullptr);
    button->setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    button->setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    button->setWantsKeyboardFocus(false);
    button->setExitListener(this);
    button->addListener(this);
    addChildComponent(*button);
    return button;
}

KDrawableButton* SectionFloor::getButton(int i) const
{
    switch (i)
    {
    case 0:
        return leftButton.get();
    case 1:
        return rightButton.get();
    case 2:
        return plusButton.get();
    case 3:
        return minusButton.get();
    default:
        return nullptr;
    }
}

// Takes over the message in either case: with a controller it is handed on, without one it is
// deleted here. Callers can pass a fresh object and forget it.
void SectionFloor::_post(InstContMesBase* message)
{
    if (controller != nullptr)
        controller->RequestKPM(message);
    else
        delete message;
}

void SectionFloor::setCurOrg(CUR_ORG_STATE state)
{
    KPMComponent::setCurOrg(state);
    // Mirrors the base class's state as a plain flag, so the two have to change together here.
    original = state == curOrgOriginal;
}

void SectionFloor::updateStateAccordingToDSP()
{
    if (floorThread == nullptr)
        return;
    freeRetiredFloorChains();
    // Taken here, on the message thread: the engine is asked only from it.
    auto chain = makeFloorChain();
    directCall(dcCopyFloor, 0, 0, 0, chain.get());
    // Stored before the move below empties the local pointer. _hitStillAt compares against this
    // copy, so the message thread can check a hit without waiting for the drawing thread.
    latestChain = chain;
    auto* r = new FloorThreadRequestObj(FloorThreadRequestObj::redrawAll, nullptr);
    r->chain = std::move(chain);
    floorThread->request(r);
}

// Passes no particular effect, in contrast to the redraws after a control was moved, which name
// the one concerned.
void SectionFloor::drawChangedPrms() { _redrawDrawable(nullptr); }

void SectionFloor::_redrawDrawable(TypeUI* drawable)
{
    if (floorThread != nullptr)
        floorThread->request(new FloorThreadRequestObj(FloorThreadRequestObj::redrawChanged, drawable));
}

void SectionFloor::updateTooltip()
{
    // Only refreshes a tip that is already up; showing it is the work of _hitTest and mouseDrag.
    if (!tooltipShown || currentHit.drawable == nullptr)
        return;
    juce::String text;
    if (currentHit.drawable->getToolTip(currentHit.ctrl, text))
    {
        auto* tip = KPMToolTip::getInstance();
        if (text != tip->getStr())
        {
            tip->setStr(text);
            tip->repaint();
        }
    }
}

void SectionFloor::_hideTooltip()
{
    // exists() is asked first, so hiding does not reach for a tip that is not there.
    if (tooltipShown && KPMToolTip::exists())
        KPMToolTip::getInstance()->hide();
    tooltipShown = false;
}

// The trash can is a child only while something is being dragged, so at other times it neither
// covers the floor nor takes mouse events.
void SectionFloor::disposableDragStart()
{
    if (!trash.shown)
    {
        trash.shown = true;
        trash.repaint();
    }
    addAndMakeVisible(trash);
}

void SectionFloor::disposableDragEnd()
{
    if (trash.shown)
    {
        trash.shown = false;
        trash.repaint();
    }
    removeChildComponent(&trash);
}

void SectionFloor::ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type)
{
    forceCursorInLayout(*this, cursorForced, type);
}

// A cable drag can begin on a bar, and then the bar and not the floor receives the drag events.
// Setting the cursor on all three keeps it the same wherever the drag started.
void SectionFloor::_cursorEverywhere(KCursors::KCURSOR_TYPE type)
{
    ForceUpdateMouseCursor(type);
    inputBar.ForceUpdateMouseCursor(type);
    outputBar.ForceUpdateMouseCursor(type);
}

juce::Image SectionFloor::shownSurface()
{
    const juce::ScopedLock sl(floorThread->getSurfaceLock());
    if (surfaceIndex < 0 || !surfaces[surfaceIndex].isValid())
        return {};
    // A plain copy of a juce::Image shares its pixels with the original. createCopy duplicates
    // them while the lock is held, so the caller's picture does not change when the thread draws
    // again.
    return surfaces[surfaceIndex].createCopy();
}

void SectionFloor::paint(juce::Graphics& g)
{
    // After two flips the thread writes the surface shown before: the lock
    // keeps it from doing so while it is drawn here.
    freeRetiredFloorChains();
    const juce::ScopedLock sl(floorThread->getSurfaceLock());
    // A negative index means no finished surface, as after a resize; black fills in until there is
    // one.
    if (surfaceIndex >= 0 && surfaces[surfaceIndex].isValid())
        g.drawImageAt(surfaces[surfaceIndex], 0, 0);
    else
        g.fillAll(juce::Colours::black);
}

void SectionFloor::resized()
{
    const int W = getWidth(), H = getHeight();
    width = W;
    height = H;
    inputBar.setSize(25, H);
    outputBar.setSize(25, H);
    if (leftButton != nullptr)
        leftButton->setBounds(8, H - 31, 27, 30);
    if (rightButton != nullptr)
        rightButton->setBounds(40, H - 31, 27, 30);
    if (minusButton != nullptr)
        minusButton->setBounds(W - 45, 0, 30, 34);
    // The two zoom buttons sit side by side at the right: this one ends at W - 48, 3 pixels before
    // the minus button begins.
    if (plusButton != nullptr)
        plusButton->setBounds(W - 78, 0, 30, 34);
    trash.setBounds(W - 46, H - 44, 36, 43);
    floorThread->resized();
    {
        // The surfaces were drawn for the old size. Withdrawing them under the lock keeps paint
        // from showing one before updateSurfaceNow has replaced it.
        const juce::ScopedLock sl(floorThread->getSurfaceLock());
        surfaceIndex = -1;
    }
    floorThread->updateSurfaceNow();
}

bool SectionFloor::_hitStillAt(const FloorHitTest& hit) const
{
    // A hit without an effect, such as one on the input or output bar, has nothing that could have
    // moved, so it stays valid.
    if (hit.drawable == nullptr)
        return true;
    // Compares identity, not content: the same object must still stand at the same index in the
    // newest chain. An effect that was moved or replaced since the press fails the test.
    return latestChain != nullptr && (*latestChain)[hit.entry - 1] == hit.drawable;
}

void SectionFloor::_toEnd(const FloorHitTest& hit, JointInf& joint)
{
    joint.toEntry = hit.entry;
    joint.toJack = hit.jackNumber;
    joint.toKind = hit.side;
}

bool SectionFloor::_sameEditor(Kpm_DragAndDropComponent* source) const
{
    // An assignment row of another instance's editor would hand this
    // instance's effect to the other instance's assigner.
    if (source == nullptr || source->sourceComponent == nullptr)
        return false;
    // Each editor has its own drag container, so sharing one proves that the row and the floor
    // belong together. The cast is needed because JUCE's search takes a non-const component.
    auto* mine = juce::DragAndDropContainer::findParentDragContainerFor(const_cast<SectionFloor*>(this));
    return mine != nullptr && juce::DragAndDropContainer::findParentDragContainerFor(source->sourceComponent) == mine;
}

// Hit test and events

void SectionFloor::_hitTest(const juce::MouseEvent& e, FloorHitTest& out, bool setCursor)
{
    // A point outside the section answers with this blank hit and leaves the cursor and the
    // tooltip as they are.
    out = FloorHitTest();
    const auto p = e.getPosition();
    if (!getLocalBounds().contains(p))
        return;
    // Stored in floor coordinates, which stay meaningful when the view scrolls or zooms;
    // _clientEvToFloor later uses them as the press position.
    const auto at = floorThread->ptToFloor(p);
    out.x = at.x;
    out.y = at.y;
    int cursor = cursorNormal;
    bool tooltipKept = false;
    const bool editable = isEditable();
    // The bars lie on top of the floor and do not scroll with it, so they are tested first and in
    // section coordinates. In a read-only view a bar still covers the floor but offers no jack.
    if (inputBar.isVisible() && inputBar.getBounds().contains(p))
    {
        if (editable)
        {
            out.kind = FloorHitTest::jack;
            out.entry = inputEntry;
            // The input bar answers with side 2 and the output bar with side 1. _barHit uses the
            // same pair, and the two must agree for cables to join correctly.
            out.side = 2;
            cursor = KCursors::curJack;
        }
    }
    else if (outputBar.isVisible() && outputBar.getBounds().contains(p))
    {
        if (editable)
        {
            out.kind = FloorHitTest::jack;
            out.entry = outputEntry;
            out.side = 1;
            cursor = KCursors::curJack;
        }
    }
    else
    {
        floorThread->hitTest(out.x, out.y, out);
        switch (out.kind)
        {
        case FloorHitTest::control:
        {
            juce::String text;
            if (out.drawable->getToolTip(out.ctrl, text))
            {
                auto* tip = KPMToolTip::getInstance();
                if (text != tip->getStr())
                {
                    tip->setStr(text);
                    tip->repaint();
                }
                // Placed only when it appears or when the control changes, so the tip stays put
                // while the mouse wanders over one control.
                if (!(tooltipShown && tooltipControl == out.ctrl))
                {
                    const auto screen = e.getScreenPosition();
                    tip->position(screen.x, screen.y);
                    tip->show();
                    tooltipShown = true;
                }
                tooltipKept = true;
            }
            cursor = editable ? KCursors::curHandPoint : cursorNormal;
            break;
        }
        case FloorHitTest::jack:
            cursor = editable ? KCursors::curJack : cursorNormal;
            break;
        case FloorHitTest::nothing:
            // An open hand shows that the empty floor can be pulled; mouseDown changes it to a
            // closed one.
            cursor = KCursors::curHandOpen;
            break;
        default:
            break;
        }
    }
    // Runs for callers that pass setCursor as false too: a test that finds no tip to keep hides
    // the one that is showing.
    if (!tooltipKept && tooltipShown)
        _hideTooltip();
    // The local marker for "normal" is turned back into 0 before it reaches the cursor code.
    if (setCursor)
        ForceUpdateMouseCursor((KCursors::KCURSOR_TYPE)(cursor == cursorNormal ? 0 : cursor));
    tooltipControl = out.ctrl;
}

juce::MouseEvent SectionFloor::_clientEvToFloor(const juce::MouseEvent& e) const
{
    const auto at = floorThread->ptToFloor(e.getPosition()).toFloat();
    // The controls work in floor coordinates, so the press has to be in them too, or distances
    // would mix two scales. Pressed at floor (400, 300) and now over (400, 280), the control sees
    // a vertical distance of -20 at any zoom.
    const juce::Point<float> press((float)currentHit.x, (float)currentHit.y);
    return juce::MouseEvent(e.source, at, e.mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY,
                            e.eventComponent, e.originalComponent, e.eventTime, press, juce::Time(0),
                            e.getNumberOfClicks(), !e.mouseWasClicked());
}

void SectionFloor::_openIOBar()
{
    // Open or opening bars stay as they are: restarting would make them jump.
    if (barOffset < 0 || (barOffset == 0 && barsOpen != 0))
        return;
    stopTimer();
    // A closing bar turns round by a change of sign: 11 becomes -11, and the next tick puts the
    // input bar at x = -4. From the closed state the slide starts at the full width.
    barOffset = barOffset > 0 ? -barOffset : -inputBar.getWidth();
    startTimer(barMs);
}

void SectionFloor::_closeIOBar()
{
    // Fully open bars start closing from their full width. Bars already closing carry on, so
    // repeated calls from mouseMove do not restart them.
    if (barsOpen != 0 && barOffset == 0)
    {
        stopTimer();
        barOffset = inputBar.getWidth();
        startTimer(barMs);
    }
    else if (barOffset > 0)
        return;
    else
    {
        stopTimer();
        // Opening bars turn round. Closed bars at rest also arrive here with 0: the single tick
        // that follows takes the closing branch and stops the timer again.
        barOffset = -barOffset;
        startTimer(barMs);
    }
}

void SectionFloor::timerCallback()
{
    const int W = getWidth();
    if (barOffset < 0)
    {
        if (!inputBar.isVisible())
        {
            inputBar.setVisible(true);
            outputBar.setVisible(true);
        }
        barOffset = juce::jmin(barOffset + barStep, 0);
        inputBar.setTopLeftPosition(barOffset, 0);
        // Mirrors the input bar at the right edge. With W = 900, bars 25 wide and an offset of
        // -18, the input bar is at -18 and this one at 893, so 7 pixels of each show.
        outputBar.setTopLeftPosition(W - outputBar.getWidth() - barOffset, 0);
        if (barOffset == 0)
        {
            stopTimer();
            barsOpen = 1;
        }
    }
    else
    {
        // While closing, the offset is the width still in view: at 18 the input bar is at -7 and
        // the output bar at W - 18.
        barOffset = juce::jmax(barOffset - barStep, 0);
        if (barOffset > 0)
        {
            inputBar.setTopLeftPosition(barOffset - inputBar.getWidth(), 0);
            outputBar.setTopLeftPosition(W - barOffset, 0);
        }
        else
        {
            stopTimer();
            barsOpen = 0;
            // Hidden once closed, so the bars no longer catch mouse events and _hitTest passes
            // them by.
            inputBar.setVisible(false);
            outputBar.setVisible(false);
        }
    }
}

void SectionFloor::_setButtonsVisible(bool visible)
{
    for (auto* b : {leftButton.get(), rightButton.get(), plusButton.get(), minusButton.get()})
        if (b != nullptr)
            b->setVisible(visible);
    repaint();
}

void SectionFloor::mouseEnter(const juce::MouseEvent&)
{
    // The four buttons are switched together, so the left one answers for all of them.
    if (leftButton != nullptr && !leftButton->isVisible())
        _setButtonsVisible(true);
}

void SectionFloor::mouseMove(const juce::MouseEvent& e)
{
    if (isEditable())
    {
        const int W = getWidth();
        const auto p = e.getPosition();
        // Tested against fixed strips at the edges and not the bars' own bounds, because a closed
        // bar is hidden or lies outside the section.
        const bool inLeft = juce::Rectangle<int>(0, 0, inputBar.getWidth(), inputBar.getHeight()).contains(p);
        const bool inRight =
            juce::Rectangle<int>(W - outputBar.getWidth(), 0, outputBar.getWidth(), outputBar.getHeight()).contains(p);
        if (inLeft || inRight)
            _openIOBar();
        else
            _closeIOBar();
    }
    // Without a button held, currentHit follows the mouse; from the press on it has to stay fixed,
    // because the gesture depends on it.
    _hitTest(e, currentHit, true);
}

void SectionFloor::IOBarMouseMove(IOBar* bar, const juce::MouseEvent&)
{
    if (isEditable())
        bar->ForceUpdateMouseCursor(KCursors::curJack);
}

// Shared by the floor, the bars and the buttons, since the mouse can leave the section by way of
// any of them.
void SectionFloor::_mouseExit(const juce::MouseEvent& e)
{
    if (currentHit.ctrl != nullptr)
    {
        // Gives the control its release, so it does not stay in a pressed state after the mouse
        // has gone.
        currentHit.ctrl->mouseUp(_clientEvToFloor(e));
        if (currentHit.drawable != nullptr)
            _redrawDrawable(currentHit.drawable);
        currentHit.ctrl = nullptr;
    }
    // Moving onto a child component also counts as an exit from the floor. Buttons and bars are
    // put away only when the point is really outside.
    if (!contains(e.position))
    {
        if (leftButton != nullptr && leftButton->isVisible())
            _setButtonsVisible(false);
        _closeIOBar();
        dragging = false;
    }
    _hideTooltip();
    ForceUpdateMouseCursor(KCursors::curStandard);
}

void SectionFloor::mouseExit(const juce::MouseEvent& e) { _mouseExit(e); }
void SectionFloor::IOBarMouseExit(IOBar*, const juce::MouseEvent& e) { _mouseExit(e); }
void SectionFloor::KDrawableButtonMouseExit(KDrawableButton*, const juce::MouseEvent& e) { _mouseExit(e); }

void SectionFloor::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
        return;
    // Kept because drop callbacks bring a position at most and no mouse event; _dropped and
    // itemDragMove build theirs from this one.
    lastEvent.emplace(e);
    dragging = false;
    // Panning computes from the view at the press, so the floor stays under the hand however many
    // drag events arrive.
    viewAtPress = floorThread->getView();
    // Must come before the event is converted for the control, because the conversion takes the
    // press position from currentHit.
    _hitTest(e, currentHit, false);
    if (currentHit.kind == FloorHitTest::nothing)
    {
        ForceUpdateMouseCursor(KCursors::curHandClose);
        _closeIOBar();
    }
    else if (currentHit.kind == FloorHitTest::control && isEditable() && currentHit.ctrl != nullptr)
    {
        _closeIOBar();
        // With Command held the control gets its press and release only.
        if (!e.mods.isCommandDown())
            dragging = true;
        currentHit.ctrl->mouseDown(_clientEvToFloor(e));
        _redrawDrawable(currentHit.drawable);
        updateTooltip();
    }
}

void SectionFloor::_barHit(IOBar* bar)
{
    // The whole bar acts as one jack, so the hit needs no position and refers to no effect.
    currentHit = FloorHitTest();
    currentHit.kind = FloorHitTest::jack;
    currentHit.entry = bar == &inputBar ? inputEntry : outputEntry;
    currentHit.side = bar == &inputBar ? 2 : 1;
}

void SectionFloor::IOBarMouseDown(IOBar* bar, const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
        return;
    lastEvent.emplace(e);
    dragging = false;
    // Stored in a read-only view as well; mouseDrag checks isEditable before it starts a cable.
    _barHit(bar);
}

void SectionFloor::_scrollWhileDrag(const juce::MouseEvent& e)
{
    const auto v = floorThread->getView();
    const auto f = floorThread->getFloorRect();
    const int W = getWidth();
    // Moves one step per drag event and stops at the floor's ends. With the view at x = 100 and
    // the pointer at the left edge it goes to 36, then to 0. At the right, a view 900 wide on a
    // floor ending at 2000 goes from 1060 to 1100 and not to 1124.
    int x = v.getX();
    if (e.x < edgeScroll && v.getX() >= 1)
        x = juce::jmax(v.getX() - edgeScroll, 0);
    else if (e.x > W - edgeScroll && v.getRight() < f.getRight())
        x = juce::jmin(v.getX() + edgeScroll, f.getRight() - v.getWidth());
    // At either end, or away from the edges, nothing moves and the surface is not rebuilt.
    if (x == v.getX())
        return;
    floorThread->setView(v.withX(x));
    floorThread->updateSurfaceNow();
    repaint();
}

void SectionFloor::mouseDrag(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
        return;
    lastEvent.emplace(e);
    // Kept at 1 or more because the panning below divides by them.
    const int W = juce::jmax(1, getWidth()), H = juce::jmax(1, getHeight());
    const bool inside = e.x >= 0 && e.x < getWidth() && e.y >= 0 && e.y < getHeight();
    switch (currentHit.kind)
    {
    case FloorHitTest::nothing:
    {
        const auto v = floorThread->getView();
        const auto p = viewAtPress;
        const auto press = e.getMouseDownPosition();
        // Converts mouse pixels to floor units by the zoom. In a section 900 wide that shows 1800
        // units, dragging 50 pixels to the right moves the view 100 units to the left.
        floorThread->scroll(p.getX() - ((e.x - press.x) * v.getWidth()) / W,
                            p.getY() - ((e.y - press.y) * v.getHeight()) / H);
        repaint();
        ForceUpdateMouseCursor(KCursors::curHandClose);
        break;
    }
    case FloorHitTest::body:
        if (!dragging)
        {
            // Until JUCE counts the movement as a drag, nothing starts and dragging stays false,
            // so mouseUp still treats the gesture as a click.
            if (!isEditable() || e.mouseWasClicked())
                return;
            _closeIOBar();
            auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
            if (container == nullptr || currentHit.drawable == nullptr)
                return;
            // createDragImage hands over a raw pointer, and this owner frees it on each way out.
            std::unique_ptr<juce::Image> image(currentHit.drawable->createDragImage());
            if (image == nullptr || !image->isValid())
                return;
            // Held in a member because the drag goes on after this handler returns. Each new drag
            // replaces the previous component.
            dragComponent = std::make_unique<DnDCompFloorContentEfx>(this);
            _post(new InstContMesDragStart());
            dragging = true;
            const auto screen = e.getScreenPosition();
            dragComponent->setBounds(screen.x - image->getWidth() / 2, screen.y - e.y, image->getWidth(),
                                     image->getHeight());
            container->startDragging(KPMDnD::fromEfx, dragComponent.get(), juce::ScaledImage(*image), false);
        }
        else
        {
            _scrollWhileDrag(e);
            ForceUpdateMouseCursor(inside ? KCursors::curStandard : KCursors::curNoDrag);
        }
        break;
    case FloorHitTest::control:
        // dragging was set at the press and is false with Command held, so the control then gets
        // no movement.
        if (dragging && isEditable() && currentHit.ctrl != nullptr && currentHit.drawable != nullptr)
        {
            currentHit.ctrl->mouseDrag(_clientEvToFloor(e));
            juce::String text;
            const bool hasText = currentHit.drawable->getToolTip(currentHit.ctrl, text);
            auto* tip = KPMToolTip::getInstance();
            const bool changed = hasText && text != tip->getStr();
            // The text changes with the value during the drag, so the tip is updated in place and
            // repainted only when the text differs.
            if (changed)
                tip->setStr(text);
            if (!tooltipShown && hasText)
            {
                const auto screen = e.getScreenPosition();
                tip->position(screen.x, screen.y);
                tip->show();
                tooltipShown = true;
            }
            else if (changed)
                tip->repaint();
            _redrawDrawable(currentHit.drawable);
            ForceUpdateMouseCursor(KCursors::curHandPoint);
        }
        break;
    case FloorHitTest::jack:
        if (!dragging)
        {
            if (!isEditable() || e.mouseWasClicked())
                return;
            // Slides the bars in so that the cable can be dropped on the input or the output.
            _openIOBar();
            auto* on = new FloorThreadRequestObj(FloorThreadRequestObj::highlightOn, nullptr);
            // The request carries the starting end; mouseUp sends the matching highlightOff once
            // the drag is over.
            on->hit = currentHit;
            floorThread->request(on);
            auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
            if (container == nullptr)
                return;
            dragComponent = std::make_unique<DnDCompFloorContentJack>(this);
            _post(new InstContMesDragStart());
            dragging = true;
            const auto screen = e.getScreenPosition();
            dragComponent->setBounds(screen.x, screen.y - e.y, 16, 16);
            // A cable end has no picture of its own.
            juce::Image none(juce::Image::ARGB, 1, 1, true);
            container->startDragging(KPMDnD::fromJack, dragComponent.get(), juce::ScaledImage(none), false);
        }
        else
        {
            _scrollWhileDrag(e);
            if (!inside)
            {
                _cursorEverywhere(KCursors::curNoDrag);
                break;
            }
            // Tested into a separate object, because currentHit must go on naming the end the
            // cable was pulled from.
            FloorHitTest scratch;
            _hitTest(*lastEvent, scratch, false);
            auto cursor = KCursors::curJack;
            if (scratch.kind == FloorHitTest::jack)
            {
                JointInf joint;
                fromEnd(currentHit, joint);
                _toEnd(scratch, joint);
                // Asks the engine in advance whether a drop here would be accepted, so the cursor
                // tells before the button is released. Away from any jack the plain cable cursor
                // stays.
                if (directCall(dcCanJoin, 0, 0, 0, &joint) == 0)
                    cursor = KCursors::curNoDrag;
            }
            _cursorEverywhere(cursor);
        }
        break;
    default:
        break;
    }
}

// The event is already in section coordinates and _barHit has set currentHit, so a cable pulled
// from a bar runs through the same code as one pulled from an effect.
void SectionFloor::IOBarMouseDrag(IOBar*, const juce::MouseEvent& e) { mouseDrag(e); }

void SectionFloor::mouseUp(const juce::MouseEvent& e)
{
    // On a release JUCE still lists the button just let go, so this passes left releases only.
    if (!e.mods.isLeftButtonDown())
        return;
    lastEvent.emplace(e);
    switch (currentHit.kind)
    {
    case FloorHitTest::control:
    {
        if (tooltipShown)
        {
            FloorHitTest at;
            floorThread->hitTest(floorThread->ptToFloor(e.getPosition()).x, floorThread->ptToFloor(e.getPosition()).y,
                                 at);
            // Released away from the control, the tip goes; released on it, the tip stays and
            // shows the final value.
            if (at.ctrl != currentHit.ctrl)
            {
                ForceUpdateMouseCursor(KCursors::curStandard);
                _hideTooltip();
                tooltipControl = nullptr;
            }
        }
        if (currentHit.ctrl != nullptr)
        {
            if (isEditable())
            {
                currentHit.ctrl->mouseUp(_clientEvToFloor(e));
                _redrawDrawable(currentHit.drawable);
            }
            updateTooltip();
            // Cleared last, since both the release and updateTooltip still need the control. A
            // later mouse exit then sends it no second release.
            currentHit.ctrl = nullptr;
        }
        break;
    }
    case FloorHitTest::jack:
        if (dragging)
        {
            ForceUpdateMouseCursor(KCursors::curStandard);
            _post(new InstContMesDragEnd());
            auto* off = new FloorThreadRequestObj(FloorThreadRequestObj::highlightOff, nullptr);
            off->hit = currentHit;
            floorThread->request(off);
            const int W = getWidth();
            const auto p = e.getPosition();
            const bool inStrip =
                juce::Rectangle<int>(0, 0, inputBar.getWidth(), inputBar.getHeight()).contains(p) ||
                juce::Rectangle<int>(W - outputBar.getWidth(), 0, outputBar.getWidth(), outputBar.getHeight())
                    .contains(p);
            // With the pointer still over a strip, mouseMove would open the bars again at once, so
            // they are left open.
            if (!inStrip)
                _closeIOBar();
        }
        break;
    case FloorHitTest::body:
        if (!dragging)
        {
            // A press and release without a drag selects the effect; entry 3, for example, selects
            // index 2.
            directCall(dcSetCurrent, currentHit.entry - 1);
            _post(new InstContMesUpdateAllUIExcPatchMan());
        }
        else
        {
            _post(new InstContMesDragEnd());
            ForceUpdateMouseCursor(KCursors::curStandard);
        }
        break;
    default:
        break;
    }
    dragging = false;
}

void SectionFloor::IOBarMouseUp(IOBar* bar, const juce::MouseEvent& e)
{
    lastEvent.emplace(e);
    // Sets the hit again for the bar where the press began, so highlightOff names the same end as
    // highlightOn did.
    _barHit(bar);
    if (dragging && e.mods.isLeftButtonDown())
    {
        _post(new InstContMesDragEnd());
        auto* off = new FloorThreadRequestObj(FloorThreadRequestObj::highlightOff, nullptr);
        off->hit = currentHit;
        floorThread->request(off);
    }
    dragging = false;
}

void SectionFloor::mouseDoubleClick(const juce::MouseEvent& e)
{
    // A local hit, so a double click does not disturb the one stored by the press.
    FloorHitTest hit;
    _hitTest(e, hit, false);
    if (e.mods.isLeftButtonDown())
    {
        if (hit.kind == FloorHitTest::body)
        {
            directCall(dcSetCurrent, hit.entry - 1);
            _post(new InstContMesUpdateAllUIExcPatchMan());
            floorThread->zoomFx(hit.drawable);
        }
        else if (hit.kind == FloorHitTest::jack && isEditable())
        {
            JointInf joint;
            _toEnd(hit, joint);
            // Asks for the opposite of the present state: the engine answers 0 when the cable is
            // not upward, and then upward becomes true.
            joint.upward = directCall(dcIsUpward, 0, 0, 0, &joint) == 0;
            if (directCall(dcUpDown, 0, 0, 0, &joint) != 0)
            {
                directCall(dcMarkEdited);
                _post(new InstContMesUpdateAllUIExcPatchMan());
            }
        }
    }
    else if (e.mods.isRightButtonDown() && isEditable())
    {
        if (hit.kind == FloorHitTest::body || hit.kind == FloorHitTest::control)
        {
            directCall(dcDelete, hit.entry - 1);
            // The stored hit may name the effect just deleted, so it is cleared before any later
            // handler can use it.
            currentHit = FloorHitTest();
            directCall(dcMarkEdited);
        }
        else if (hit.kind == FloorHitTest::jack)
        {
            JointInf joint;
            _toEnd(hit, joint);
            if (directCall(dcDelJoint, 0, 0, 0, &joint) != 0)
            {
                directCall(dcMarkEdited);
                _post(new InstContMesUpdateAllUIExcPatchMan());
            }
        }
    }
}

void SectionFloor::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    floorThread->magnify(wheel.deltaY >= 0 ? 1 : -1);
    repaint();
    if (auto* parent = getParentComponent())
        parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
}

void SectionFloor::buttonClicked(juce::Button* button)
{
    if (button == plusButton.get() || button == minusButton.get())
    {
        floorThread->magnify(button == plusButton.get() ? -1 : 1);
        repaint();
        return;
    }
    if (button != leftButton.get() && button != rightButton.get())
        return;
    // Holding this reference keeps the chain, and the effect passed to zoomFx, alive while the
    // engine calls run.
    const auto chain = floorThread->refCurrentChain();
    if (chain == nullptr)
        return;
    int index = 0;
    // The selection stops at the ends and does not wrap: from index 0 left stays at 0, and with
    // five effects right stays at 4.
    if (button == leftButton.get())
        index = juce::jmax(directCall(dcGetCurrent) - 1, 0);
    else
        index = juce::jmin(directCall(dcGetCurrent) + 1, chain->size() - 1);
    directCall(dcSetCurrent, index);
    _post(new InstContMesUpdateAllUIExcPatchMan());
    floorThread->zoomFx((*chain)[index]);
}

// Drops

bool SectionFloor::isInterestedInDragSource(const SourceDetails& details)
{
    if (!isEditable())
        return false;
    const juce::String d = details.description.toString();
    if (d == KPMDnD::fromAssigner || d == KPMDnD::fromEfx || d == KPMDnD::fromJack)
        return true;
    if (d == KPMDnD::fromCatalog)
    {
        auto* icon = dynamic_cast<Kpm_CatalogDragSource*>(details.sourceComponent.get());
        // Limits catalog drops to a range of categories; icons outside it are refused before any
        // insert is tried.
        return icon != nullptr && icon->GetCategory() >= 4 && icon->GetCategory() <= 10;
    }
    return false;
}

void SectionFloor::itemDragEnter(const SourceDetails& details)
{
    if (details.description.toString() == KPMDnD::fromCatalog)
        if (auto* source = dynamic_cast<Kpm_DragAndDropComponent*>(details.sourceComponent.get()))
            source->cursorType = KCursors::curStandard;
}

void SectionFloor::itemDragExit(const SourceDetails& details)
{
    const juce::String d = details.description.toString();
    if (d == KPMDnD::fromCatalog || d == KPMDnD::fromAssigner || d == KPMDnD::fromAmp)
        if (auto* source = dynamic_cast<Kpm_DragAndDropComponent*>(details.sourceComponent.get()))
            source->cursorType = KCursors::curNoDrag;
}

void SectionFloor::itemDragMove(const SourceDetails& details)
{
    if (!isEditable() || details.description.toString() != KPMDnD::fromAssigner || !lastEvent.has_value())
        return;
    auto* source = dynamic_cast<AssignerDropComponent*>(details.sourceComponent.get());
    if (source == nullptr)
        return;
    FloorHitTest hit;
    // SourceDetails holds only a position, so the last mouse event serves as a template and is
    // moved there. Without an earlier press there is no template, and the handler returns at the
    // top.
    _hitTest(lastEvent->withNewPosition(details.localPosition), hit, false);
    // The same conditions as in _dropped: a control under the pointer, on an effect whose item is
    // a TypeLib. The cursor thus promises only what the drop will do.
    const bool onControl =
        hit.ctrl != nullptr && hit.drawable != nullptr && dynamic_cast<TypeLib*>(hit.drawable->getItem()) != nullptr;
    source->cursorType = onControl ? KCursors::curStandard : KCursors::curNoDrag;
}

void SectionFloor::itemDropped(const SourceDetails& details)
{
    // Drops on the floor and on a bar meet in _dropped, so both follow the same rules.
    _dropped(details.description.toString(), details.sourceComponent.get(), details.localPosition.x,
             details.localPosition.y);
}

void SectionFloor::IOBarItemDropped(IOBar*, const juce::String& description, juce::Component* source, int x, int y)
{
    _dropped(description, source, x, y);
}

void SectionFloor::_dropped(const juce::String& d, juce::Component* sourceComponent, int x, int y)
{
    if (!isEditable())
        return;
    auto* source = dynamic_cast<Kpm_DragAndDropComponent*>(sourceComponent);
    if (d == KPMDnD::fromCatalog && source != nullptr)
    {
        // A local copy, because the engine call takes the address of a modifiable string.
        juce::String key = source->description;
        if (directCall(dcInsert, floorThread->ptToIdx(x), 0, 0, &key) != 0)
            directCall(dcMarkEdited);
        source->dropAccepted();
    }
    else if (d == KPMDnD::fromEfx && source != nullptr)
    {
        if (currentHit.drawable == nullptr || !_hitStillAt(currentHit))
            return;
        // ptToIdx gives a gap between effects, not an effect. For the effect at index 2, gap 2
        // lies before it and gap 3 after it, so neither moves it; gap 4 takes it past its
        // right-hand neighbour.
        const int to = floorThread->ptToIdx(x), from = currentHit.entry - 1;
        // Just before or just after itself the effect would stay where it is.
        if (to == from || to == from + 1)
            return;
        if (directCall(dcMove, to, from) != 0)
            directCall(dcMarkEdited);
    }
    else if (d == KPMDnD::fromJack)
    {
        if (!lastEvent.has_value() || !_hitStillAt(currentHit))
            return;
        FloorHitTest at;
        // Uses the last mouse event and not x and y, so a drop on a bar and one on the floor are
        // judged in the same coordinates.
        _hitTest(*lastEvent, at, false);
        JointInf joint;
        int result = 0;
        if (at.kind == FloorHitTest::jack)
        {
            fromEnd(currentHit, joint);
            _toEnd(at, joint);
            result = directCall(dcJoin, 0, 0, 0, &joint);
        }
        else
        {
            _toEnd(currentHit, joint);
            // Let go away from any jack, the cable is not joined but bent: pressed at y = 200 and
            // released at 150 it goes upward, released at 250 downward.
            joint.upward = lastEvent->y < lastEvent->getMouseDownY();
            result = directCall(dcUpDown, 0, 0, 0, &joint);
        }
        if (result != 0)
        {
            directCall(dcMarkEdited);
            _post(new InstContMesUpdateAllUIExcPatchMan());
        }
    }
    else if (d == KPMDnD::fromAssigner)
    {
        auto* row = dynamic_cast<AssignerDropComponent*>(sourceComponent);
        // Without a press in this section there is no event to build the hit test from, and the
        // drop is ignored.
        if (row == nullptr || !_sameEditor(row) || !lastEvent.has_value())
            return;
        FloorHitTest hit;
        _hitTest(lastEvent->withNewPosition(juce::Point<int>(x, y)), hit, false);
        auto* lib = hit.drawable != nullptr ? dynamic_cast<TypeLib*>(hit.drawable->getItem()) : nullptr;
        // The last argument is true only for a tap control, which the assignment has to tell apart
        // from the others.
        if (lib != nullptr && hit.ctrl != nullptr)
            row->Assigned(lib, hit.ctrl->getDspIdx(), hit.ctrl->getType() == UICtrlTap);
    }
}
