/*
 * Holds the value, drawing and mouse logic of the editor's controls and builds them from
 * descriptions. Drawing starts in drawAll or drawPartial, which have the internal picture prepared
 * again only when getGrVal, the frame for the current value, has changed. Mouse handlers turn
 * presses, drags and releases into a new value through setVal, which clamps it, and then call
 * report; taps and typed times go straight to the listener. Drags are measured from an anchor
 * taken on the press, while several buttons act on release and only if it happens over the
 * control.
 */
#include "CtrlBase.h"

#include "KPMUtilities.h"
#include "TimeInputWindow.h"

#include <algorithm>

CtrlBase::CtrlBase(UICtrlType t, const juce::String& n, const juce::String& img, int prm, int dsp, int init)
    : type(t)
    , name(n)
    , imageName(img)
    , prmIdx(prm)
    , dspIdx(dsp)
    , initVal(init)
{
}

// Anyone holding a copy of this shared flag can still read it after the control is gone;
// TimeInputBtn::mouseUp depends on that.
CtrlBase::~CtrlBase() { *alive = false; }

// The upper limit is raised to at least 0 because std::clamp needs its low bound not above its
// high one. The maximum must therefore be set before the value, or the value is cut to the old
// range.
void CtrlBase::setVal(int v) { val.store(std::clamp(v, 0, std::max(0, getMax())), std::memory_order_relaxed); }

void CtrlBase::setSubVal(int v)
{
    const int m = getSubMax();
    // No second parameter (subMax −1) leaves −1.
    subVal.store(m < 0 ? m : std::clamp(v, 0, m), std::memory_order_relaxed);
}

// Scales the value to a frame, rounding down: with grMax 48 and a maximum of 100, value 50 gives
// frame 24 and 99 gives 47, so the last frame appears only at the maximum. A maximum of 0 would
// divide by zero and gives frame 0.
int CtrlBase::getGrVal() const
{
    const int m = getMax();
    return m == 0 ? 0 : getVal() * grMax / m;
}

void CtrlBase::updateInternal()
{
    const int gr = getGrVal();
    const int prepared = preparedGrVal.load(std::memory_order_relaxed);
    // -1 means nothing has been prepared yet. Values that share a frame reuse the picture.
    if (prepared == -1 || prepared != gr)
    {
        _prepareInternalGraphic();
        preparedGrVal.store(gr, std::memory_order_relaxed);
    }
}

void CtrlBase::drawAll(juce::Graphics& g)
{
    updateInternal();
    if (juce::Image* image = _getInternalGraphic())
    {
        // Source and target have the same size, so the picture is copied unscaled from its top
        // left corner.
        g.drawImage(*image, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 0, 0,
                    bounds.getWidth(), bounds.getHeight());
        prevDrew.store(preparedGrVal.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

// Redraws only the overlap with the area, taking the matching part of the picture. For bounds at
// (100, 50) sized 40 by 40 and an area starting at (120, 60) that reaches past them, it copies 20
// by 30 pixels from (20, 10) in the picture. prevDrew stays as it is, since the whole frame was
// not drawn.
void CtrlBase::drawPartial(juce::Graphics& g, juce::Rectangle<int> area)
{
    updateInternal();
    juce::Image* image = _getInternalGraphic();
    const auto part = bounds.getIntersection(area);
    if (image == nullptr || part.isEmpty())
        return;
    g.drawImage(*image, part.getX(), part.getY(), part.getWidth(), part.getHeight(), part.getX() - bounds.getX(),
                part.getY() - bounds.getY(), part.getWidth(), part.getHeight());
}

// Without collision areas the bounds decide; with them, a hit in one is enough and the bounds no
// longer count.
bool CtrlBase::hitTest(int x, int y) const
{
    if (collisions.empty())
        return bounds.contains(x, y);
    for (const auto& c : collisions)
    {
        if (c->isCircle)
        {
            // A circle sits at the control's centre, given relative to its bounds; the area's own
            // x and y are not used. Comparing squares avoids a root, and the rim counts as inside.
            const long dx = x - (bounds.getX() + (int)centre.x);
            const long dy = y - (bounds.getY() + (int)centre.y);
            if (dx * dx + dy * dy <= (long)c->radius * c->radius)
                return true;
        }
        else
        {
            juce::Rectangle<int> r(c->x, c->y, c->width, c->height);
            if (listener != nullptr)
            {
                // Rectangles are stored relative to the listener's parent position, unlike
                // circles, so they are shifted before the test.
                const auto origin = listener->parentPos();
                r.translate(origin.getX(), origin.getY());
            }
            if (r.contains(x, y))
                return true;
        }
    }
    return false;
}

juce::Image* CtrlBase::_getImage(int n) const
{
    // The frame number gets at least two digits: frame 7 of "abc" is "abc07".
    return KPMUtilities::getImage(name, imageName + juce::String::formatted("%02d", n));
}

juce::Image* CtrlBase::_getImage() const { return KPMUtilities::getImage(name, imageName); }

void CtrlBase::pressToDrag(const juce::MouseEvent& e, DragAnchor& anchor)
{
    anchor.fine = false;
    if (!acts(e))
        return;
    anchor.val = getVal();
    anchor.y = e.y;
    anchor.fine = e.mods.isShiftDown();
    if (e.mods.isCommandDown())
        resetToInit();
}

// Tells whether Shift changed since the anchor was taken. If so, the drag is anchored anew at the
// current value and pointer, because the old distance read at the other ratio would make the value
// jump. The caller skips this event and goes on from the next.
bool CtrlBase::dragModeSwitched(const juce::MouseEvent& e, DragAnchor& anchor)
{
    if (e.mods.isShiftDown() == anchor.fine)
        return false;
    anchor.fine = e.mods.isShiftDown();
    anchor.val = getVal();
    anchor.y = e.y;
    return true;
}

// FrameCtrl

void FrameCtrl::armOnPress(const juce::MouseEvent& e, bool& armed)
{
    armed = false;
    if (!acts(e))
        return;
    // A reset leaves the control unarmed, so the release that follows does not also step the
    // value.
    if (e.mods.isCommandDown())
        resetToInit();
    else
        armed = true;
}

bool FrameCtrl::takeArmedRelease(const juce::MouseEvent& e, bool& armed)
{
    if (!armed)
        return false;
    // Disarmed before the hit test, so a release outside cancels the press and one press acts at
    // most once.
    armed = false;
    return hitTest(e.x, e.y);
}

// Knob

Knob::Knob(const juce::String& n, const juce::String& img, int prm, int dsp, int init)
    : FrameCtrl(UICtrlKnob, n, img, prm, dsp, init)
{
    grMax = 48;
}

// Gives the pixels per step of a fine drag: the smallest power of two that spreads the range over
// at least 300 pixels. A maximum of 100 gives 4 and a maximum of 10 gives 32. The early return
// matters, as the loop would never end for 0.
int Knob::fineStep(int m)
{
    if (m <= 0)
        return 1;
    int k = 1;
    while ((long)m * k < 300)
        k *= 2;
    return k;
}

void Knob::mouseDown(const juce::MouseEvent& e) { pressToDrag(e, anchor); }

void Knob::mouseDrag(const juce::MouseEvent& e)
{
    if (!acts(e) || dragModeSwitched(e, anchor))
        return;
    const int d = anchor.y - e.y;
    const int m = getMax();
    // Upward movement is positive. Coarse dragging covers the range in 150 pixels: with a maximum
    // of 100, 30 pixels add 20 steps. Counting from the anchor rather than the last event keeps
    // rounding losses from adding up.
    const int target = anchor.fine ? anchor.val + d / fineStep(m) : anchor.val + (int)((long)d * m / 150);
    if (target != getVal())
    {
        setVal(target);
        report();
    }
}

// Led

Led::Led(const juce::String& n, const juce::String& img, int prm, int dsp, int init, bool onIfNotMinimum)
    : FrameCtrl(UICtrlLed, n, img, prm, dsp, init)
    , onIfNotMin(onIfNotMinimum)
{
    grMax = 1;
    editable = false;
}

int Led::getGrVal() const
{
    // Scaling to a single step would leave the lamp dark below the maximum: value 3 of 10 gives 3
    // * 1 / 10 = 0. With this flag, every value but 0 lights it.
    if (onIfNotMin)
        return getVal() != 0 ? 1 : 0;
    return CtrlBase::getGrVal();
}

// FootSW

FootSW::FootSW(const juce::String& n, const juce::String& img, int prm, int dsp, int init)
    : PressCtrl(UICtrlFootSW, n, img, prm, dsp, init)
{
    grMax = 1;
}

void FootSW::mouseDown(const juce::MouseEvent& e)
{
    pressed = false;
    if (acts(e))
        pressed = true;
}

void FootSW::mouseUp(const juce::MouseEvent& e)
{
    if (!acts(e))
        return;
    pressed = false;
    // Letting go outside the control leaves the value alone.
    if (hitTest(e.x, e.y))
    {
        setVal(getVal() == 0 ? 1 : 0);
        report();
    }
}

// KSlider

KSlider::KSlider(const juce::String& n, const juce::String& img, int prm, int dsp, int init)
    : KSlider(UICtrlSlider, n, img, prm, dsp, init)
{
}

KSlider::KSlider(UICtrlType t, const juce::String& n, const juce::String& img, int prm, int dsp, int init)
    : CtrlBase(t, n, img, prm, dsp, init)
{
    grMax = -1;
}

// Gives the thumb's height above its lowest position in pixels: with a travel of 60 and a maximum
// of 100, value 25 gives 15.
int KSlider::thumbOffset() const
{
    const int m = getMax();
    return m < 1 ? 0 : travel() * getVal() / m;
}

// The frame is the pixel offset itself, so the canvas is redrawn only when the thumb really moves.
int KSlider::getGrVal() const { return thumbOffset(); }

void KSlider::_prepareSliderResources()
{
    // The canvas is made once, with the size the bounds have then, and its pixels are not
    // initialised; _prepareInternalGraphic clears it before drawing.
    if (canvas == nullptr && bounds.getWidth() > 0 && bounds.getHeight() > 0)
        canvas = std::make_unique<juce::Image>(juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), false);
    if (thumb == nullptr)
        thumb = _getImage();
}

void KSlider::_prepareInternalGraphic()
{
    _prepareSliderResources();
    if (canvas == nullptr)
        return;
    canvas->clear(canvas->getBounds());
    if (thumb == nullptr)
        return;
    juce::Graphics g(*canvas);
    // The maximum is at the top: offset 15 of a travel of 60 puts the thumb at y 45.
    g.drawImageAt(*thumb, 0, travel() - thumbOffset());
}

void KSlider::mouseDown(const juce::MouseEvent& e) { pressToDrag(e, anchor); }

void KSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!acts(e) || dragModeSwitched(e, anchor))
        return;
    const int before = getVal();
    const int m = getMax();
    // Fine dragging counts from the anchor, while coarse dragging makes the thumb follow the
    // pointer and needs no anchor.
    if (anchor.fine)
        setVal(anchor.val + (anchor.y - e.y) / Knob::fineStep(m));
    else
    {
        const int range = travel();
        // A thumb that cannot travel has no position to follow.
        if (range <= 0)
            return;
        // The thumb's top edge when its middle is under the pointer. With bounds at y 100, thumb
        // height 20 and travel 60, a pointer at 140 gives 30, and a maximum of 100 then gives
        // value 50.
        const int p = e.y - bounds.getY() - thumbHeight / 2;
        setVal((int)((long)std::clamp(range - p, 0, range) * m / range));
    }
    // Compared after clamping, so dragging on past either end reports nothing.
    if (getVal() != before)
        report();
}

// KLedSlider

KLedSlider::KLedSlider(const juce::String& n, const juce::String& img, int prm, int dsp, int init)
    : KSlider(UICtrlSlider, n, img, prm, dsp, init)
{
    grMax = 1;
}

// With travel 60, offset 15 and second value 2 this gives 15 + 61 * 2 = 137. A second value of -1
// counts as 0.
int KLedSlider::getGrVal() const
{
    // Every (thumb offset, look) pair gets its own value, so that a change
    // of either is redrawn: offsets run 0..travel.
    return thumbOffset() + (std::max(0, travel()) + 1) * std::max(0, getSubVal());
}

void KLedSlider::_prepareSliderResources()
{
    if (canvas == nullptr && bounds.getWidth() > 0 && bounds.getHeight() > 0)
        canvas = std::make_unique<juce::Image>(juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), false);
    // Fetched on each preparation, unlike in KSlider, because the picture depends on the second
    // value.
    thumb = _getImage(std::max(0, getSubVal()));
}

// ImgPrm, ImgKey

ImgPrm::ImgPrm(const juce::String& n, const juce::String& img, int prm, int dsp, int init)
    : FrameCtrl(UICtrlImgPrm, n, img, prm, dsp, init)
{
    editable = false;
}

void ImgKey::mouseDown(const juce::MouseEvent& e) { armOnPress(e, armed); }

void ImgKey::mouseUp(const juce::MouseEvent& e)
{
    if (!takeArmedRelease(e, armed))
        return;
    const int next = getVal() + 1;
    // Steps through the values and starts again at 0 after the maximum.
    setVal(next > getMax() ? 0 : next);
    report();
}

// ToggleLed, ToggleSW

ToggleLed::ToggleLed(const juce::String& n, const juce::String& img, int prm, int dsp, int init)
    : FrameCtrl(UICtrlToggle, n, img, prm, dsp, init)
{
    grMax = 1;
    editable = false;
}

void ToggleSW::mouseDown(const juce::MouseEvent& e) { armOnPress(e, armed); }

void ToggleSW::mouseUp(const juce::MouseEvent& e)
{
    if (!takeArmedRelease(e, armed))
        return;
    // Sets this switch's own fixed value rather than flipping between two, so pressing it again
    // keeps the value but still reports it.
    setVal(getToggleVal());
    report();
}

// KTap

KTap::KTap(const juce::String& n, const juce::String& img, int prm, int dsp, int init)
    : PressCtrl(UICtrlTap, n, img, prm, dsp, init)
{
    grMax = 1;
}

// Acts on the press, not the release, so the listener gets the moment of the tap; the value is not
// touched.
void KTap::mouseDown(const juce::MouseEvent& e)
{
    pressed = false;
    if (!acts(e) || !hitTest(e.x, e.y))
        return;
    pressed = true;
    if (listener != nullptr)
        listener->tapped(this);
}

void KTap::mouseUp(const juce::MouseEvent&) { pressed = false; }

// IncKey

IncKey::IncKey(const juce::String& n, const juce::String& img, int prm, int dsp, int init, int delta)
    : PressCtrl(UICtrlIncKey, n, img, prm, dsp, init)
    , step(delta)
{
    grMax = 1;
}

void IncKey::mouseDown(const juce::MouseEvent& e)
{
    pressed = false;
    if (acts(e))
        pressed = true;
}

void IncKey::mouseUp(const juce::MouseEvent& e)
{
    if (!acts(e))
        return;
    pressed = false;
    if (!hitTest(e.x, e.y))
        return;
    const int v = getVal() + step;
    // Passing an end lands on the opposite end, whatever the step: with a maximum of 9, 0 - 1
    // gives 9, and 8 + 4 gives 0 rather than 2.
    setVal(v < 0 ? getMax() : v > getMax() ? 0 : v);
    report();
}

// TimeInputBtn

TimeInputBtn::TimeInputBtn(const juce::String& n, const juce::String& img, int prm, int dsp, int init)
    : PressCtrl(UICtrlTimeInput, n, img, prm, dsp, init)
{
    grMax = 1;
}

void TimeInputBtn::mouseDown(const juce::MouseEvent& e)
{
    pressed = false;
    if (acts(e))
        pressed = true;
}

void TimeInputBtn::mouseUp(const juce::MouseEvent& e)
{
    if (!acts(e))
        return;
    // Cleared before the box opens, so the button does not stay pressed while the modal loop runs.
    pressed = false;
    if (!hitTest(e.x, e.y))
        return;
    TimeInputWindow box;
    box.setVisible(true);
    const auto at = juce::Desktop::getMousePosition();
    // The modal loop lets messages run: the control may go, or be handed to
    // another owner, before the box closes.
    const std::shared_ptr<bool> stillHere = alive;
    KPMUtilities::KShowModalDialogAt(&box, at.x, at.y);
    // If the control is gone, no member may be touched, the listener included.
    if (!*stillHere)
        return;
    // The box counts in milliseconds and the listener takes seconds: 250 becomes 0.25. A time of 0
    // is dropped even when accepted.
    const double seconds = box.getTime() / 1000.0;
    if (box.wasAccepted() && seconds > 0.0 && listener != nullptr)
        listener->setTime(this, seconds);
}

// Creation from a description

CtrlBase* createCtrlFromSpec(const CtrlSpec& s)
{
    // An unknown type name leaves this null and the caller gets null; otherwise the caller
    // receives a new control to own.
    CtrlBase* c = nullptr;
    const juce::String& t = s.type;
    if (t == "Knob")
        c = new Knob(s.key, s.img, s.index, s.prm, s.defaultStep);
    else if (t == "Led")
        c = new Led(s.key, s.img, s.index, s.prm, s.defaultStep, s.onIfNotMin);
    else if (t == "PushKey")
        c = new FootSW(s.key, s.img, s.index, s.prm, s.defaultStep);
    else if (t == "Slider" || t == "LedSlider")
    {
        // The typed pointer is needed because the thumb size is set through the slider class, not
        // through CtrlBase.
        auto* slider = t == "Slider" ? new KSlider(s.key, s.img, s.index, s.prm, s.defaultStep)
                                     : new KLedSlider(s.key, s.img, s.index, s.prm, s.defaultStep);
        slider->setThumbSize(s.slWidth, s.slHeight);
        c = slider;
    }
    else if (t == "ImgPrm")
        c = new ImgPrm(s.key, s.img, s.index, s.prm, s.defaultStep);
    else if (t == "ImgKey")
        c = new ImgKey(s.key, s.img, s.index, s.prm, s.defaultStep);
    else if (t == "LedT" || t == "Toggle")
    {
        auto* toggle = t == "LedT" ? new ToggleLed(s.key, s.img, s.index, s.prm, s.defaultStep)
                                   : new ToggleSW(s.key, s.img, s.index, s.prm, s.defaultStep);
        toggle->setToggleVal(s.paramOfIndex);
        c = toggle;
    }
    else if (t == "Tap")
        c = new KTap(s.key, s.img, s.index, s.prm, s.defaultStep);
    else if (t == "IncKey")
        c = new IncKey(s.key, s.img, s.index, s.prm, s.defaultStep, s.delta);
    else if (t == "NInputKey")
        c = new TimeInputBtn(s.key, s.img, s.index, s.prm, s.defaultStep);
    if (c == nullptr)
        return nullptr;
    c->setBounds({s.x, s.y, s.width, s.height});
    // The maximum goes first because setVal clamps to it; the second value below follows the same
    // order.
    c->setMax(s.max);
    c->setVal(s.value);
    if (s.hasSub)
    {
        c->setDspSubPrm(s.subPrm);
        c->setSubMax(s.subMax);
        c->setSubVal(s.subValue);
    }
    // A negative frameMax keeps the frame count chosen by the control's constructor.
    if (s.frameMax >= 0)
        c->setGrMax(s.frameMax);
    c->setCenter(s.centreX, s.centreY);
    c->setIsSubCtrl(s.subCtrl);
    c->setNoTooltip(s.noTooltip);
    c->setInitable(s.initable);
    for (const auto& area : s.collisions)
        c->addCollision(new Collision{area.x, area.y, area.width, area.height, area.radius, area.circle});
    return c;
}
