#pragma once

// The floor editor: the current patch's chain of effects and amp models
// standing side by side with their cables, drawn by the floor's drawing
// thread. Here the user scrolls, magnifies and glides, selects, works the
// controls, inserts from the catalog, moves and deletes effects, wires and
// re-routes cables and assigns pedals and switches. Every change goes to the
// engine through DirectCall; while the stored patch is shown the floor only
// scrolls, magnifies, selects and shows tooltips.
#include "FloorThread.h"
#include "KDrawableButton.h"
#include "KPMComponent.h"
#include "KPMDragAndDrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <optional>

class IOBar;
class SectionFloor;
struct JointInf;

class IOBarListener
{
public:
    virtual ~IOBarListener() = default;
    virtual void IOBarMouseExit(IOBar* bar, const juce::MouseEvent& e) = 0;
    virtual void IOBarMouseDown(IOBar* bar, const juce::MouseEvent& e) = 0;
    virtual void IOBarMouseDrag(IOBar* bar, const juce::MouseEvent& e) = 0;
    virtual void IOBarMouseUp(IOBar* bar, const juce::MouseEvent& e) = 0;
    virtual void IOBarMouseMove(IOBar* bar, const juce::MouseEvent& e) = 0;
    virtual void IOBarItemDropped(IOBar* bar, const juce::String& description, juce::Component* source, int x,
                                  int y) = 0;
};

// The input or output bar at the floor's edge: a jack of its own that cables
// are dragged from and dropped on. Its mouse events reach the listener in
// the parent's coordinates.
class IOBar : public juce::Component, public juce::DragAndDropTarget
{
public:
    IOBar() = default;
    void setListener(IOBarListener* l) { listener = l; }
    void setImage(const juce::Image& i) { image = i; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    void ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type);

private:
    juce::MouseEvent toParent(const juce::MouseEvent& e) const;
    IOBarListener* listener = nullptr;
    juce::Image image;
    bool cursorForced = false;
};

// Shown while something deletable is dragged; a drop on it tells the
// dragged component, which decides what deleting means.
class TrashCan : public juce::Component, public juce::DragAndDropTarget
{
public:
    TrashCan();
    void paint(juce::Graphics& g) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    static bool _isValidSourceDescription(const juce::String& description);
    bool hover = false;
    bool shown = false;

private:
    juce::Image normal, open;
};

// The drag image of the floor's own drags.
class DnDCompFloorContent : public Kpm_DragAndDropComponent
{
public:
    explicit DnDCompFloorContent(SectionFloor* owner);
    void dropAccepted() override {}

protected:
    SectionFloor* const owner;
};

// An effect dragged off the floor: the trash can deletes it.
class DnDCompFloorContentEfx : public DnDCompFloorContent
{
public:
    using DnDCompFloorContent::DnDCompFloorContent;
    void dropAccepted() override;
};

// A cable end dragged off its jack: the trash can removes the cable.
class DnDCompFloorContentJack : public DnDCompFloorContent
{
public:
    using DnDCompFloorContent::DnDCompFloorContent;
    void dropAccepted() override;
};

class SectionFloor : public KPMComponent,
                     public juce::Timer,
                     public IOBarListener,
                     public juce::Button::Listener,
                     public KDrawableButtonListener,
                     public juce::DragAndDropTarget
{
public:
    // startThread false leaves the drawing thread stopped (tests that serve
    // its requests by hand).
    explicit SectionFloor(EditorEngineIF* controller, bool startThread = true);
    ~SectionFloor() override;

    // Takes the floor's snapshot and queues a full redraw of it.
    virtual void updateStateAccordingToDSP();
    void drawChangedPrms();
    void updateTooltip();
    void disposableDragStart();
    void disposableDragEnd();
    void ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type);

    void setCurOrg(CUR_ORG_STATE state) override;
    void buttonClicked(juce::Button* button) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    void timerCallback() override;
    void IOBarMouseExit(IOBar* bar, const juce::MouseEvent& e) override;
    void IOBarMouseDown(IOBar* bar, const juce::MouseEvent& e) override;
    void IOBarMouseDrag(IOBar* bar, const juce::MouseEvent& e) override;
    void IOBarMouseUp(IOBar* bar, const juce::MouseEvent& e) override;
    void IOBarMouseMove(IOBar* bar, const juce::MouseEvent& e) override;
    void IOBarItemDropped(IOBar* bar, const juce::String& description, juce::Component* source, int x, int y) override;
    void KDrawableButtonMouseExit(KDrawableButton* button, const juce::MouseEvent& e) override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    bool isEditable() const { return getCurOrg() == curOrgCurrent; }
    FloorThread& getThread() { return *floorThread; }
    const FloorHitTest& getCurrentHit() const { return currentHit; }
    IOBar& getInputBar() { return inputBar; }
    IOBar& getOutputBar() { return outputBar; }
    TrashCan& getTrashCan() { return trash; }
    KDrawableButton* getButton(int i) const; // 0 left, 1 right, 2 plus, 3 minus
    bool areBarsOpen() const { return barsOpen != 0; }
    int getBarOffset() const { return barOffset; }
    bool isDragging() const { return dragging; }
    // The picture paint shows, copied under the surface lock.
    juce::Image shownSurface();

    // What the drawing thread reads of the section, from its own thread.
    EditorEngineIF* engine() const { return controller; }
    bool shownOriginal() const { return original.load(); }
    int shownWidth() const { return width.load(); }
    int shownHeight() const { return height.load(); }

    // The hit's drawable still stands at its entry in the latest snapshot
    // (false once a pedal or another instance changed the patch).
    bool _hitStillAt(const FloorHitTest& hit) const;
    // The to-end of a joint at the hit's jack.
    static void _toEnd(const FloorHitTest& hit, JointInf& joint);

private:
    friend class FloorThread;

    void _hitTest(const juce::MouseEvent& e, FloorHitTest& out, bool setCursor);
    juce::MouseEvent _clientEvToFloor(const juce::MouseEvent& e) const;
    void _mouseExit(const juce::MouseEvent& e);
    void _openIOBar();
    void _closeIOBar();
    void _scrollWhileDrag(const juce::MouseEvent& e);
    void _redrawDrawable(TypeUI* drawable);
    void _hideTooltip();
    void _setButtonsVisible(bool visible);
    void _barHit(IOBar* bar);
    void _dropped(const juce::String& description, juce::Component* source, int x, int y);
    void _post(InstContMesBase* message);
    void _cursorEverywhere(KCursors::KCURSOR_TYPE type);
    bool _sameEditor(Kpm_DragAndDropComponent* source) const;
    std::unique_ptr<KDrawableButton> _makeButton(const char* name, const void* normal, int normalSize, const void* over,
                                                 int overSize);

    bool cursorForced = false;
    IOBar inputBar, outputBar;
    std::unique_ptr<KDrawableButton> leftButton, rightButton, plusButton, minusButton;
    TrashCan trash;
    int barsOpen = 0;
    int barOffset = 0;
    // Guarded by the thread's surface lock.
    juce::Image surfaces[2];
    int surfaceIndex = -1;
    CtrlBase* tooltipControl = nullptr;
    bool tooltipShown = false;
    bool dragging = false;
    juce::Rectangle<int> viewAtPress;
    FloorHitTest currentHit;
    std::unique_ptr<DnDCompFloorContent> dragComponent;
    std::optional<juce::MouseEvent> lastEvent;
    // The snapshot last taken (message thread).
    FloorChainRef latestChain;
    std::atomic<bool> original{false};
    std::atomic<int> width{0}, height{0};
    std::unique_ptr<FloorThread> floorThread;
};
