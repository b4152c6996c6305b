#pragma once

// The drawn pedal and foot switches of the shown interface in the assignment
// panel. They mirror the hardware (the pedal tilts, the K3.8v's LEDs show the
// assigner's LED states, the Q7v's switch lights while pressed) and stand in
// for it: dragging the pedal and clicking the switches run the same
// assigner operations. Message thread only.
#include "KpmJuce_AssignerListeners.h"
#include "controller/InstContMes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class KpmJuce_MachineSwitch : public juce::Button
{
public:
    KpmJuce_MachineSwitch(Assigner_MachineCtrlListner* listener, int switchIndex);

    // The pictures stay the caller's. A null unlit picture draws the lit one;
    // the middle picture is not drawn.
    void setImages(const juce::Image* lit, const juce::Image* over, const juce::Image* unlit);
    // Ignored while the mouse holds the switch.
    void SetFlash(bool on);
    bool isLit() const { return lit; }
    bool isHeld() const { return held; }
    int getSwitchIndex() const { return switchIndex; }

    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseMove(const juce::MouseEvent&) override {}
    void paintButton(juce::Graphics& g, bool over, bool down) override;

private:
    Assigner_MachineCtrlListner* const listener;
    const int switchIndex;
    bool lit = false;
    bool held = false;
    const juce::Image* litImage = nullptr;
    const juce::Image* unlitImage = nullptr;
};

class KpmJuce_MachinePedal : public juce::Component
{
public:
    static constexpr int numFrames = 17;

    explicit KpmJuce_MachinePedal(Assigner_MachineCtrlListner* listener);
    ~KpmJuce_MachinePedal() override;

    // A live value 0..127; others are ignored. The listener is not told.
    void UpdateParam(int value);
    // 17 for the lowest values down to 1 for 127 alone.
    static int GetPedalIndexFromParam(int value);
    int getValue() const { return value; }
    int getFrameIndex() const { return frameIndex; }

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseMove(const juce::MouseEvent&) override {}
    // One pixel up raises the value by one.
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent&) override
    {
        lastDistance = -1;
        dragUnderWay = false;
    }
    void paint(juce::Graphics& g) override;

private:
    Assigner_MachineCtrlListner* const listener;
    juce::Array<juce::Image> pedalFrames;
    juce::Array<juce::Image> meterFrames;
    int frameIndex = numFrames;
    int value = 0;
    int lastDistance = -1;
    // Apart from the distance: an upward distance of one pixel is -1 too.
    bool dragUnderWay = false;
};

class KpmJuce_MachineUI : public juce::Component, public juce::Button::Listener, public Assigner_MachineCtrlListner
{
public:
    explicit KpmJuce_MachineUI(Assigner_MachineUIListner* listener);
    ~KpmJuce_MachineUI() override;

    virtual void InitImg() {}
    virtual void InitCtrl() {}
    // A live event of the interface; leds: the assigner's LED states or null.
    virtual void Update(const ChangedRTMInfo&, const juce::Array<bool>*) {}
    virtual void SetSwitchLed(int, bool) {}

    void buttonClicked(juce::Button*) override {}
    void paint(juce::Graphics& g) override;

    bool PushedSwitchImg(int) override { return false; }
    bool ReleasedSwitchImg(int) override { return false; }
    void MovedPedalImg(int value) override;

    KpmJuce_MachinePedal* getPedal() const { return pedal.get(); }
    int getNumSwitches() const { return switches.size(); }
    KpmJuce_MachineSwitch* getSwitch(int i) const { return switches[i]; }

protected:
    virtual int machine() const = 0;
    // Makes the pedal and the switches (index = position in `at`, small:
    // drawn with the small pictures) with this surface as their listener.
    void makeParts(const std::vector<juce::Rectangle<int>>& at, int smallFirst, const juce::Image* smallLit,
                   const juce::Image* smallUnlit);

    Assigner_MachineUIListner* const listener;
    std::unique_ptr<KpmJuce_MachinePedal> pedal;
    juce::OwnedArray<KpmJuce_MachineSwitch> switches;
    juce::Image background, switchLit, switchUnlit;
};

class KpmJuce_MachineUI_Q7v : public KpmJuce_MachineUI
{
public:
    explicit KpmJuce_MachineUI_Q7v(Assigner_MachineUIListner* listener);

    void InitImg() override;
    void InitCtrl() override;
    void Update(const ChangedRTMInfo& info, const juce::Array<bool>* leds) override;
    bool PushedSwitchImg(int switchIndex) override;
    bool ReleasedSwitchImg(int switchIndex) override;

protected:
    int machine() const override { return 0; }
};

class KpmJuce_MachineUI_K38v : public KpmJuce_MachineUI
{
public:
    static constexpr int numSwitches = 6;

    explicit KpmJuce_MachineUI_K38v(Assigner_MachineUIListner* listener);

    void InitImg() override;
    void InitCtrl() override;
    void Update(const ChangedRTMInfo& info, const juce::Array<bool>* leds) override;
    // 0..5 one switch, -1 all; any other index nothing.
    void SetSwitchLed(int switchIndex, bool on) override;
    bool PushedSwitchImg(int switchIndex) override;
    bool ReleasedSwitchImg(int switchIndex) override;

protected:
    int machine() const override { return 1; }

private:
    bool showLeds(const juce::Array<bool>* leds, int switchIndex);
    juce::Image smallLit, smallUnlit;
};
