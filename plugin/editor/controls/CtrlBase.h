#pragma once

// An effect's knobs, switches, sliders, LEDs and keys: drawing-and-gesture
// objects (not components) that show one module parameter as an image and
// report edits to their owner. Values are written on the message thread and
// read by the panes' drawing threads, hence relaxed atomics.
#include "graph/ItemOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

class CtrlBase;

// Where a vertical value drag of a knob or slider began: the value and the
// y there, and whether shift (fine mode) was down.
struct DragAnchor
{
    int val = 0;
    int y = 0;
    bool fine = false;
};

// The owner of controls: the drawable of an effect, or the signal strip.
class ListenerCtrlBase
{
public:
    virtual ~ListenerCtrlBase() = default;
    virtual void edited(CtrlBase* control) = 0;
    virtual void tapped(CtrlBase* control) = 0;
    virtual void setTime(CtrlBase* /*control*/, double /*seconds*/) {}
    // x and y: the origin of the owner's drawing area.
    virtual juce::Rectangle<int> parentPos() { return {}; }
};

enum UICtrlType
{
    UICtrlKnob = 0,
    UICtrlLed = 1,
    UICtrlFootSW = 2,
    UICtrlSlider = 3,
    UICtrlImgPrm = 5,
    UICtrlToggle = 8,
    UICtrlTap = 9,
    UICtrlIncKey = 10,
    UICtrlTimeInput = 11
};

struct Collision
{
    int x = 0, y = 0, width = 0, height = 0, radius = 0;
    bool isCircle = false;
};

class CtrlBase : public ItemControl
{
public:
    CtrlBase(UICtrlType type, const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx,
             int initVal);
    ~CtrlBase() override;

    void setListener(ListenerCtrlBase* l) { listener = l; }
    ListenerCtrlBase* getListener() const { return listener; }
    void setBounds(juce::Rectangle<int> r) { bounds = r; }
    juce::Rectangle<int> getBounds() const { return bounds; }
    void setMax(int m) { max.store(m, std::memory_order_relaxed); }
    int getMax() const { return max.load(std::memory_order_relaxed); }
    void setGrMax(int g) { grMax = g; }
    int getGrMax() const { return grMax; }
    void setCenter(float x, float y) { centre = {x, y}; }
    void setIsSubCtrl(bool b) { isSubCtrl = b; }
    void setNoTooltip(bool b) { noTooltip = b; }
    bool getNoTooltip() const { return noTooltip; }
    void setInitable(bool b) { initable = b; }
    bool getInitable() const { return initable; }
    void setEditable(bool b) { editable = b; }
    bool getEditable() const { return editable; }
    int getInitVal() const { return initVal; }
    UICtrlType getType() const { return type; }
    int getPrmIdx() const { return prmIdx; }
    int getDspIdx() const { return dspIdx; }
    void setDspSubPrm(int p) { dspSubPrm = p; }
    int getDspSubPrm() const { return dspSubPrm; }
    void setSubMax(int m) { subMax.store(m, std::memory_order_relaxed); }
    int getSubMax() const { return subMax.load(std::memory_order_relaxed); }
    int getVal() const { return val.load(std::memory_order_relaxed); }
    int getSubVal() const { return subVal.load(std::memory_order_relaxed); }
    int prevDrewVal() const { return prevDrew; }
    void addCollision(Collision* c) { collisions.emplace_back(c); }

    void setVal(int v);
    void setSubVal(int v);

    virtual int getGrVal() const;
    virtual void mouseDown(const juce::MouseEvent&) {}
    virtual void mouseDrag(const juce::MouseEvent&) {}
    virtual void mouseUp(const juce::MouseEvent&) {}

    void updateInternal();
    void drawAll(juce::Graphics& g);
    void drawPartial(juce::Graphics& g, juce::Rectangle<int> area);
    bool hitTest(int x, int y) const;
    // The owner stopped showing this control: a gesture still running (a
    // time box open in its modal loop) ends without reporting.
    void abandonGesture()
    {
        *alive = false;
        alive = std::make_shared<bool>(true);
    }
    // Whether the picture for the present value and look exists: a missing
    // frame would leave the control undrawn.
    virtual bool hasGraphic()
    {
        updateInternal();
        return _getInternalGraphic() != nullptr;
    }

protected:
    virtual void _prepareInternalGraphic() {}
    virtual juce::Image* _getInternalGraphic() { return nullptr; }
    juce::Image* _getImage(int n) const;
    juce::Image* _getImage() const;

    // A gesture needs an editable control and the left button.
    bool acts(const juce::MouseEvent& e) const { return editable && e.mods.isLeftButtonDown(); }
    void report()
    {
        if (listener != nullptr)
            listener->edited(this);
    }
    // A knob's or slider's press anchors its drag (fine with shift); a
    // command-click resets the control.
    void pressToDrag(const juce::MouseEvent& e, DragAnchor& anchor);
    // Shift pressed or released during a drag: the drag goes on from here in
    // the new mode (true), and this move sets nothing.
    bool dragModeSwitched(const juce::MouseEvent& e, DragAnchor& anchor);
    // A command-click's reset: an initable control goes back to its initial
    // value.
    void resetToInit()
    {
        if (!initable)
            return;
        setVal(initVal);
        report();
    }
    // Cleared when the control goes or its gesture is abandoned: a modal run
    // inside a gesture checks it before touching the control again.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    const UICtrlType type;
    ListenerCtrlBase* listener = nullptr;
    const juce::String name;
    const juce::String imageName;
    juce::Rectangle<int> bounds;
    juce::Point<float> centre;
    const int prmIdx;
    const int dspIdx;
    const int initVal;
    std::atomic<int> max{0};
    std::atomic<int> val{0};
    int grMax = 0;
    std::atomic<int> preparedGrVal{-1};
    std::vector<std::unique_ptr<Collision>> collisions;
    bool isSubCtrl = false;
    bool noTooltip = false;
    bool initable = false;
    bool editable = true;
    std::atomic<int> prevDrew{-1};
    int dspSubPrm = -1;
    std::atomic<int> subVal{0};
    std::atomic<int> subMax{-1};
};

// The classes that draw one frame of an image sequence: "<Img>NN".
class FrameCtrl : public CtrlBase
{
public:
    using CtrlBase::CtrlBase;

protected:
    // Keys that act on release: a command-click resets the key and arms
    // nothing, any other acting press arms it; a release counts only when
    // armed and over the key, and disarms.
    void armOnPress(const juce::MouseEvent& e, bool& armed);
    bool takeArmedRelease(const juce::MouseEvent& e, bool& armed);

    void _prepareInternalGraphic() override { image = _getImage(getGrVal()); }
    juce::Image* _getInternalGraphic() override { return image; }
    juce::Image* image = nullptr;
};

// Vertical drags set the value; shift gives one step per k pixels.
class Knob : public FrameCtrl
{
public:
    Knob(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal);
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

    // Pixels per step in fine mode: the smallest power of two k with
    // max × k ≥ 300.
    static int fineStep(int max);

protected:
    DragAnchor anchor;
};

class Led : public FrameCtrl
{
public:
    Led(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal, bool onIfNotMin);
    int getGrVal() const override;

private:
    const bool onIfNotMin;
};

// Shared by the keys that show frame 01 while pressed.
class PressCtrl : public FrameCtrl
{
public:
    using FrameCtrl::FrameCtrl;
    int getGrVal() const override { return pressed.load(std::memory_order_relaxed) ? 1 : 0; }
    bool isPressed() const { return pressed.load(std::memory_order_relaxed); }

protected:
    std::atomic<bool> pressed{false};
};

class FootSW : public PressCtrl
{
public:
    FootSW(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal);
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
};

class KSlider : public CtrlBase
{
public:
    KSlider(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal);
    void setThumbSize(int w, int h)
    {
        thumbWidth = w;
        thumbHeight = h;
    }
    int getGrVal() const override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    bool hasGraphic() override
    {
        updateInternal();
        return canvas != nullptr && thumb != nullptr;
    }

protected:
    KSlider(UICtrlType type, const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx,
            int initVal);
    // Pixels the thumb can move: height − thumb height − 1.
    int travel() const { return bounds.getHeight() - thumbHeight - 1; }
    int thumbOffset() const;
    virtual void _prepareSliderResources();
    void _prepareInternalGraphic() override;
    juce::Image* _getInternalGraphic() override { return canvas.get(); }

    std::unique_ptr<juce::Image> canvas;
    juce::Image* thumb = nullptr;
    int thumbWidth = 0, thumbHeight = 0;
    DragAnchor anchor;
};

// A slider whose second parameter selects the thumb's look.
class KLedSlider : public KSlider
{
public:
    KLedSlider(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal);
    int getGrVal() const override;

protected:
    void _prepareSliderResources() override;
};

class ImgPrm : public FrameCtrl
{
public:
    ImgPrm(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal);
};

// Each click steps to the next image, 0..max cyclically.
class ImgKey : public ImgPrm
{
public:
    ImgKey(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal)
        : ImgPrm(name, imageName, prmIdx, dspIdx, initVal)
    {
        editable = true;
    }
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

protected:
    bool armed = false;
};

class ToggleLed : public FrameCtrl
{
public:
    ToggleLed(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal);
    int getGrVal() const override { return getToggleVal() == getVal() ? 1 : 0; }
    virtual void setToggleVal(int v) { toggleVal = v; }
    virtual int getToggleVal() const { return toggleVal; }

protected:
    int toggleVal = -1;
};

// One radio button of a group of toggle switches on one parameter.
class ToggleSW : public ToggleLed
{
public:
    ToggleSW(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal)
        : ToggleLed(name, imageName, prmIdx, dspIdx, initVal)
    {
        editable = true;
    }
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

protected:
    bool armed = false;
};

class KTap : public PressCtrl
{
public:
    KTap(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal);
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
};

class IncKey : public PressCtrl
{
public:
    IncKey(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal, int step);
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    const int step;
};

// Opens the time box; the owner receives the typed milliseconds as seconds.
class TimeInputBtn : public PressCtrl
{
public:
    TimeInputBtn(const juce::String& name, const juce::String& imageName, int prmIdx, int dspIdx, int initVal);
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
};

// The control for one description, configured as the description says; null
// for a type word no class knows.
CtrlBase* createCtrlFromSpec(const CtrlSpec& description);
