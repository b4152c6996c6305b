#pragma once

// The floor's drawing thread: keeps the last floor snapshot laid out on one
// wide off-screen image with its cables, copies the shown part of it into
// the floor section's surfaces and answers the section's geometric
// questions (point conversion, hit tests, insertion index, scrolling,
// magnification, glides).
//
// Locks: the queue lock only around queue edits; the drawing lock guards the
// floor image, the snapshot, the cables and the view; the surface lock the
// section's two surfaces and their index. The surface lock is always taken
// before the drawing lock, never the other way round. The thread never waits
// for the message thread: the section takes the snapshots there and hands
// them over in the requests.
#include "ShieldRoute.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class CtrlBase;
class FxChain;
class SectionFloor;
class TypeUI;

// A floor snapshot shared by the thread and the gestures that use its
// drawables: the last reference may go on either thread; the chain (and with
// it the items it keeps alive) is then deleted on the message thread.
using FloorChainRef = std::shared_ptr<FxChain>;
FloorChainRef makeFloorChain();
// Frees the chains let go of on the drawing thread; message thread only.
void freeRetiredFloorChains();

// What lies under the pointer. The snapshot the drawable and control belong
// to is kept with them, so they stay valid until the gesture ends.
struct FloorHitTest
{
    enum Kind
    {
        nothing = 0,
        body = 1,
        control = 2,
        jack = 3
    };

    int kind = nothing;
    TypeUI* drawable = nullptr;
    int entry = 0; // floor item k is k + 1; the input bar 0, the output bar 101
    CtrlBase* ctrl = nullptr;
    int x = 0, y = 0; // image space
    int side = 0;     // 1 an input jack, 2 an output jack
    int jackNumber = 0;
    FloorChainRef chain;
};

class FloorThreadRequestObj
{
public:
    enum RequestType
    {
        redrawAll = 0,
        redrawChanged = 1,
        glide = 2,
        highlightOn = 3,
        highlightOff = 4
    };

    FloorThreadRequestObj(RequestType type, TypeUI* drawable);

    int type;
    TypeUI* drawable;
    juce::Rectangle<int> target; // glide: the view to reach
    FloorHitTest hit;            // highlights: the jack whose cable is meant
    FloorChainRef chain;         // redraw all: the snapshot to draw
};

class FloorThread : public juce::Thread
{
public:
    // Starts the thread; startNow false leaves it stopped (tests of the
    // queue and of the geometry, which call the work themselves).
    explicit FloorThread(SectionFloor* owner, bool startNow = true);
    // Empties the queue, tells the thread to end and waits however long the
    // drawing in progress takes: a killed thread would leave its locks held
    // and its memory in use.
    ~FloorThread() override;

    // Takes ownership; null and unknown types are deleted.
    void request(FloorThreadRequestObj* request);
    void run() override;

    // Copies the view into the section's other surface and shows it.
    void updateSurfaceNow();
    // Refits both views to the section's aspect.
    void resized();
    // Section point to image point.
    juce::Point<int> ptToFloor(juce::Point<int> p) const;
    // Insertion index for a drop at section x.
    int ptToIdx(int x) const;
    // Image point to what lies there; the hit keeps the snapshot.
    void hitTest(int x, int y, FloorHitTest& out) const;
    void magnify(int step);
    void scroll(int x, int y);
    void setCenter(int cx, int cy, bool resize, bool gradual);
    void zoomFx(TypeUI* drawable);
    // The snapshot last drawn (null before the first full redraw).
    FloorChainRef refCurrentChain() const;

    juce::Rectangle<int> getView() const;
    juce::Rectangle<int> getFloorRect() const;
    juce::Rectangle<int> getBandRect() const;
    juce::Rectangle<int> getOtherView() const;
    // The cables of the current picture (from, to) for tests and snapshots.
    struct CableInfo
    {
        int fromEntry, fromJack, toEntry, toJack;
        bool highlight;
        std::vector<juce::Rectangle<int>> segments;
    };
    std::vector<CableInfo> cables() const;

    // The types of the queued requests, oldest first, and their drawables.
    std::vector<std::pair<int, TypeUI*>> pending() const;
    // No request queued and none being served: the surfaces hold the last
    // picture asked for (tests and snapshots wait for it).
    bool idle() const;
    // Serves one request as the thread would (tests with a stopped thread).
    void serve(FloorThreadRequestObj* request);
    // Serves the oldest queued request; false when there is none.
    bool serveOne();
    // Sets the view as it is (tests).
    void setView(juce::Rectangle<int> v);
    // A copy of the floor image (tests).
    juce::Image floorImageCopy() const;

    juce::CriticalSection& getSurfaceLock() { return surfaceLock; }
    juce::CriticalSection& getDrawingLock() const { return drawingLock; }

    // Section sizes stand-ins before a layout places the section.
    static constexpr int defaultW = 878, defaultH = 212;
    static constexpr int imageHeight = 668;
    static constexpr int minFloorW = 2634;

private:
    FloorThreadRequestObj* takeHead();
    void _redrawImgNative(const FloorChainRef& chain);
    void _drawUpdatedCtrlsOf(TypeUI* which);
    void _moveGradually(juce::Rectangle<int> target);
    void _shieldHighlight(const FloorHitTest& hit, bool on);
    void hitTestJack(int x, int y, FloorHitTest& out) const;
    void postRepaint();
    int sectionW() const;
    int sectionH() const;

    SectionFloor* const owner;
    std::atomic<bool> started{false};
    juce::OwnedArray<FloorThreadRequestObj> queue;
    juce::CriticalSection queueLock;
    // A request taken from the queue and not yet served (under queueLock).
    bool serving = false;

    mutable juce::CriticalSection drawingLock;
    juce::OwnedArray<ShieldObj> shields;
    juce::Image floorImage;
    bool lastReadOnly = false;
    FloorChainRef currentChain;
    juce::Rectangle<int> floorRect, view, bandRect, otherView;

    juce::Image tile, cableVPlain, cableVLit;
    juce::CriticalSection surfaceLock;
};
