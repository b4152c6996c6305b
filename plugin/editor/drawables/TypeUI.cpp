/*
 * Builds the drawables of graph items from their XML descriptions and keeps pictures, controls and
 * item parameters in step. The base constructor reads the layout and makes the controls with the
 * drawable as their listener. An edit then goes from the control into the item, on to the engine
 * as a mark, and back from the item into the other controls. Jacks and the magnification area stay
 * relative to the drawable, while control bounds are absolute and move with setPos. Cabinet and
 * microphone take their place in the pane from setParentInf. Painting draws the whole drawable or
 * just what changed.
 */
#include "TypeUI.h"

#include "KPMUtilities.h"
#include "KXMLLib.h"
#include "controller/EditorEngineIF.h"
#include "graph/NetListItem.h"

#include <cmath>

namespace
{
// The code markEdited passes as the first argument of DirectCall.
constexpr int dcMarkEdited = 1;

// Null for an index out of range. The pointer leads into the vector itself, which holds good
// because the jack lists grow only in the constructor.
const juce::Rectangle<int>* at(const std::vector<juce::Rectangle<int>>& list, int i)
{
    return i >= 0 && i < (int)list.size() ? &list[(size_t)i] : nullptr;
}

// An index out of range reads as 0, so callers cannot tell it from a stored 0.
int element(const int (&values)[2], int i) { return i >= 0 && i < 2 ? values[i] : 0; }

// Alphas of a premultiplied ARGB image × factor.
void fadeAlpha(juce::Image& image, float factor) { image.multiplyAllAlphas(factor); }
} // namespace

TypeUI::TypeUI(NetListItem* it, juce::XmlElement* description, EditorEngineIF* engine)
    : item(it)
    , controller(engine)
{
    // Without an item there are no controls either, which is why loops over the controls may call
    // _refresh although it uses item unchecked.
    if (item == nullptr)
        return;
    background = item->getBkgdImg();
    juce::XmlElement* total = description != nullptr ? description->getChildByName("Total") : nullptr;
    if (total != nullptr)
    {
        int w = KXMLLib::searchGetInt(total, "Width", 0);
        int h = KXMLLib::searchGetInt(total, "Height", 0);
        // A side that is absent or 0 takes the background's; with no background it stays 0.
        if (w == 0)
            w = background != nullptr ? background->getWidth() : 0;
        if (h == 0)
            h = background != nullptr ? background->getHeight() : 0;
        rectOrgValue = {0, 0, w, h};
        if (auto* inputs = total->getChildByName("Inputs"))
            for (auto* jack : inputs->getChildWithTagNameIterator("Jack"))
            {
                const int x = KXMLLib::searchGetInt(jack, "PosX", 0), y = KXMLLib::searchGetInt(jack, "PosY", 0);
                inJacks.emplace_back(x, y, 34, 78);
                // The area around an input jack runs from x - 24 to x + 58, so a jack at (10, 40)
                // gets (-14, 0, 82, 126).
                inJackAreas.emplace_back(x - 24, y - 40, 82, 126);
            }
        if (auto* outputs = total->getChildByName("Outputs"))
            for (auto* jack : outputs->getChildWithTagNameIterator("Jack"))
            {
                const int x = KXMLLib::searchGetInt(jack, "PosX", 0), y = KXMLLib::searchGetInt(jack, "PosY", 0);
                outJacks.emplace_back(x, y, 34, 78);
                // Mirrors the input's area about x: from x - 58 to x + 24. A jack at x = 200 gets
                // an area starting at 142.
                outJackAreas.emplace_back(x - 58, y - 40, 82, 126);
            }
        if (auto* zoom = total->getChildByName("ZoomArea"))
            rectZoomValue = {KXMLLib::searchGetInt(zoom, "X", 0), KXMLLib::searchGetInt(zoom, "Y", 0),
                             KXMLLib::searchGetInt(zoom, "Width", 0), KXMLLib::searchGetInt(zoom, "Height", 0)};
        // Spans from the first input to the first output, 190 wide for jacks at 10 and 200. An
        // item lacking either side keeps an empty rectangle. Only the size is set here; setPos
        // supplies the position.
        if (!inJacks.empty() && !outJacks.empty())
            rectCollisionValue.setSize(outJacks[0].getX() - inJacks[0].getX(), rectOrgValue.getHeight());
    }
    if (auto* ctrls = description != nullptr ? description->getChildByName("Ctrls") : nullptr)
        for (auto* ctrl : ctrls->getChildWithTagNameIterator("Ctrl"))
            if (auto* control = dynamic_cast<CtrlBase*>(item->createCtrl(ctrl->getIntAttribute("index", 0))))
            {
                control->setListener(this);
                // The drawable owns the control from here on. The order of this list is the
                // painting order, later ones on top, and hitTest depends on it.
                controls.emplace_back(control);
            }
}

// Deletes the controls with their vector; the item, engine and background are plain pointers and
// are left alone.
TypeUI::~TypeUI() = default;

juce::String TypeUI::getKey() const { return item != nullptr ? item->getKey() : juce::String(); }

int TypeUI::getNumOfInJacks() { return item != nullptr ? item->getNumOfInJacks() : 0; }

int TypeUI::getNumOfOutJacks() { return item != nullptr ? item->getNumOfOutJacks() : 0; }

// These four give positions relative to the drawable's top left corner; add rectOrg's position for
// absolute ones.
const juce::Rectangle<int>* TypeUI::inJackPos(int i) const { return at(inJacks, i); }
const juce::Rectangle<int>* TypeUI::outJackPos(int i) const { return at(outJacks, i); }
const juce::Rectangle<int>* TypeUI::inJackCollision(int i) const { return at(inJackAreas, i); }
const juce::Rectangle<int>* TypeUI::outJackCollision(int i) const { return at(outJackAreas, i); }

int TypeUI::getShieldRouteOfJack(int i) const { return item != nullptr ? element(item->shieldRoutes, i) : 0; }

int TypeUI::getNextJackOfJack(int i) const { return item != nullptr ? element(item->nextInJacks, i) : 0; }

int TypeUI::getNextEfxOfJack(int i) const { return item != nullptr ? element(item->nextEntries, i) : 0; }

// The constructor takes no hold on the item, so whoever needs it to stay calls this and later
// releaseCorrespondingDSP.
void TypeUI::retainCorrespondingDSP()
{
    if (item != nullptr)
        item->retain();
}

void TypeUI::releaseCorrespondingDSP()
{
    // May delete the item and with it this drawable.
    if (item != nullptr)
        item->release();
}

void TypeUI::setPos(int x, int y)
{
    // The offset has to be taken before the position is overwritten. Controls carry absolute
    // bounds and are shifted by it: moving from (0, 0) to (50, 30) takes a control at (20, 20) to
    // (70, 50).
    const int dx = x - rectOrgValue.getX(), dy = y - rectOrgValue.getY();
    rectOrgValue.setPosition(x, y);
    for (auto& c : controls)
        c->setBounds(c->getBounds().translated(dx, dy));
    rectCollisionValue.setPosition(inJacks.empty() ? x : x + inJacks[0].getX(), y);
}

// Places the drawable so that its first input jack lands on (x, y). With the jack at (10, 40), a
// target of (100, 100) puts the drawable at (90, 60). Without input jacks this equals setPos.
void TypeUI::setPosOfInJack(int x, int y)
{
    const auto jack = inJacks.empty() ? juce::Rectangle<int>() : inJacks[0];
    setPos(x - jack.getX(), y - jack.getY());
}

CtrlBase* TypeUI::hitTest(int x, int y) const
{
    // Searches backwards so that the control painted last, the topmost, wins. One that is not
    // editable is passed over and lets the control beneath it take the hit.
    for (auto c = controls.rbegin(); c != controls.rend(); ++c)
        if ((*c)->hitTest(x, y) && (*c)->getEditable())
            return c->get();
    return nullptr;
}

bool TypeUI::getToolTip(CtrlBase* control, juce::String& text) const
{
    if (control == nullptr || control->getNoTooltip() || item == nullptr)
        return false;
    return item->getPrmDisp(control->getDspIdx(), text);
}

juce::Rectangle<int> TypeUI::dragImageSize(int w, int h)
{
    // The two steps run in turn, because a picture fitted in width can still be too high: 200 ×
    // 400 becomes 128 × 256, then 64 × 128. Smaller pictures are not enlarged, and the divisions
    // round down.
    if (w > 128)
    {
        h = h * 128 / w;
        w = 128;
    }
    if (h > 128)
    {
        w = w * 128 / h;
        h = 128;
    }
    return {0, 0, w, h};
}

juce::Image* TypeUI::createDragImage() const
{
    juce::Image* thumb = item != nullptr ? item->getThumb() : nullptr;
    if (thumb == nullptr || !thumb->isValid())
        return nullptr;
    const auto size = dragImageSize(thumb->getWidth(), thumb->getHeight());
    // A very flat or narrow thumbnail scales a side to nothing.
    if (size.isEmpty())
        return nullptr;
    auto* image = new juce::Image(juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    {
        // The inner block ends the graphics context, and so completes the drawing, before the
        // pixels are changed below.
        juce::Graphics g(*image);
        g.drawImage(*thumb, 0, 0, size.getWidth(), size.getHeight(), 0, 0, thumb->getWidth(), thumb->getHeight());
    }
    fadeAlpha(*image, 0.6f);
    return image;
}

void TypeUI::markEdited()
{
    // Without an engine an edit still reaches the item; only the mark is left out.
    if (controller != nullptr)
        controller->DirectCall(dcMarkEdited, 0, 0, 0, nullptr);
}

void TypeUI::edited(CtrlBase* control)
{
    if (item == nullptr || control == nullptr)
        return;
    // The write comes first because _valChanged reads the other controls' values back from the
    // item. The edited control is left out there, as it already holds the value.
    item->setPrm(control->getDspIdx(), control->getVal(), true);
    markEdited();
    _valChanged(control);
}

void TypeUI::tapped(CtrlBase* control)
{
    if (item == nullptr || control == nullptr)
        return;
    item->doTap(control->getDspIdx(), true);
    markEdited();
    _valChanged(control);
}

void TypeUI::setTime(CtrlBase* control, double seconds)
{
    if (item == nullptr || control == nullptr)
        return;
    item->setTime(control->getDspIdx(), seconds);
    markEdited();
    _valChanged(control);
}

// Needs a non-null item. A negative sub-parameter number means the control has none.
void TypeUI::_refresh(CtrlBase& c)
{
    c.setVal(item->getPrm(c.getDspIdx(), true));
    if (c.getDspSubPrm() >= 0)
        c.setSubVal(item->getPrm(c.getDspSubPrm(), true));
}

// Brings the controls other than source up to the item's values; several controls may show the
// same parameter, such as a knob and its LED.
void TypeUI::_valChanged(CtrlBase* source)
{
    for (auto& c : controls)
        if (c.get() != source)
            _refresh(*c);
}

void TypeUI::updateCtrlByTypeLib(int, bool all)
{
    // Calls without all change nothing here, and the parameter number is ignored: a refresh covers
    // the whole list.
    if (!all || item == nullptr)
        return;
    for (auto& c : controls)
        _refresh(*c);
}

void TypeUI::drawAll(juce::Graphics& g)
{
    if (background != nullptr)
        g.drawImageAt(*background, rectOrgValue.getX(), rectOrgValue.getY());
    for (auto& c : controls)
        c->drawAll(g);
}

void TypeUI::drawBackgroundUnder(juce::Graphics& g, juce::Rectangle<int> r)
{
    if (background == nullptr || r.isEmpty())
        return;
    // Source and target have equal size, so pixels are copied unscaled. With the drawable at (50,
    // 30), an r at (70, 50) takes the background from (20, 20).
    g.drawImage(*background, r.getX(), r.getY(), r.getWidth(), r.getHeight(), r.getX() - rectOrgValue.getX(),
                r.getY() - rectOrgValue.getY(), r.getWidth(), r.getHeight());
}

void TypeUI::drawChangedCtrlsAccordingToDsp(juce::Graphics& g)
{
    for (auto& changed : controls)
    {
        // A control is repainted only when the picture its value now selects differs from the one
        // drawn last.
        if (changed->prevDrewVal() == changed->getGrVal())
            continue;
        const auto r = changed->getBounds();
        drawBackgroundUnder(g, r);
        // Restoring the background also wipes overlapping controls, so they are repainted within
        // r, in list order to keep the stacking.
        for (auto& c : controls)
        {
            if (c == changed)
                c->drawAll(g);
            else if (c->getBounds().intersects(r))
                c->drawPartial(g, c->getBounds().getIntersection(r));
        }
    }
}

// TypeUIAmpMdl

TypeUIAmpMdl::TypeUIAmpMdl(NetListItem* it, juce::XmlElement* description, EditorEngineIF* engine)
    : TypeUI(it, description, engine)
{
    if (item == nullptr || description == nullptr)
        return;
    juce::XmlElement* total = description->getChildByName("Total");
    if (total != nullptr)
    {
        // Only positions are read; both rectangles keep an empty size, since just their points are
        // handed out.
        sendJack.setPosition(KXMLLib::searchGetInt(total, "Send/Jack/PosX", 0),
                             KXMLLib::searchGetInt(total, "Send/Jack/PosY", 0));
        returnJack.setPosition(KXMLLib::searchGetInt(total, "Return/Jack/PosX", 0),
                               KXMLLib::searchGetInt(total, "Return/Jack/PosY", 0));
    }
    if (auto* ctrl0 = KXMLLib::searchQuery(description, "Ctrls/Ctrl,index=0"))
    {
        // Relative to the drawable; users of this rectangle add rectOrg's position.
        control0 = {KXMLLib::searchGetInt(ctrl0, "PosX", 0), KXMLLib::searchGetInt(ctrl0, "PosY", 0),
                    KXMLLib::searchGetInt(ctrl0, "Width", 0), KXMLLib::searchGetInt(ctrl0, "Height", 0)};
        // Stays null without a control 0, and drawLit then draws nothing.
        lit = KPMUtilities::getImage("AmpMdl", KXMLLib::searchGetString(ctrl0, "Img") + "01");
    }
}

void TypeUIAmpMdl::drawLit(juce::Graphics& g)
{
    if (lit == nullptr)
        return;
    const auto r = control0.translated(rectOrgValue.getX(), rectOrgValue.getY());
    g.drawImage(*lit, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, r.getWidth(), r.getHeight());
}

void TypeUIAmpMdl::drawAll(juce::Graphics& g)
{
    TypeUI::drawAll(g);
    // Read once, because active is atomic and may change meanwhile: what is painted and what
    // drewActive remembers must agree.
    const bool a = isActive();
    if (a)
        drawLit(g);
    drewActive = a;
}

void TypeUIAmpMdl::drawChangedCtrlsAccordingToDsp(juce::Graphics& g)
{
    const bool a = isActive();
    if (a != drewActive)
    {
        // Restoring the background first removes the lit picture when the model is no longer
        // active.
        drawBackgroundUnder(g, control0.translated(rectOrgValue.getX(), rectOrgValue.getY()));
        if (a)
            drawLit(g);
        drewActive = a;
    }
    TypeUI::drawChangedCtrlsAccordingToDsp(g);
}

// TypeUICabi

TypeUICabi::TypeUICabi(NetListItem* it, juce::XmlElement* description, EditorEngineIF* engine)
    : TypeUI(it, description, engine)
{
    if (item == nullptr)
        return;
    // A room width of 0 would scale by infinity: the default room instead.
    roomWidth = KXMLLib::searchGetInt(description, "Total/Width", 256);
    if (roomWidth <= 0)
        roomWidth = 256;
    cabinetInRoom = {KXMLLib::searchGetInt(description, "Total/CabiInRoom/PosX", 0),
                     KXMLLib::searchGetInt(description, "Total/CabiInRoom/PosY", 0),
                     background != nullptr ? background->getWidth() : 0,
                     background != nullptr ? background->getHeight() : 0};
    cabinetCentre = {KXMLLib::searchGetInt(description, "Total/CabiCenter/PosX", 0),
                     KXMLLib::searchGetInt(description, "Total/CabiCenter/PosY", 0),
                     KXMLLib::searchGetInt(description, "Total/CabiCenter/Width", 0),
                     KXMLLib::searchGetInt(description, "Total/CabiCenter/Height", 0)};
}

void TypeUICabi::setParentInf(int width, int height)
{
    parentSize = {width, height};
    // Only the width decides the scale: a pane of 912 over a room of 256 gives 3.5625, taking a
    // centre at (16, 32) to (57, 114).
    const double s = (double)width / roomWidth;
    const auto scale = [s](juce::Rectangle<int> r)
    {
        return juce::Rectangle<int>((int)(r.getX() * s), (int)(r.getY() * s), (int)(r.getWidth() * s),
                                    (int)(r.getHeight() * s));
    };
    // Scales from the stored room rectangle and not from the current one, so repeated calls do not
    // add up.
    const auto placed = scale(cabinetInRoom);
    setPos(placed.getX(), placed.getY());
    rectOrgValue.setSize(placed.getWidth(), placed.getHeight());
    scaledCentre = scale(cabinetCentre);
}

// TypeUIMic

namespace
{
constexpr int prmDistance = 1;
constexpr int prmPosition = 2;
} // namespace

TypeUIMic::TypeUIMic(NetListItem* it, juce::XmlElement* description, EditorEngineIF* engine)
    : TypeUI(it, description, engine)
{
}

int TypeUIMic::getDistance()
{
    if (item == nullptr)
        return 16;
    const int m = item->getPrmMaxInt(prmDistance);
    if (m < 1)
        return 16;
    // Maps 0..m onto 0..16, rounded: value 16 of 32 gives 8.
    return (int)((float)item->getPrm(prmDistance, true) * 16.0f / (float)m + 0.5f);
}

void TypeUIMic::setDistance(int d)
{
    if (item == nullptr)
        return;
    const int m = item->getPrmMaxInt(prmDistance);
    // The inverse of getDistance, 0.0625 being 1/16: distance 4 with a maximum of 32 writes 8. It
    // writes and marks even when the value stays the same.
    item->setPrm(prmDistance, (int)(d * m * 0.0625 + 0.5), true);
    markEdited();
}

int TypeUIMic::getMixXPos()
{
    if (item == nullptr)
        return 0;
    const int m = item->getPrmMaxInt(prmPosition);
    // The result is the left edge; taking off half the width makes the microphone's centre run
    // from the left margin to the right one. A margin of 118 and a width of 40 give 98 for value
    // 0.
    const int offset = leftMargin - rectOrgValue.getWidth() / 2;
    // A position without steps has only its left end.
    if (m < 1)
        return offset;
    const float v = (float)item->getPrm(prmPosition, true);
    return (int)(v * (float)range() / (float)m + 0.5f + (float)offset);
}

void TypeUIMic::setMixXPos(int x)
{
    if (item == nullptr)
        return;
    const int r = range();
    // A pane no wider than its margins has nothing to divide by, so the parameter stays as it is.
    if (r > 0)
    {
        // Turns the left edge back into steps from the left margin. The last is r - 1, so the
        // value stays below m: with r and m both 364, a drag past the end writes 363.
        const int p = std::clamp(x - (leftMargin - rectOrgValue.getWidth() / 2), 0, r - 1);
        const int m = item->getPrmMaxInt(prmPosition);
        const int value = (int)((long)p * m / r);
        if (value != item->getPrm(prmPosition, true))
        {
            item->setPrm(prmPosition, value, true);
            markEdited();
        }
    }
    // Runs even without a write, so the picture snaps from the dragged x to the place the stored
    // value gives.
    place();
}

void TypeUIMic::place() { setPos(getMixXPos(), parentHeight - rectOrgValue.getHeight()); }

void TypeUIMic::setParentInf(int width, int height, int left, int right)
{
    // All four must be stored before place, which computes from them.
    parentWidth = width;
    parentHeight = height;
    leftMargin = left;
    rightMargin = right;
    if (item != nullptr)
        place();
}

// Replaces the base version and ignores both arguments: the microphone follows its position
// parameter even when all is false.
void TypeUIMic::updateCtrlByTypeLib(int, bool)
{
    if (item != nullptr)
        place();
}

// The factory

ItemUI* EditorItemFactory::createUI(NetListItem& item, juce::XmlElement* description, ItemOwner* owner, int kind)
{
    // Null when the owner is no editor engine; the drawable then works without marking edits.
    auto* engine = dynamic_cast<EditorEngineIF*>(owner);
    switch (kind)
    {
    case NetListItem::kindCabinet:
        return new TypeUICabi(&item, description, engine);
    case NetListItem::kindMic:
        return new TypeUIMic(&item, description, engine);
    case NetListItem::kindAmpModel:
        return new TypeUIAmpMdl(&item, description, engine);
    default:
        return new TypeUI(&item, description, engine);
    }
}

ItemControl* EditorItemFactory::createCtrl(const CtrlSpec& desc) { return createCtrlFromSpec(desc); }

void EditorItemFactory::installOnce()
{
    // Being static, the object outlives the pointer handed to install. A factory already in place
    // is kept.
    static EditorItemFactory factory;
    if (ItemEditorFactory::get() == nullptr)
        ItemEditorFactory::install(&factory);
}
