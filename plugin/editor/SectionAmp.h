#pragma once

// The amplifier pane: the current amplifier model's amplifier centred on
// black, or the no-amplifier picture. Its own thread draws into the
// off-screen image; paint only copies it. The pane lock guards the
// off-screen image, the drawable and the sepia flag against that thread.
#include "KPMComponent.h"
#include "KPMDragAndDrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class CtrlBase;
class SectionAmp;
class TypeUI;

class AmpThread : public juce::Thread
{
public:
    enum RequestType
    {
        redrawAll = 0,
        redrawChanged = 1
    };

    explicit AmpThread(SectionAmp& owner);
    // Tells the thread to end, wakes it and waits for it however long its
    // drawing takes: a killed thread would keep the pane lock.
    ~AmpThread() override;

    void request(int type);
    void run() override;
    // The pending requests, oldest first (for tests).
    std::vector<int> pending() const;
    // Starts the thread; the pane does it in its constructor.
    void begin() { startThread(); }

private:
    bool takeOldest(int& type);

    SectionAmp& owner;
    std::atomic<bool> hasRun{false};
    std::vector<int> queue;
    juce::CriticalSection queueLock;
};

class DnDCompAmpContent : public Kpm_DragAndDropComponent
{
public:
    explicit DnDCompAmpContent(SectionAmp* owner);
    void dropAccepted() override;

private:
    SectionAmp* const owner;
};

class SectionAmp : public KPMComponent, public juce::SettableTooltipClient, public juce::DragAndDropTarget
{
public:
    // startThread false leaves the drawing thread stopped (tests that look
    // at the queue).
    explicit SectionAmp(EditorEngineIF* controller, bool startThread = true);
    ~SectionAmp() override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    virtual void updateStateAccordingToDSP();
    void drawChangedPrms();
    void updateTooltip();
    void deleteCurrent();
    void ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type);

    void setCurOrg(CUR_ORG_STATE state) override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    bool isEditable() const { return getCurOrg() == curOrgCurrent; }
    TypeUI* getDrawable() const { return drawable; }
    AmpThread& getThread() { return *thread; }
    juce::CriticalSection& getPaneLock() { return paneLock; }
    // A copy of the off-screen image, taken under the pane lock.
    juce::Image offScreenCopy();
    CtrlBase* getPressed() const { return pressed; }
    CtrlBase* getHovered() const { return hovered; }

private:
    friend class AmpThread;
    // Run by the drawing thread.
    void drawRequest(int type);
    void endControlGesture();
    void hideTooltip();

    bool cursorForced = false;
    juce::Image noAmp;
    juce::Image offScreen;
    bool sepia = false;
    juce::Image paintBuffer;
    TypeUI* drawable = nullptr;
    bool controlDrag = false;
    bool externalDrag = false;
    bool tooltipShown = false;
    CtrlBase* pressed = nullptr;
    CtrlBase* hovered = nullptr;
    std::unique_ptr<DnDCompAmpContent> dragComponent;
    juce::CriticalSection paneLock;
    std::unique_ptr<AmpThread> thread;
};
