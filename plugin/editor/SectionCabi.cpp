/*
 * Shows two graphics fetched from the engine, a cabinet and a microphone, and turns mouse, wheel,
 * button and drop input into changes to them. updateStateAccordingToDSP asks for both, holds a
 * reference on each and composes the cabinet into roomCopy; paint then stretches a cut-out of
 * roomCopy into offScreen, sized by the microphone's distance. The dirty flag links the two steps:
 * a change to the picture sets it, and paint clears it after rebuilding. Deleting or dropping a
 * part goes through directCall and is followed by dcMarkEdited.
 */
#include "SectionCabi.h"

#include "ImgProcess.h"
#include "KPMDropSources.h"
#include "KpmEmbeddedArt.h"
#include "LayoutArea.h"
#include "TypeUI.h"
#include "controller/InstContMes.h"
#include "graph/TypeLib.h"

namespace
{
// Operation codes for directCall. The engine picks the action by number, so a value here can
// change only together with the engine's side.
constexpr int dcMarkEdited = 1;
constexpr int dcDropKey = 5;
constexpr int dcPartUI = 7;
constexpr int dcDeletePart = 8;
// Part selectors passed along with an operation. The last is 2 + 4, so one delete or one catalog
// drop addresses cabinet and microphone together.
constexpr int partCabinet = 2;
constexpr int partMic = 4;
constexpr int partCabinetAndMic = 6;
// Parameter numbers handed to an assignment row when it is dropped on this pane; itemDropped picks
// between them by height.
constexpr int prmDistance = 1;
constexpr int prmPosition = 2;
} // namespace

DnDCompCabContent::DnDCompCabContent(SectionCabi* pane)
    : Kpm_DragAndDropComponent(pane)
    , owner(pane)
{
}

// Runs when a drop target takes the dragged pane, as the trash can does. The removal goes through
// deleteCurrent, so the edit check and the refresh are the same as for a right double click.
void DnDCompCabContent::dropAccepted()
{
    if (owner != nullptr)
        owner->deleteCurrent();
}

SectionCabi::SectionCabi(EditorEngineIF* engine)
    : KPMComponent(engine)
{
    // Either button stays null when its picture cannot be decoded, so code that uses them has to
    // cope with null.
    minusButton = makeButton("KPM_CAB_MINUS", ResCabi::magminus_png, ResCabi::magminus_pngSize, 300);
    plusButton = makeButton("KPM_CAB_PLUS", ResCabi::magplus_png, ResCabi::magplus_pngSize, 337);
    setWantsKeyboardFocus(true);
    // room stays untouched as the clean background; roomCopy is the one that gets the cabinet
    // painted in.
    room = juce::ImageCache::getFromMemory(ResCabi::bkgd_jpg, ResCabi::bkgd_jpgSize);
    if (room.isValid())
        roomCopy = room.createCopy();
}

SectionCabi::~SectionCabi()
{
    // Balances the retain made in updateStateAccordingToDSP when the part was taken over.
    if (cabinet != nullptr)
        cabinet->releaseCorrespondingDSP();
    if (microphone != nullptr)
        microphone->releaseCorrespondingDSP();
}

std::unique_ptr<KDrawableButton> SectionCabi::makeButton(const char* name, const void* data, int size, int x)
{
    const juce::Image image = juce::ImageCache::getFromMemory(data, size);
    if (!image.isValid())
        return nullptr;
    auto button = std::make_unique<KDrawableButton>(name, juce::DrawableButton::ImageRaw);
    // The drawable can live on the stack because setImages makes its own copies. The same picture
    // serves all enabled states, so the button does not change under the mouse.
    juce::DrawableImage picture(image);
    button->setImages(&picture, nullptr, &picture, nullptr, &picture, nullptr, &picture, nullptr);
    button->setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    button->setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    button->setBounds(x, 0, 30, 34);
    button->setWantsKeyboardFocus(false);
    button->addListener(this);
    button->setExitListener(this);
    // Added without being made visible: _updatePlusMinus decides when the buttons appear. The
    // parent does not own its child; the returned pointer does.
    addChildComponent(*button);
    return button;
}

bool SectionCabi::_updatePlusMinus()
{
    if (minusButton == nullptr || plusButton == nullptr)
        return false;
    // Asks for the mouse position itself instead of taking an event, so it can also be called
    // after a state change with no mouse movement. The buttons need a microphone to act on and an
    // editable view.
    const bool shown = getLocalBounds().contains(getMouseXYRelative()) && microphone != nullptr && isEditable();
    // minusButton's visibility stands for both, since they are switched together. Returning false
    // here spares the caller a repaint.
    if (shown == minusButton->isVisible())
        return false;
    minusButton->setVisible(shown);
    plusButton->setVisible(shown);
    return true;
}

void SectionCabi::updateStateAccordingToDSP()
{
    ItemUI* answer = nullptr;
    directCall(dcPartUI, partCabinet, 0, 0, &answer);
    // A null answer, or one of another type, becomes null here and is treated as "no cabinet".
    auto* cab = dynamic_cast<TypeUICabi*>(answer);
    if (cab != cabinet)
    {
        if (cab != nullptr)
        {
            // The new cabinet is retained and stored before the old one is released, so the member
            // never points at an object this pane has already let go.
            cab->retainCorrespondingDSP();
            cab->setParentInf(room.getWidth(), room.getHeight());
        }
        TypeUICabi* old = cabinet;
        cabinet = cab;
        if (old != nullptr)
            old->releaseCorrespondingDSP();
        dirty = true;
        if (room.isValid())
        {
            // Starts again from the clean room; painting over the previous copy would leave the
            // old cabinet showing around a smaller new one.
            roomCopy = room.createCopy();
            if (cabinet != nullptr && cabinet->getBkdg() != nullptr)
            {
                juce::Graphics g(roomCopy);
                const auto r = cabinet->rectOrg();
                const juce::Image& picture = *cabinet->getBkdg();
                g.drawImage(picture, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, picture.getWidth(),
                            picture.getHeight());
            }
        }
    }
    answer = nullptr;
    directCall(dcPartUI, partMic, 0, 0, &answer);
    auto* mic = dynamic_cast<TypeUIMic*>(answer);
    if (mic != microphone)
    {
        if (mic != nullptr)
        {
            mic->retainCorrespondingDSP();
            // The microphone is placed relative to the pane, with a margin at both sides, while
            // the cabinet is placed in room pixels.
            mic->setParentInf(getWidth(), getHeight(), micMargin, micMargin);
        }
        TypeUIMic* old = microphone;
        microphone = mic;
        if (old != nullptr)
            old->releaseCorrespondingDSP();
        // A gesture on the old microphone ends with it.
        micDrag = false;
        dirty = true;
        // No drawn distance is valid for the new microphone, so the comparison below cannot take
        // it for already drawn.
        lastDistance = -1;
    }
    // Catches a microphone changed from elsewhere: paint recorded the position and distance it
    // last drew, and a difference means the image is out of date.
    if (microphone != nullptr &&
        (microphone->rectOrg().getX() != lastMicX || microphone->getDistance() != lastDistance))
        dirty = true;
    if ((int)getCurOrg() != lastDisplayState)
        dirty = true;
    if (_updatePlusMinus() || dirty)
        repaint();
}

juce::Rectangle<int> SectionCabi::sourceRect(int d, juce::Rectangle<int> c, juce::Point<int> roomSize)
{
    // k falls from 1 to 0 as d goes from 0 to 16, slowly at first. With a room of 800 x 600 and c
    // at (300, 200) sized 200 x 160, d = 0 gives c itself and d = 16 the whole room. At d = 8, t
    // is 0.5 and k is 0.75, which gives (225, 150) sized 350 x 270.
    const float t = (float)d * 0.0625f;
    const float k = 1.0f - t * t;
    return {(int)((float)c.getX() * k), (int)((float)c.getY() * k),
            roomSize.x - (int)((float)(roomSize.x - c.getWidth()) * k),
            roomSize.y - (int)((float)(roomSize.y - c.getHeight()) * k)};
}

void SectionCabi::paint(juce::Graphics& g)
{
    // The off-screen image is made on the first paint with a real size; a pane without area draws
    // nothing.
    if (!offScreen.isValid())
    {
        if (getWidth() <= 0 || getHeight() <= 0)
            return;
        offScreen = juce::Image(juce::Image::RGB, getWidth(), getHeight(), true);
    }
    if (dirty && room.isValid())
    {
        // With no microphone the distance counts as 16, which shows the whole room.
        const int d = microphone != nullptr ? microphone->getDistance() : 16;
        const auto centre = cabinet != nullptr ? cabinet->scaledCenter() : getLocalBounds();
        const auto source = sourceRect(d, centre, {roomCopy.getWidth(), roomCopy.getHeight()});
        offScreen.clear(offScreen.getBounds());
        {
            // The inner block ends this Graphics before the sepia step below works on the pixels
            // of the same image.
            juce::Graphics og(offScreen);
            og.drawImage(roomCopy, 0, 0, getWidth(), getHeight(), source.getX(), source.getY(), source.getWidth(),
                         source.getHeight());
            // Remembers what was drawn, for the comparisons in updateStateAccordingToDSP.
            lastDistance = d;
            if (microphone != nullptr)
            {
                microphone->drawAll(og);
                lastMicX = microphone->rectOrg().getX();
            }
        }
        if (getCurOrg() == curOrgOriginal)
            ImgProcess::ApplyColorMatrix(offScreen, 0, 0, offScreen.getWidth(), offScreen.getHeight(),
                                         ImgProcess::imgProcSepia);
        lastDisplayState = (int)getCurOrg();
        dirty = false;
    }
    g.drawImageAt(offScreen, 0, 0);
}

void SectionCabi::drawChangedPrms()
{
    // Only marks the image as stale and posts a message; nothing is drawn in this call.
    dirty = true;
    if (controller != nullptr)
        controller->RequestKPM(new InstContMesRepaintCab());
}

void SectionCabi::ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type)
{
    forceCursorInLayout(*this, cursorForced, type);
}

void SectionCabi::mouseDown(const juce::MouseEvent& e)
{
    externalDrag = false;
    micDrag = false;
    if (isEditable() && e.mods.isLeftButtonDown() && microphone != nullptr && microphone->rectOrg().contains(e.x, e.y))
    {
        micDrag = true;
        // The start position is kept so that each drag event computes from it and rounding or
        // skipped events do not add up.
        dragStartX = microphone->getMixXPos();
    }
}

void SectionCabi::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEditable() || !e.mods.isLeftButtonDown())
        return;
    // Once the pane itself is being dragged, drop targets set cursorType on the drag component,
    // and this branch is what puts it on the screen.
    if (externalDrag)
    {
        if (dragComponent != nullptr)
            ForceUpdateMouseCursor(dragComponent->cursorType);
        return;
    }
    if (micDrag)
    {
        if (microphone == nullptr)
            return;
        const int x = dragStartX + e.getDistanceFromDragStartX();
        if (x != microphone->getMixXPos())
        {
            microphone->setMixXPos(x);
            dirty = true;
            repaint();
        }
        return;
    }
    // Reached when the press was not on the microphone: the whole pane is dragged, provided there
    // is a part to drag, a rendered picture and real movement.
    if ((cabinet == nullptr && microphone == nullptr) || !e.mouseWasDraggedSinceMouseDown() || !offScreen.isValid())
        return;
    externalDrag = true;
    if (dragComponent == nullptr)
        dragComponent = std::make_unique<DnDCompCabContent>(this);
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr)
        return;
    const int w = offScreen.getWidth() / 2, h = offScreen.getHeight() / 2;
    if (w <= 0 || h <= 0)
        return;
    // The drag picture is the current rendering at half size and reduced opacity: a 400 x 300 pane
    // is dragged as 200 x 150.
    juce::Image image(juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g(image);
        g.drawImage(offScreen, 0, 0, w, h, 0, 0, offScreen.getWidth(), offScreen.getHeight());
    }
    image.multiplyAllAlphas(0.6f);
    const auto screen = e.getScreenPosition();
    dragComponent->setBounds(screen.x - e.x, screen.y - e.y, w, h);
    container->startDragging(KPMDnD::fromCab, dragComponent.get(), juce::ScaledImage(image), false);
    if (controller != nullptr)
        controller->RequestKPM(new InstContMesDragStart());
    dragComponent->cursorType = KCursors::curStandard;
}

void SectionCabi::endExternalDrag()
{
    // Both mouseUp and mouseExit come here; the flag makes sure that one drag posts one end
    // message.
    if (!externalDrag)
        return;
    if (controller != nullptr)
        controller->RequestKPM(new InstContMesDragEnd());
    ForceUpdateMouseCursor(KCursors::curStandard);
    externalDrag = false;
}

void SectionCabi::mouseUp(const juce::MouseEvent&)
{
    micDrag = false;
    endExternalDrag();
}

void SectionCabi::mouseExit(const juce::MouseEvent& e)
{
    if (!getLocalBounds().contains(e.getPosition()) && _updatePlusMinus())
        repaint();
    micDrag = false;
    endExternalDrag();
}

// A mouse leaving by way of a button sends its exit to the button and not to the pane, so it is
// forwarded here.
void SectionCabi::KDrawableButtonMouseExit(KDrawableButton*, const juce::MouseEvent& e) { mouseExit(e); }

void SectionCabi::mouseEnter(const juce::MouseEvent&)
{
    if (_updatePlusMinus())
        repaint();
}

void SectionCabi::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // In the read-only view the wheel scrolls nothing, not even an
    // enclosing view.
    if (!isEditable())
        return;
    if (microphone != nullptr && wheel.deltaY != 0.0f)
    {
        // Wheel down moves the microphone one step away and wheel up one step closer, the same
        // steps as the minus and plus buttons.
        microphone->setDistance(microphone->getDistance() + (wheel.deltaY < 0.0f ? 1 : -1));
        dirty = true;
        repaint();
    }
    KPMComponent::mouseWheelMove(e, wheel);
}

void SectionCabi::buttonClicked(juce::Button* button)
{
    if (microphone == nullptr)
        return;
    if (button == minusButton.get())
        microphone->setDistance(microphone->getDistance() + 1);
    else if (button == plusButton.get())
        microphone->setDistance(microphone->getDistance() - 1);
    else
        return;
    dirty = true;
    repaint();
}

void SectionCabi::deleteCurrent()
{
    // A zero result means nothing was removed, so the patch is not marked as edited.
    if (!isEditable() || directCall(dcDeletePart, partCabinetAndMic) == 0)
        return;
    // Fetches the parts again at once, so the references to the removed ones are released and the
    // buttons can hide.
    updateStateAccordingToDSP();
    _updatePlusMinus();
    repaint();
    directCall(dcMarkEdited);
}

void SectionCabi::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        deleteCurrent();
}

bool SectionCabi::isInterestedInDragSource(const SourceDetails& details)
{
    return isEditable() && PartDrop::isInterested(details, controller, 2, 3, KPMDnD::fromCab);
}

void SectionCabi::itemDragEnter(const SourceDetails& details) { PartDrop::dragEnter(details, KPMDnD::fromCab); }

void SectionCabi::itemDragExit(const SourceDetails& details) { PartDrop::dragExit(details, KPMDnD::fromCab); }

void SectionCabi::itemDragMove(const SourceDetails& details)
{
    if (details.description.toString() != KPMDnD::fromAssigner)
        return;
    // The row's cursor tells whether a drop would work: without a microphone there is nothing to
    // assign to.
    if (auto* source = dynamic_cast<AssignerDropComponent*>(details.sourceComponent.get()))
        source->cursorType = microphone != nullptr ? KCursors::curStandard : KCursors::curNoDrag;
}

void SectionCabi::itemDropped(const SourceDetails& details)
{
    if (!isEditable())
        return;
    try
    {
        const juce::String description = details.description.toString();
        if (description == KPMDnD::fromCatalog)
        {
            juce::String key;
            if (PartDrop::catalogKey(details, key))
            {
                directCall(dcDropKey, partCabinetAndMic, 0, 0, &key);
                directCall(dcMarkEdited);
            }
        }
        else if (description == KPMDnD::fromAssigner)
        {
            auto* source = PartDrop::ownAssignerRow(details, controller);
            if (source == nullptr)
                return;
            auto* lib = microphone != nullptr ? dynamic_cast<TypeLib*>(microphone->getItem()) : nullptr;
            // The upper half of the pane assigns the distance and the lower half the position. In
            // a pane 200 high, y = 99 still means distance and y = 100 means position.
            if (source != nullptr && lib != nullptr)
                source->Assigned(lib, details.localPosition.y < getHeight() / 2 ? prmDistance : prmPosition, false);
        }
    }
    catch (...)
    {
        // A failed drop ends quietly.
    }
}
