/*
 * Shows the current amplifier and passes mouse gestures on to its controls.
 * updateStateAccordingToDSP asks the engine for the amplifier's drawable, swaps it in and queues a
 * full redraw, while control moves queue partial ones. AmpThread takes the requests one by one,
 * draws, and asks the controller for a repaint, after which paint puts the picture on screen. A
 * drag that starts on a control works that control; one that starts elsewhere carries the
 * amplifier's picture out. Drops from the catalog become direct calls to the engine, and drops
 * from the assigner become assignments to the control under the pointer.
 */
#include "SectionAmp.h"

#include "CtrlBase.h"
#include "ImgProcess.h"
#include "KPMDropSources.h"
#include "KPMToolTip.h"
#include "KpmEmbeddedArt.h"
#include "LayoutArea.h"
#include "TypeUI.h"
#include "controller/InstContMes.h"
#include "graph/TypeLib.h"

namespace
{
// Command numbers for directCall's first argument, with partAmp as its second. The receiver must
// use the same values.
constexpr int dcMarkEdited = 1;
constexpr int dcDropKey = 5;
constexpr int dcPartUI = 7;
constexpr int dcDeletePart = 8;
constexpr int partAmp = 1;

// Waits for a wake-up at most this long before looking at the queue again.
constexpr int idleWaitMs = 1024;

// Gives a half-size, 60 % opaque copy, so 301 x 101 becomes 150 x 50. A source under two pixels
// either way would halve to nothing and gives an invalid image instead.
juce::Image scaledDragImage(const juce::Image& from)
{
    const int w = from.getWidth() / 2, h = from.getHeight() / 2;
    if (w <= 0 || h <= 0)
        return {};
    juce::Image image(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(image);
        g.drawImage(from, 0, 0, w, h, 0, 0, from.getWidth(), from.getHeight());
    }
    image.multiplyAllAlphas(0.6f);
    return image;
}
} // namespace

// AmpThread

AmpThread::AmpThread(SectionAmp& pane)
    : juce::Thread("KPM Amp Section Drawing Thread")
    , owner(pane)
{
}

AmpThread::~AmpThread()
{
    {
        // Requests not yet started are dropped, so the wait below covers at most the drawing in
        // progress.
        const juce::ScopedLock sl(queueLock);
        queue.clear();
    }
    // The flag goes up before the wake-up. The other way round, the thread could wake, see no
    // reason to end and sleep again for up to idleWaitMs.
    signalThreadShouldExit();
    notify();
    // However long the drawing in progress takes: stopping the thread by
    // force would leave the pane lock held.
    waitForThreadToExit(-1);
}

void AmpThread::request(int type)
{
    // Unknown types are refused here, because drawRequest treats whatever is not redrawAll as a
    // partial redraw.
    if (type != redrawAll && type != redrawChanged)
        return;
    {
        const juce::ScopedLock sl(queueLock);
        // The oldest pending request is never dropped: it may be being
        // waited for. A full redraw supersedes every later one, a partial
        // one only the later partial ones.
        for (size_t i = queue.size(); i-- > 1;)
            if (type == redrawAll || queue[i] == redrawChanged)
                queue.erase(queue.begin() + (long)i);
        // Example: with redrawAll, redrawChanged pending, a new redrawChanged replaces the second
        // entry, while a new redrawAll leaves two full redraws. The queue therefore stays short
        // however fast the mouse moves.
        queue.push_back(type);
    }
    // The wake-up is remembered if the thread is not waiting yet, so a request arriving just
    // before its wait is still served at once.
    notify();
}

std::vector<int> AmpThread::pending() const
{
    const juce::ScopedLock sl(queueLock);
    return queue;
}

// The queue lock is released before the drawing starts. updateStateAccordingToDSP calls request
// while it holds the pane lock, so taking the pane lock with the queue lock held could deadlock
// the two threads.
bool AmpThread::takeOldest(int& type)
{
    const juce::ScopedLock sl(queueLock);
    if (queue.empty())
        return false;
    type = queue.front();
    queue.erase(queue.begin());
    return true;
}

void AmpThread::run()
{
    hasRun = true;
    while (!threadShouldExit())
    {
        // The result is not looked at: after a wake-up or a timeout alike, the loop below empties
        // the queue, checking for the end of the thread before each drawing.
        wait(idleWaitMs);
        int type = 0;
        while (!threadShouldExit() && takeOldest(type))
            owner.drawRequest(type);
    }
}

// DnDCompAmpContent

DnDCompAmpContent::DnDCompAmpContent(SectionAmp* pane)
    : Kpm_DragAndDropComponent(pane)
    , owner(pane)
{
}

void DnDCompAmpContent::dropAccepted()
{
    // The amplifier was dragged out of this pane and taken by the target, so it is removed here.
    if (owner != nullptr)
        owner->deleteCurrent();
}

// SectionAmp

SectionAmp::SectionAmp(EditorEngineIF* engine, bool startThread)
    : KPMComponent(engine)
{
    // The thread object exists even when it is not started, so request can be called without a
    // check and the requests just stay queued.
    thread = std::make_unique<AmpThread>(*this);
    if (startThread)
        thread->begin();
}

SectionAmp::~SectionAmp()
{
    // No drawing runs on once the thread is gone.
    thread.reset();
    // From here on nothing else draws, so the drawable can be released without the pane lock. This
    // gives back the reference taken in updateStateAccordingToDSP.
    dragComponent.reset();
    hideTooltip();
    if (drawable != nullptr)
        drawable->releaseCorrespondingDSP();
}

void SectionAmp::drawRequest(int type)
{
    {
        // Held for the whole drawing, so that neither the drawable nor the image can be exchanged
        // halfway. A message thread that needs the lock waits until the drawing ends.
        const juce::ScopedLock sl(paneLock);
        if (drawable == nullptr || !offScreen.isValid())
            return;
        juce::Graphics g(offScreen);
        if (type == AmpThread::redrawAll)
        {
            g.fillAll(juce::Colours::black);
            drawable->drawAll(g);
            // The flag is set together with the pixels it describes, so paint does not tint a
            // picture drawn for the other display state.
            sepia = getCurOrg() == curOrgOriginal;
        }
        else
            drawable->drawChangedCtrlsAccordingToDsp(g);
    }
    // Sent after the pane lock is released, since the repaint it leads to takes that lock itself.
    if (controller != nullptr)
        controller->RequestKPM(new InstContMesRepaintAmp());
}

void SectionAmp::setCurOrg(CUR_ORG_STATE state)
{
    // The drawing thread reads the display state under the pane lock.
    const juce::ScopedLock sl(paneLock);
    KPMComponent::setCurOrg(state);
}

void SectionAmp::endControlGesture()
{
    // The old drawable may outlive the exchange (another owner keeps it): a
    // time box its pressed key still holds open must not report to it.
    if (pressed != nullptr)
        pressed->abandonGesture();
    pressed = nullptr;
    controlDrag = false;
    hideTooltip();
    hovered = nullptr;
}

void SectionAmp::hideTooltip()
{
    if (tooltipShown && KPMToolTip::exists())
        KPMToolTip::getInstance()->hide();
    tooltipShown = false;
}

void SectionAmp::updateStateAccordingToDSP()
{
    // Stays null when the engine has no amplifier to give. That case and an item that is not a
    // TypeUI both lead to the no-amplifier picture.
    ItemUI* answer = nullptr;
    directCall(dcPartUI, partAmp, 0, 0, &answer);
    auto* d = dynamic_cast<TypeUI*>(answer);
    if (d != drawable)
    {
        // The pressed and hovered controls belong to the old drawable, which
        // may go with its last reference: the gesture ends here.
        endControlGesture();
        {
            const juce::ScopedLock sl(paneLock);
            // The new drawable is retained before the old one is released, so anything the two
            // share keeps a reference throughout.
            if (d != nullptr)
                d->retainCorrespondingDSP();
            TypeUI* old = drawable;
            drawable = d;
            if (old != nullptr)
                old->releaseCorrespondingDSP();
        }
        // Called for its centring: the new drawable has no position in this pane yet.
        resized();
    }
    const juce::ScopedLock sl(paneLock);
    if (!offScreen.isValid() && getWidth() > 0 && getHeight() > 0)
        offScreen = juce::Image(juce::Image::RGB, getWidth(), getHeight(), true);
    // Queued even when the drawable is the same as before, because its values or the display state
    // may have changed.
    if (drawable != nullptr)
        thread->request(AmpThread::redrawAll);
    else
    {
        if (!noAmp.isValid())
            noAmp = juce::ImageCache::getFromMemory(ResAmp::noamp_jpg, ResAmp::noamp_jpgSize);
        // Drawn here and not by the thread, since drawRequest returns at once when there is no
        // drawable.
        if (offScreen.isValid() && noAmp.isValid())
        {
            juce::Graphics g(offScreen);
            g.drawImageAt(noAmp, 0, 0);
        }
        sepia = getCurOrg() == curOrgOriginal;
        repaint();
    }
}

void SectionAmp::resized()
{
    // Set outside the lock because the drawing thread does not touch this buffer; only resized and
    // paint use it.
    paintBuffer = getWidth() > 0 && getHeight() > 0 ? juce::Image(juce::Image::RGB, getWidth(), getHeight(), true)
                                                    : juce::Image();
    const juce::ScopedLock sl(paneLock);
    // Centres the drawable: one 300 wide in a pane 400 wide starts at x 50. One 500 wide starts at
    // -50 and loses the same amount on both sides.
    if (drawable != nullptr)
        drawable->setPos((getWidth() - drawable->rectOrg().getWidth()) / 2,
                         (getHeight() - drawable->rectOrg().getHeight()) / 2);
}

juce::Image SectionAmp::offScreenCopy()
{
    const juce::ScopedLock sl(paneLock);
    return offScreen.isValid() ? offScreen.createCopy() : juce::Image();
}

void SectionAmp::paint(juce::Graphics& g)
{
    if (!paintBuffer.isValid())
        return;
    bool inSepia = false;
    {
        // The inner block ends the drawing into the buffer and frees the pane lock before the
        // slower colour work begins.
        juce::Graphics pg(paintBuffer);
        pg.fillAll(juce::Colours::black);
        const juce::ScopedLock sl(paneLock);
        if (offScreen.isValid())
            pg.drawImageAt(offScreen, 0, 0);
        inSepia = sepia;
    }
    // The tint goes on the copy. The off-screen image keeps its true colours, so repeated paints
    // do not tint it twice and partial redraws still match their surroundings.
    if (inSepia)
        ImgProcess::ApplyColorMatrix(paintBuffer, 0, 0, paintBuffer.getWidth(), paintBuffer.getHeight(),
                                     ImgProcess::imgProcSepia);
    g.drawImageAt(paintBuffer, 0, 0);
}

void SectionAmp::drawChangedPrms()
{
    if (drawable != nullptr)
        thread->request(AmpThread::redrawChanged);
}

void SectionAmp::updateTooltip()
{
    // Refreshes a tip that is already visible, and only when its text differs; showing one is left
    // to mouseMove and mouseDrag.
    if (!tooltipShown || drawable == nullptr)
        return;
    juce::String text;
    if (drawable->getToolTip(hovered, text) && text != KPMToolTip::getInstance()->getStr())
    {
        KPMToolTip::getInstance()->setStr(text);
        KPMToolTip::getInstance()->repaint();
    }
}

void SectionAmp::deleteCurrent()
{
    // The engine is asked only when the pane is editable. An answer of 0 means nothing was
    // removed, so the patch is not marked as edited.
    if (!isEditable() || directCall(dcDeletePart, partAmp) == 0)
        return;
    updateStateAccordingToDSP();
    repaint();
    directCall(dcMarkEdited);
}

// The type counts only while the pointer is over the layout; elsewhere the call restores the arrow
// if a cursor was forced before.
void SectionAmp::ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type) { forceCursorInLayout(*this, cursorForced, type); }

void SectionAmp::mouseDown(const juce::MouseEvent& e)
{
    controlDrag = false;
    externalDrag = false;
    if (!isEditable() || !e.mods.isLeftButtonDown())
        return;
    pressed = drawable != nullptr ? drawable->hitTest(e.x, e.y) : nullptr;
    if (pressed == nullptr)
        return;
    // With the command key down the press still reaches the control, but the moves that follow are
    // ignored by mouseDrag.
    controlDrag = !e.mods.isCommandDown();
    pressed->mouseDown(e);
    thread->request(AmpThread::redrawChanged);
    updateTooltip();
}

void SectionAmp::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEditable() || !e.mods.isLeftButtonDown())
        return;
    if (pressed != nullptr)
    {
        if (!controlDrag)
            return;
        pressed->mouseDrag(e);
        juce::String text;
        // A pressed control implies a drawable, because endControlGesture clears pressed whenever
        // the drawable is exchanged.
        if (drawable->getToolTip(pressed, text))
        {
            auto* tip = KPMToolTip::getInstance();
            const bool changed = text != tip->getStr();
            if (changed)
                tip->setStr(text);
            if (!tooltipShown)
            {
                // The tip is placed once, when it first appears, and stays there during the drag
                // while its text follows the value.
                const auto at = e.getScreenPosition();
                tip->position(at.x, at.y);
                tip->show();
                tooltipShown = true;
            }
            else if (changed)
                tip->repaint();
        }
        thread->request(AmpThread::redrawChanged);
        ForceUpdateMouseCursor(KCursors::curHandPoint);
        return;
    }
    if (externalDrag)
    {
        if (dragComponent != nullptr)
            ForceUpdateMouseCursor(dragComponent->cursorType);
        return;
    }
    if (drawable == nullptr || !e.mouseWasDraggedSinceMouseDown())
        return;
    if (!offScreenCopy().isValid())
    {
        updateStateAccordingToDSP();
        if (!offScreenCopy().isValid())
            return;
    }
    // Further moves of the same drag now take the branch above and only update the cursor, so a
    // second drag is not started.
    externalDrag = true;
    if (dragComponent == nullptr)
        dragComponent = std::make_unique<DnDCompAmpContent>(this);
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr)
        return;
    const juce::Image image = scaledDragImage(offScreenCopy());
    const auto screen = e.getScreenPosition();
    // Screen position less local position gives the pane's top left corner on screen: a press at
    // local x 40 and screen x 540 puts the left edge at 500.
    dragComponent->setBounds(screen.x - e.x, screen.y - e.y, image.getWidth(), image.getHeight());
    container->startDragging(KPMDnD::fromAmp, dragComponent.get(), juce::ScaledImage(image), false);
    if (controller != nullptr)
        controller->RequestKPM(new InstContMesDragStart());
    dragComponent->cursorType = KCursors::curStandard;
}

void SectionAmp::mouseUp(const juce::MouseEvent& e)
{
    controlDrag = false;
    // In mouseUp, JUCE's modifiers still include the button just released, so this lets the end of
    // a left press through.
    if (!e.mods.isLeftButtonDown())
        return;
    // Released away from the pressed control, the tip would describe something no longer under the
    // pointer.
    if (tooltipShown && (drawable == nullptr || drawable->hitTest(e.x, e.y) != pressed))
    {
        ForceUpdateMouseCursor(KCursors::curStandard);
        hideTooltip();
        hovered = nullptr;
    }
    if (pressed != nullptr)
    {
        pressed->mouseUp(e);
        if (drawable != nullptr)
            thread->request(AmpThread::redrawChanged);
        updateTooltip();
        // Cleared once the control has had its mouseUp, so a mouseExit that follows does not end
        // the gesture a second time.
        pressed = nullptr;
    }
    if (externalDrag)
    {
        if (controller != nullptr)
            controller->RequestKPM(new InstContMesDragEnd());
        ForceUpdateMouseCursor(KCursors::curStandard);
        externalDrag = false;
    }
}

void SectionAmp::mouseExit(const juce::MouseEvent& e)
{
    // Ends whatever gesture mouseUp has not ended yet, so a control is not left pressed and the
    // controller still hears of the drag's end.
    if (pressed != nullptr)
    {
        pressed->mouseUp(e);
        if (drawable != nullptr)
            thread->request(AmpThread::redrawChanged);
        pressed = nullptr;
    }
    if (externalDrag)
    {
        if (controller != nullptr)
            controller->RequestKPM(new InstContMesDragEnd());
        ForceUpdateMouseCursor(KCursors::curStandard);
        externalDrag = false;
    }
    if (tooltipShown)
    {
        ForceUpdateMouseCursor(KCursors::curStandard);
        hideTooltip();
    }
    hovered = nullptr;
}

void SectionAmp::mouseMove(const juce::MouseEvent& e)
{
    CtrlBase* control = drawable != nullptr ? drawable->hitTest(e.x, e.y) : nullptr;
    juce::String text;
    if (control != nullptr)
    {
        ForceUpdateMouseCursor(isEditable() ? KCursors::curHandPoint : KCursors::curStandard);
        if (drawable->getToolTip(control, text))
        {
            auto* tip = KPMToolTip::getInstance();
            if (text != tip->getStr())
            {
                tip->setStr(text);
                tip->repaint();
            }
            // The tip moves only when it first appears or another control is reached. Within one
            // control it stays put and at most changes its text.
            if (!tooltipShown || control != hovered)
            {
                const auto at = e.getScreenPosition();
                tip->position(at.x, at.y);
                tip->show();
                tooltipShown = true;
            }
            hovered = control;
            return;
        }
    }
    if (tooltipShown)
    {
        hideTooltip();
        if (control == nullptr)
            ForceUpdateMouseCursor(KCursors::curStandard);
    }
    hovered = control;
}

void SectionAmp::mouseDoubleClick(const juce::MouseEvent& e)
{
    // A double click with the right button removes the amplifier; deleteCurrent itself checks that
    // the pane is editable.
    if (e.mods.isRightButtonDown())
        deleteCurrent();
}

bool SectionAmp::isInterestedInDragSource(const SourceDetails& details)
{
    return isEditable() && PartDrop::isInterested(details, controller, 0, 1, KPMDnD::fromAmp);
}

void SectionAmp::itemDragEnter(const SourceDetails& details) { PartDrop::dragEnter(details, KPMDnD::fromAmp); }

void SectionAmp::itemDragExit(const SourceDetails& details) { PartDrop::dragExit(details, KPMDnD::fromAmp); }

void SectionAmp::itemDragMove(const SourceDetails& details)
{
    if (details.description.toString() != KPMDnD::fromAssigner)
        return;
    auto* source = dynamic_cast<AssignerDropComponent*>(details.sourceComponent.get());
    if (source == nullptr)
        return;
    // An assignment needs both a control under the pointer and a drawable whose item is a TypeLib,
    // the same conditions itemDropped applies. Elsewhere the row shows the no-drop cursor.
    const bool onControl = drawable != nullptr && dynamic_cast<TypeLib*>(drawable->getItem()) != nullptr &&
                           drawable->hitTest(details.localPosition.x, details.localPosition.y) != nullptr;
    source->cursorType = onControl ? KCursors::curStandard : KCursors::curNoDrag;
}

void SectionAmp::itemDropped(const SourceDetails& details)
{
    if (!isEditable())
        return;
    try
    {
        const juce::String description = details.description.toString();
        if (description == KPMDnD::fromCatalog)
        {
            juce::String key;
            // Without a usable key the engine is not called and the patch is not marked as edited.
            if (PartDrop::catalogKey(details, key))
            {
                directCall(dcDropKey, partAmp, 0, 0, &key);
                directCall(dcMarkEdited);
            }
        }
        else if (description == KPMDnD::fromAssigner)
        {
            auto* source = PartDrop::ownAssignerRow(details, controller);
            if (source == nullptr)
                return;
            auto* lib = drawable != nullptr ? dynamic_cast<TypeLib*>(drawable->getItem()) : nullptr;
            CtrlBase* control =
                lib != nullptr ? drawable->hitTest(details.localPosition.x, details.localPosition.y) : nullptr;
            // The control is named by its index in the DSP, with a flag telling whether it is a
            // tap control.
            if (source != nullptr && control != nullptr)
                source->Assigned(lib, control->getDspIdx(), control->getType() == UICtrlTap);
        }
    }
    catch (...)
    {
        // A failed drop ends quietly; the patch is as the engine left it.
    }
}
