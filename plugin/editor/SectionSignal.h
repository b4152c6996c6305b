#pragma once

// The strip along the top of the editor: the fold buttons that switch the
// layouts, the input source and pick-up buttons, the patch's number and
// name, the level meters, the patch and master level knobs, the host's CPU
// load and the connection lamp.
#include "CtrlBase.h"
#include "KCursors.h"
#include "KPMComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

// The host's processor load between two samples. On Linux the per-CPU lines
// of /proc/stat: user, system (with irq and softirq), idle (with iowait) and
// nice are summed; nice counts neither busy nor idle, steal not at all. Each
// instance keeps its own previous totals, so two meters never measure each
// other's intervals.
class CPUResource
{
public:
    explicit CPUResource(const char* statPath = "/proc/stat");
    // Takes a sample: 0, or the errno of a failed read (the load stays).
    int IntervalMPU();
    float getCPUResource() const { return load; }

private:
    struct Ticks
    {
        uint32_t user = 0, system = 0, idle = 0, nice = 0;
    };
    int read(Ticks& t) const;

    juce::String path;
    float load = 0.0f;
    Ticks ticksOld;
};

class LvMeter : public KPMComponent, public juce::Timer
{
public:
    enum INOUT
    {
        input = 0,
        output = 1
    };
    LvMeter(EditorEngineIF* controller, INOUT side);
    ~LvMeter() override;

    void timerCallback() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // The lit width in pixels (0..64) of a level.
    static int _prmToWidth(float level);

    float getShown(int channel) const { return channel == 0 ? shownL : shownR; }
    bool getClip(int channel) const { return channel == 0 ? clipL : clipR; }

private:
    juce::Image off, on;
    float shownL = 0.0f, shownR = 0.0f;
    const INOUT side;
    bool clipL = false, clipR = false;
    bool pressed = false;
};

class CPUMeter : public KPMComponent, public juce::Timer
{
public:
    explicit CPUMeter(EditorEngineIF* controller, const char* statPath = "/proc/stat");
    ~CPUMeter() override;
    void timerCallback() override;
    void paint(juce::Graphics& g) override;
    const juce::Label& getLabel() const { return value; }
    // The lit columns of the bar (0..27).
    int litColumns() const;

private:
    juce::Image base, off, on;
    std::unique_ptr<CPUResource> resource;
    juce::Label value{"CPUResourceVal"};
};

class Logo : public KPMComponent
{
public:
    explicit Logo(EditorEngineIF* controller);
    void setConnectState(bool connected);
    bool getConnectState() const { return connected; }
    void paint(juce::Graphics& g) override;

private:
    juce::Image off, on;
    bool connected = false;
};

class SectionSignal : public KPMComponent, public juce::Button::Listener, public ListenerCtrlBase
{
public:
    explicit SectionSignal(EditorEngineIF* controller);
    ~SectionSignal() override;

    void updateAll();
    void updatePatch();
    void updateLogo();
    void setPuSel(int value);
    void setInputSource(int source);
    void ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type);

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void buttonClicked(juce::Button* button) override;
    void edited(CtrlBase*) override {}
    void tapped(CtrlBase*) override {}

    juce::Label& getPatchLabel() { return patchLabel; }
    juce::DrawableButton& getFoldV() { return foldV; }
    juce::DrawableButton& getFoldS() { return foldS; }
    juce::DrawableButton& getInputButton(int source) { return *inputButtons[juce::jlimit(0, 2, source)]; }
    juce::DrawableButton& getPuSel() { return puSel; }
    int getNextPuSel() const { return nextPuSel; }
    int getFoldState() const { return foldState; }
    LvMeter& getMeter(int side) { return side == 0 ? inMeter : outMeter; }
    CPUMeter& getCPUMeter() { return cpu; }
    Logo& getLogo() { return logo; }
    CtrlBase* getPatchKnob() const { return patchKnob.get(); }
    CtrlBase* getMasterKnob() const { return masterKnob.get(); }

private:
    void updateLabel(bool emptyWithoutName);
    void requestLayout(int type);
    // Sends the dragged side's value to the engine and refreshes the tip.
    void sendKnob(int side, bool markEdited);
    void hideTip();

    juce::Label patchLabel{"patchName"};
    juce::DrawableButton foldV{"foldButtonV", juce::DrawableButton::ImageRaw};
    juce::DrawableButton foldS{"foldButtonS", juce::DrawableButton::ImageRaw};
    juce::DrawableButton inputL{"inputSourceL", juce::DrawableButton::ImageRaw};
    juce::DrawableButton inputR{"inputSourceR", juce::DrawableButton::ImageRaw};
    juce::DrawableButton inputStereo{"inputSourceStereo", juce::DrawableButton::ImageRaw};
    juce::DrawableButton* const inputButtons[3] = {&inputL, &inputR, &inputStereo};
    juce::DrawableButton puSel{"puSel", juce::DrawableButton::ImageRaw};
    int nextPuSel = 0;
    // Single coil, humbucker, off.
    juce::Image puPictures[3];
    CPUMeter cpu;
    LvMeter inMeter;
    LvMeter outMeter;
    int dragTarget = 0;
    std::unique_ptr<CtrlBase> patchKnob;
    bool patchHover = false;
    std::unique_ptr<CtrlBase> masterKnob;
    bool masterHover = false;
    Logo logo;
    juce::Image foldPictures[4];
    int foldState = 0;
    bool cursorForced = false;
};
