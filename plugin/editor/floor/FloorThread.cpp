/*
 * Keeps a wide off-screen picture of an item chain and copies the part in view into one of two
 * section surfaces. Requests enter a queue that drops the ones a newer request replaces; the
 * thread serves them one by one, redrawing, gliding or lighting a cable, then refreshes the
 * surface and posts a repaint. Scrolling, zooming and hit tests work on the caller's thread with
 * the same view and chain, under the drawing lock. Three spaces meet here: section pixels, floor
 * pixels, and image pixels, which are floor pixels with the band's top taken off in y.
 */
#include "FloorThread.h"

#include "ImgProcess.h"
#include "KException.h"
#include "KpmEmbeddedArt.h"
#include "SectionFloor.h"
#include "TypeUI.h"
#include "controller/InstContMes.h"
#include "patch/FxChain.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{
constexpr int idleWaitMs = 1024;
constexpr int jackLine = ShieldImg::jackLine;
// The aspect arithmetic takes the section's height as 212 whatever it is.
constexpr int aspectH = 212;

// A chain keeps the engine items behind its drawables alive while it lists
// them.
class ItemRetainer : public FxChainRetainer
{
public:
    void retain(TypeUI* item) override { item->retainCorrespondingDSP(); }
    void release(TypeUI* item) override { item->releaseCorrespondingDSP(); }
};
// Holds no state, so one object serves the chains made here; each gets its address, so it has to
// outlive them.
ItemRetainer itemRetainer;

// The last release of an item may delete its module: that happens on the
// message thread. A chain whose last reference goes on the drawing thread
// waits here until the message thread frees it (before its engine goes).
std::mutex retiredLock;
std::vector<FxChain*> retired;

void deleteChain(FxChain* chain)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->isThisTheMessageThread())
    {
        delete chain;
        return;
    }
    const std::lock_guard<std::mutex> lock(retiredLock);
    retired.push_back(chain);
}

// Floor y of the image's top row. 49432 is 74 * 668, so the line at 74/212 of the floor's height
// meets the line at 74/212 of the image's. A floor 636 high gives -11, the image starting just
// above the floor; one 1272 high gives 210.
int bandYOf(int floorH) { return (74 * floorH - 49432) / aspectH; }

// The room an item takes in the row, cable space included: a collision width of 200 takes 296 if
// the item is narrow and 413 if not. The total and the placing loop must both use this, or the row
// would not be centred.
int widthOf(TypeUI* item) { return item->rectCollision().getWidth() + 96 + (item->isNarrow() ? 0 : 117); }

juce::Image loadImage(const char* data, int size) { return juce::ImageFileFormat::loadFrom(data, (size_t)size); }
} // namespace

FloorChainRef makeFloorChain() { return FloorChainRef(new FxChain(&itemRetainer), deleteChain); }

void freeRetiredFloorChains()
{
    std::vector<FxChain*> batch;
    {
        const std::lock_guard<std::mutex> lock(retiredLock);
        // Only the swap happens under the lock. The deletions come after it, so a drawing thread
        // that retires another chain meanwhile does not wait for them.
        batch.swap(retired);
    }
    for (auto* chain : batch)
        delete chain;
}

FloorThreadRequestObj::FloorThreadRequestObj(RequestType t, TypeUI* d)
    : type(t)
    , drawable(d)
{
}

FloorThread::FloorThread(SectionFloor* section, bool startNow)
    : juce::Thread("KPM Fx Section Drawing Thread")
    , owner(section)
{
    // Decoded here, not taken from the image cache: the cache is the message
    // thread's and these are drawn on this thread.
    tile = loadImage(ResFloor::floor_jpg, ResFloor::floor_jpgSize);
    cableVPlain = loadImage(ResFloor::shield_v_b_png, ResFloor::shield_v_b_pngSize);
    cableVLit = loadImage(ResFloor::shield_v_g_png, ResFloor::shield_v_g_pngSize);
    ShieldImg::getInstance();
    if (startNow)
        startThread();
}

FloorThread::~FloorThread()
{
    {
        const juce::ScopedLock sl(queueLock);
        queue.clear();
    }
    signalThreadShouldExit();
    if (started || isThreadRunning())
    {
        // Wakes the thread from its idle wait, so that it sees the exit signal at once and not
        // only when the wait runs out.
        notify();
        // However long the drawing in progress takes: what it uses is freed
        // only once it has ended.
        waitForThreadToExit(-1);
    }
    {
        const juce::ScopedLock sl(drawingLock);
        shields.clear();
        currentChain.reset();
    }
    // Comes after the thread has ended, so that chains it retired while serving its last request
    // are freed too.
    freeRetiredFloorChains();
}

// Never returns zero or less, which lets the callers divide by the result; the same holds for the
// height.
int FloorThread::sectionW() const
{
    const int w = owner != nullptr ? owner->shownWidth() : 0;
    return w > 0 ? w : defaultW;
}

int FloorThread::sectionH() const
{
    const int h = owner != nullptr ? owner->shownHeight() : 0;
    return h > 0 ? h : defaultH;
}

void FloorThread::request(FloorThreadRequestObj* r)
{
    if (r == nullptr)
        return;
    if (r->type < FloorThreadRequestObj::redrawAll || r->type > FloorThreadRequestObj::highlightOff)
    {
        delete r;
        return;
    }
    {
        // Walks backwards so that a removal leaves the indices still to visit unchanged. For
        // example, glide, redrawChanged, highlightOn, redrawAll followed by a new redrawAll
        // becomes glide, highlightOn, redrawAll: the head stays, and highlights are not dropped by
        // any type.
        const juce::ScopedLock sl(queueLock);
        // The head may be being served: it is never dropped.
        for (int i = queue.size(); --i >= 1;)
        {
            const auto* q = queue[i];
            bool drop = false;
            switch (r->type)
            {
            case FloorThreadRequestObj::redrawAll:
                drop = q->type <= FloorThreadRequestObj::glide;
                break;
            case FloorThreadRequestObj::redrawChanged:
                // Only a request for the same drawable is replaced. A null drawable means the
                // whole chain, and it replaces just another null one, not the requests for single
                // items.
                drop = q->type == FloorThreadRequestObj::redrawChanged && q->drawable == r->drawable;
                break;
            case FloorThreadRequestObj::glide:
                drop = q->type == FloorThreadRequestObj::glide;
                break;
            default:
                break;
            }
            if (!drop)
                continue;
            // The engine tells a patch change once: a dropped snapshot hands
            // it on to the one that replaces it.
            if (q->chain != nullptr && r->chain != nullptr && q->chain->getPatchChanged())
                r->chain->setPatchChanged(true);
            // Also deletes the request, and with it its hold on a snapshot, so the patch change
            // has to be handed on before this.
            queue.remove(i);
        }
        queue.add(r);
    }
    notify();
}

std::vector<std::pair<int, TypeUI*>> FloorThread::pending() const
{
    const juce::ScopedLock sl(queueLock);
    std::vector<std::pair<int, TypeUI*>> out;
    for (auto* q : queue)
        out.emplace_back(q->type, q->drawable);
    return out;
}

bool FloorThread::idle() const
{
    const juce::ScopedLock sl(queueLock);
    return queue.isEmpty() && !serving;
}

FloorThreadRequestObj* FloorThread::takeHead()
{
    const juce::ScopedLock sl(queueLock);
    if (queue.isEmpty())
        return nullptr;
    // Set under the same lock that takes the request out. Otherwise idle() could see an empty
    // queue in between and report the picture finished before it is drawn.
    serving = true;
    return queue.removeAndReturn(0);
}

void FloorThread::run()
{
    started = true;
    while (!threadShouldExit())
    {
        // Returns on a notify or after the idle time, so the queue is looked at about once a
        // second even without a wake-up. The inner loop then empties it, because several requests
        // may have arrived for one notify.
        wait(idleWaitMs);
        while (!threadShouldExit())
        {
            auto* r = takeHead();
            if (r == nullptr)
                break;
            serve(r);
            sleep(1);
        }
    }
}

bool FloorThread::serveOne()
{
    auto* r = takeHead();
    if (r == nullptr)
        return false;
    serve(r);
    return true;
}

void FloorThread::serve(FloorThreadRequestObj* r)
{
    // Owns the request from here on, so it is deleted on every way out, the early return included.
    std::unique_ptr<FloorThreadRequestObj> owned(r);
    // However serving ends, the thread is idle again unless more came.
    struct Served
    {
        FloorThread& t;
        ~Served()
        {
            const juce::ScopedLock sl(t.queueLock);
            t.serving = false;
        }
    } served{*this};
    if (r == nullptr)
        return;
    switch (r->type)
    {
    case FloorThreadRequestObj::redrawAll:
        // The order matters: the floor image is brought up to date first, then copied to the
        // hidden surface, and only then is the section asked to paint.
        _redrawImgNative(r->chain);
        updateSurfaceNow();
        postRepaint();
        break;
    case FloorThreadRequestObj::redrawChanged:
        _drawUpdatedCtrlsOf(r->drawable);
        updateSurfaceNow();
        postRepaint();
        break;
    case FloorThreadRequestObj::glide:
        _moveGradually(r->target);
        break;
    case FloorThreadRequestObj::highlightOn:
    case FloorThreadRequestObj::highlightOff:
        _shieldHighlight(r->hit, r->type == FloorThreadRequestObj::highlightOn);
        break;
    default:
        break;
    }
    // The request's snapshot may hold the last reference: it goes to the
    // message thread from here.
    owned.reset();
}

void FloorThread::postRepaint()
{
    if (owner != nullptr)
        if (auto* engine = owner->engine())
            engine->RequestKPM(new InstContMesRepaintFloor());
}

void FloorThread::_drawUpdatedCtrlsOf(TypeUI* which)
{
    const juce::ScopedLock sl(drawingLock);
    if (!floorImage.isValid() || currentChain == nullptr)
        return;
    juce::Graphics g(floorImage);
    // The requested drawable is only compared with the items of the current chain. One that
    // belongs to a replaced snapshot matches nothing, so nothing is drawn through its pointer.
    for (int i = 0; i < currentChain->size(); ++i)
        if (auto* item = (*currentChain)[i]; item != nullptr && (which == nullptr || item == which))
            item->drawChangedCtrlsAccordingToDsp(g);
}

void FloorThread::_redrawImgNative(const FloorChainRef& chain)
{
    if (chain == nullptr)
        return;
    const bool readOnly = owner != nullptr && owner->shownOriginal();
    const int W = sectionW();

    const juce::ScopedLock sl(drawingLock);
    // The same floor in the other display (two empty patches) is drawn anew:
    // the stored patch shows in sepia.
    if (currentChain != nullptr && currentChain->chainEquals(*chain) && readOnly == lastReadOnly)
    {
        if (floorImage.isValid())
        {
            juce::Graphics g(floorImage);
            for (int i = 0; i < currentChain->size(); ++i)
                if (auto* item = (*currentChain)[i])
                    item->drawChangedCtrlsAccordingToDsp(g);
        }
        return;
    }

    bool patchChanged = chain->getPatchChanged();
    int total = 0;
    for (int i = 0; i < chain->size(); ++i)
        if (auto* item = (*chain)[i])
            total += widthOf(item);
    // The floor has 384 pixels spare on each side of the row, or more for a short chain. Two items
    // of 413 total 826; 1594 is below the minimum, so the floor is 2634 wide and 636 high and the
    // row starts at 904. A total of 4500 gives a floor of 5268 by 1272, starting at 384.
    const int floorW = juce::jmax(total + 768, minFloorW);
    const int floorH = floorW * aspectH / defaultW;
    const int startX = (floorW - total) / 2;
    const int bandY = bandYOf(floorH);

    // On the first drawing there is no old floor, so the new one stands in and the refit below
    // scales by one.
    const juce::Rectangle<int> oldFloor = floorRect.isEmpty() ? juce::Rectangle<int>(0, 0, floorW, floorH) : floorRect;
    if (!floorImage.isValid())
    {
        view = {0, 0, floorW, floorH};
        patchChanged = true;
    }
    // The image only ever grows. A shorter chain reuses the wider one, which is why it is cleared
    // before drawing and why the floor's width is kept apart from the image's.
    if (!floorImage.isValid() || floorW > floorImage.getWidth())
    {
        // A very long chain needs a very wide image; when there is no memory
        // for it the last picture stays.
        const size_t bytes = (size_t)floorW * 4 * (size_t)(imageHeight + 1);
        // Tries the size with a plain allocation first: four bytes a pixel and one row more than
        // needed, about 7 MB at the minimum width. Once a picture exists, returning here leaves
        // the chain, floor size and view as they were, still matching it.
        void* probe = std::malloc(bytes);
        if (probe == nullptr)
        {
            KException report("The floor picture of " + juce::String(floorW) + " pixels could not be made.");
            return;
        }
        std::free(probe);
        floorImage = juce::Image(juce::Image::ARGB, floorW, imageHeight, true);
    }

    // Refit the view to the new floor: the centre keeps its relative place,
    // the jack line its height in the view.
    const juce::Rectangle<int> before = view;
    {
        const int oldJackLine = bandYOf(oldFloor.getHeight()) + jackLine;
        // Taken before the view changes size: how far down the view the jack line lies, as a share
        // of its height. The y set below puts the new jack line at the same share.
        const double ratio =
            view.getHeight() > 0 ? (double)(oldJackLine - view.getY()) / (double)view.getHeight() : 74.0 / aspectH;
        if (floorW < view.getWidth())
        {
            view.setSize(floorW, floorW * aspectH / W);
            view.setPosition(0, (floorH - view.getHeight()) / 2);
        }
        if (floorH < view.getHeight())
        {
            view.setSize(floorH * W / aspectH, floorH);
            view.setPosition((floorW - view.getWidth()) / 2, 0);
        }
        // Scales the view's centre with the floor. On a floor 5268 wide, a view 878 wide at 2195
        // has its centre at 2634, halfway; on a new floor of 2634 the centre becomes 1317 and the
        // view moves to 878, still halfway.
        if (oldFloor.getWidth() > 0)
            view.setX(((view.getWidth() / 2 + view.getX()) * floorW) / oldFloor.getWidth() - view.getWidth() / 2);
        view.setY(bandY + jackLine - (int)(view.getHeight() * ratio));
        if (view.getX() < 0)
            view.setX(0);
        if (view.getY() < 0)
            view.setY(0);
        if (view.getRight() > floorW)
            view.setX(floorW - view.getWidth());
        if (view.getBottom() > floorH)
            view.setY(floorH - view.getHeight());
    }

    floorImage.clear(floorImage.getBounds());
    {
        juce::Graphics g(floorImage);
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        int x = startX;
        for (int i = 0; i < chain->size(); ++i)
        {
            auto* item = (*chain)[i];
            if (item == nullptr)
                continue;
            // Placed again only when the layout moved it: the message thread
            // reads the controls' places while it works them.
            const auto* in0 = item->inJackPos(0);
            // The origin that brings input jack 0 to (x, jackLine), or the item's own corner if it
            // has no such jack. With x at 904 and the jack 10 pixels into the item, the origin's x
            // is 894.
            const juce::Point<int> origin(x - (in0 != nullptr ? in0->getX() : 0),
                                          jackLine - (in0 != nullptr ? in0->getY() : 0));
            if (item->rectOrg().getPosition() != origin)
                item->setPosOfInJack(x, jackLine);
            if (auto* model = dynamic_cast<TypeUIAmpMdl*>(item);
                model != nullptr && cableVPlain.isValid() && cableVLit.isValid())
            {
                const auto o = model->rectOrg().getPosition();
                // Both pictures are stretched from the top of the image to two pixels below the
                // jack, the lit one first and the plain one over it. This happens before any item
                // is drawn, so the items cover these cables.
                for (const auto* picture : {&cableVLit, &cableVPlain})
                    for (const auto jack : {model->sendJackPos(), model->returnJackPos()})
                        g.drawImage(*picture, o.x + jack.x - 93, 0, cableVPlain.getWidth(), o.y + jack.y + 2, 0, 0,
                                    picture->getWidth(), picture->getHeight());
            }
            x += widthOf(item);
        }

        shields.clear();
        buildShields(*chain, floorW, shields);
        // Shadows are drawn before the items and the cables themselves after them, so that shadows
        // fall beneath the items while cables run across them.
        for (auto* cable : shields)
            cable->draw(g, shieldShadow);
        for (int i = 0; i < chain->size(); ++i)
            if (auto* item = (*chain)[i])
                item->drawAll(g);
        for (auto* cable : shields)
            cable->draw(g, cable->highlight ? shieldLit : shieldPlain);
    }

    if (!patchChanged)
    {
        if (readOnly != lastReadOnly)
        {
            // Each display keeps its own place.
            view = otherView;
            otherView = before;
        }
    }
    else
    {
        if (readOnly != lastReadOnly)
            otherView = before;
        // A changed patch is shown from the middle of the floor, three sections wide. The jack
        // line lands 222 pixels below the view's top, since 636 * 74 / 212 is 222.
        view = {(floorW - 3 * W) / 2, bandY + jackLine - (636 * 74) / aspectH, 3 * W, 636};
    }
    // A display not shown yet has an empty view; it starts from this one, so that the first switch
    // has a place to go to.
    if (otherView.getWidth() == 0)
        otherView = view;

    floorRect = {0, 0, floorW, floorH};
    // Floor size, chain, display and band change in the same hold of the lock as the image, so a
    // hit test never mixes the new picture with the old layout. Letting go of the old chain here
    // may retire it.
    currentChain = chain;
    lastReadOnly = readOnly;
    bandRect = {0, bandY, floorW, imageHeight};
}

void FloorThread::updateSurfaceNow()
{
    if (owner == nullptr)
        return;
    const juce::ScopedLock sl(surfaceLock);
    int& index = owner->surfaceIndex;
    // -1 means that no surfaces exist yet; both are then made at the section's present size.
    if (index == -1)
    {
        const int w = sectionW(), h = sectionH();
        owner->surfaces[0] = juce::Image(juce::Image::RGB, w, h, true);
        owner->surfaces[1] = juce::Image(juce::Image::RGB, w, h, true);
    }
    // Draws into the surface that is not shown: -1 and 1 lead to 0, and 0 leads to 1. The index
    // moves on only at the end, under the surface lock, so a reader holding that lock does not get
    // a half-drawn picture.
    const int targetIndex = index == 0 ? 1 : 0;
    juce::Image& target = owner->surfaces[targetIndex];
    if (!target.isValid())
        return;
    {
        const juce::ScopedLock dl(drawingLock);
        const auto v = view;
        if (v.getWidth() > 0 && v.getHeight() > 0)
        {
            const int W = target.getWidth(), H = target.getHeight();
            // Section pixels per floor pixel: a view 2634 wide on a surface of 878 gives one
            // third, so a point 300 floor pixels from the view's left edge lands at 100.
            const double scale = (double)W / (double)v.getWidth();
            {
                juce::Graphics g(target);
                g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
                g.fillAll(juce::Colours::black);
                if (floorImage.isValid())
                {
                    if (tile.isValid())
                    {
                        const int tw = tile.getWidth(), th = tile.getHeight();
                        // Tiles are counted from the floor's origin and not from the view's, so
                        // the pattern moves with the floor when it is scrolled.
                        for (int i = v.getX() / tw; i <= v.getRight() / tw; ++i)
                            for (int j = v.getY() / th; j <= v.getBottom() / th; ++j)
                            {
                                const int x = (int)((i * tw - v.getX()) * scale);
                                const int y = (int)((j * th - v.getY()) * scale);
                                // Measured to the next tile's start plus one pixel, so that
                                // rounding leaves no gaps. At a scale of one third, tiles of 100
                                // start at 0 and 33 and are each drawn 34 wide.
                                const int w = (int)(((i + 1) * tw - v.getX()) * scale) - x + 1;
                                const int h = (int)(((j + 1) * th - v.getY()) * scale) - y + 1;
                                g.drawImage(tile, x, y, w, h, 0, 0, tw, th);
                            }
                    }
                    const int bandY = bandRect.getY();
                    // Where the view reaches above the image, its top row is stretched upwards to
                    // fill the space, so that cables cut off at the image's edge seem to run on.
                    if (v.getY() < bandY)
                        g.drawImage(floorImage, 0, 0, W, (int)((bandY - v.getY()) * scale) + 1, v.getX(), 0,
                                    v.getWidth(), 1);
                    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
                    g.drawImage(floorImage, 0, 0, W, H, v.getX(), v.getY() - bandY, v.getWidth(), v.getHeight());
                    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
                }
            }
            // Tones the surface only. The floor image keeps its own colours, so later partial
            // drawing on it matches, and each refresh starts again from untoned pixels.
            if (floorImage.isValid() && lastReadOnly)
                ImgProcess::ApplyColorMatrix(target, 0, 0, W, H, ImgProcess::imgProcSepia);
        }
    }
    index = targetIndex;
}

void FloorThread::_moveGradually(juce::Rectangle<int> target)
{
    const auto s = getView();
    // A glide shows three views: the start, a third of the way, and the target. From x 0 to 900
    // these are 0, 300 and 900; each of the first two is held for about 20 ms, drawing time
    // included.
    for (const float t : {0.0f, 1.0f / 3.0f})
    {
        const auto startMs = juce::Time::getMillisecondCounter();
        {
            const juce::ScopedLock sl(drawingLock);
            view = {s.getX() + (int)(t * (float)(target.getX() - s.getX())),
                    s.getY() + (int)(t * (float)(target.getY() - s.getY())),
                    s.getWidth() + (int)(t * (float)(target.getWidth() - s.getWidth())),
                    s.getHeight() + (int)(t * (float)(target.getHeight() - s.getHeight()))};
        }
        updateSurfaceNow();
        postRepaint();
        const auto took = juce::Time::getMillisecondCounter() - startMs;
        if (took <= 20)
            sleep((int)(20 - took));
    }
    {
        const juce::ScopedLock sl(drawingLock);
        view = target;
    }
    updateSurfaceNow();
    postRepaint();
}

void FloorThread::_shieldHighlight(const FloorHitTest& hit, bool on)
{
    {
        const juce::ScopedLock sl(drawingLock);
        auto* cable = findShield(shields, hit.entry, hit.jackNumber, hit.side);
        if (cable == nullptr || !floorImage.isValid())
            return;
        cable->highlight = on;
        juce::Graphics g(floorImage);
        cable->draw(g, on ? shieldLit : shieldPlain);
    }
    updateSurfaceNow();
    postRepaint();
}

juce::Point<int> FloorThread::ptToFloor(juce::Point<int> p) const
{
    const int W = sectionW(), H = sectionH();
    const juce::ScopedLock sl(drawingLock);
    // Multiplies before dividing, to keep whole-number precision. With a section of 878 by 212, a
    // view of 1756 by 424 at (878, 0) and the band at -11, the point (439, 106) becomes (1756,
    // 223).
    return {view.getX() + view.getWidth() * p.x / W, view.getY() + view.getHeight() * p.y / H - bandRect.getY()};
}

int FloorThread::ptToIdx(int x) const
{
    const int px = ptToFloor({x, 0}).x;
    const juce::ScopedLock sl(drawingLock);
    if (currentChain == nullptr)
        return 0;
    // Finds the first item whose middle lies right of the point, relying on the layout placing
    // items from left to right. With middles at 1000 and 1400, a point at 1200 gives 1, and one at
    // 1500 gives the end of the chain.
    for (int i = 0; i < currentChain->size(); ++i)
        if (auto* item = (*currentChain)[i])
        {
            const auto r = item->rectCollision();
            if (px < r.getX() + r.getWidth() / 2)
                return i;
        }
    return currentChain->size();
}

void FloorThread::hitTest(int x, int y, FloorHitTest& out) const
{
    const juce::ScopedLock sl(drawingLock);
    out.kind = FloorHitTest::nothing;
    out.drawable = nullptr;
    out.ctrl = nullptr;
    // Holding the snapshot here keeps the drawable and control found below alive even if the
    // thread adopts another chain.
    out.chain = currentChain;
    if (currentChain == nullptr)
        return;
    // Does not stop at the first match, so where two items overlap the later one in the chain is
    // taken, which is also the one drawn on top.
    for (int i = 0; i < currentChain->size(); ++i)
        if (auto* item = (*currentChain)[i]; item != nullptr && item->rectCollision().contains(x, y))
        {
            out.drawable = item;
            out.entry = i + 1;
            out.kind = FloorHitTest::body;
        }
    if (out.drawable == nullptr)
        return;
    out.ctrl = out.drawable->hitTest(x, y);
    if (out.ctrl != nullptr)
        out.kind = FloorHitTest::control;
    else
        hitTestJack(x, y, out);
}

// Expects the drawing lock to be held and a current chain to exist, as hitTest ensures. Side and
// jack number are written only on a match, so they mean something only when the kind is jack.
void FloorThread::hitTestJack(int x, int y, FloorHitTest& out) const
{
    for (int i = 0; i < currentChain->size(); ++i)
    {
        auto* item = (*currentChain)[i];
        if (item == nullptr)
            continue;
        const auto o = item->rectOrg().getPosition();
        for (int side = 1; side <= 2; ++side)
        {
            const int n = side == 1 ? item->getNumOfInJacks() : item->getNumOfOutJacks();
            for (int j = 0; j < n; ++j)
            {
                const auto* area = side == 1 ? item->inJackCollision(j) : item->outJackCollision(j);
                // Jack areas are relative to the item, so they are moved by its origin before
                // being compared with the image point.
                if (area != nullptr && area->translated(o.x, o.y).contains(x, y))
                {
                    out.side = side;
                    out.jackNumber = j;
                    out.kind = FloorHitTest::jack;
                    return;
                }
            }
        }
    }
}

void FloorThread::scroll(int x, int y)
{
    {
        const juce::ScopedLock sl(drawingLock);
        // Keeps the view on the floor: a view 878 wide on a floor of 2634 can have x from 0 to
        // 1756.
        x = juce::jmin(juce::jmax(x, 0), floorRect.getWidth() - view.getWidth());
        y = juce::jmin(juce::jmax(y, 0), floorRect.getHeight() - view.getHeight());
        view.setPosition(x, y);
    }
    updateSurfaceNow();
}

void FloorThread::setCenter(int cx, int cy, bool resize, bool gradual)
{
    const int W = sectionW(), H = sectionH();
    juce::Rectangle<int> r;
    {
        const juce::ScopedLock sl(drawingLock);
        r = view;
        // One and a half floor pixels for each section pixel: a section of 878 by 212 gets a view
        // of 1317 by 318.
        if (resize)
            r.setSize(W * 3 / 2, H * 3 / 2);
        r.setPosition(cx - r.getWidth() / 2, cy - r.getHeight() / 2);
        if (r.getX() < 0)
            r.setX(0);
        if (r.getRight() > floorRect.getWidth())
            r.setX(floorRect.getWidth() - r.getWidth());
        if (r.getY() < 0)
            r.setY(0);
        if (r.getBottom() > floorRect.getHeight())
            r.setY(floorRect.getHeight() - r.getHeight());
        if (!gradual)
            view = r;
    }
    if (!gradual)
        updateSurfaceNow();
    else
    {
        // A gradual move leaves the view alone here; the thread glides from whatever view is
        // current when it serves the request.
        auto* glide = new FloorThreadRequestObj(FloorThreadRequestObj::glide, nullptr);
        glide->target = r;
        request(glide);
    }
}

void FloorThread::magnify(int step)
{
    const int W = sectionW(), H = sectionH();
    int cx = 0, cy = 0;
    {
        const juce::ScopedLock sl(drawingLock);
        const auto v = view;
        const auto floor = floorRect;
        if (step > 0)
        {
            // Never closer than one floor pixel per section pixel.
            if (v.getWidth() > W)
                view.setSize((int)(v.getWidth() * 0.8), (int)(v.getHeight() * 0.8));
        }
        else if (step < 0)
        {
            const int w = (int)(v.getWidth() * 1.25);
            view.setSize(w, w * aspectH / W);
            if (floor.getWidth() < view.getWidth() && view.getWidth() > 0)
                view.setSize(floor.getWidth(), view.getHeight() * floor.getWidth() / view.getWidth());
            if (floor.getHeight() < view.getHeight() && view.getHeight() > 0)
                view.setSize(view.getWidth() * floor.getHeight() / view.getHeight(), floor.getHeight());
        }
        // Snaps to the full floor height when less than one percent is missing: on a floor 636
        // high, a view of 630 gives about 1.0095 and becomes 636 high, with the section's aspect.
        if (view.getHeight() > 0 && (double)floor.getHeight() / (double)view.getHeight() < 1.01)
            view.setSize(floor.getHeight() * W / H, floor.getHeight());
        cx = v.getX() + v.getWidth() / 2;
        // Keeps the line at 74/212 of the view at the same floor height while the size changes. A
        // view at y 0 shrinking from 636 to 508 has that line at 222 before and 177 below its new
        // top, so the centre becomes 299, the top 45, and the line stays at 222.
        cy = view.getHeight() / 2 + (v.getHeight() * 74 / aspectH + v.getY()) - view.getHeight() * 74 / aspectH;
    }
    setCenter(cx, cy, false, false);
}

void FloorThread::zoomFx(TypeUI* drawable)
{
    if (drawable == nullptr)
        return;
    const int W = sectionW(), H = sectionH();
    juce::Rectangle<int> z;
    {
        const juce::ScopedLock sl(drawingLock);
        const auto floor = floorRect;
        const int bandY = bandRect.getY();
        z = drawable->rectZoom();
        if (z.getWidth() < 1 || z.getHeight() < 1)
        {
            const auto r = drawable->rectCollision();
            const int cx = r.getX() + r.getWidth() / 2, cy = r.getY() + bandY;
            // Lets go of the lock for the call, which takes it again for itself and queues a
            // glide.
            const juce::ScopedUnlock su(drawingLock);
            setCenter(cx, cy, true, true);
            return;
        }
        z.translate(drawable->rectOrg().getX(), drawable->rectOrg().getY() + bandY);
        // The zoom rectangle's x is taken as its horizontal middle, so half the width is taken off
        // to get the left edge.
        z.setX(z.getX() - z.getWidth() / 2);
        if (floor.getHeight() > 0 && z.getHeight() >= floor.getHeight())
            z.setSize(z.getWidth() * z.getHeight() / floor.getHeight(), floor.getHeight());
        if (floor.getWidth() > 0 && z.getWidth() >= floor.getWidth())
            z.setSize(floor.getWidth(), z.getWidth() * z.getHeight() / floor.getWidth());
        const double a = (double)W / (double)H;
        const double q = z.getHeight() > 0 ? (double)z.getWidth() / (double)z.getHeight() : a;
        // The rectangle is too narrow for the section and is widened about its middle. For a
        // section of 878 by 212, one of 300 by 200 becomes 828 wide and its left edge moves 264 to
        // the left.
        if (a > q)
        {
            const int w = (int)(z.getWidth() * a / q);
            z.setX(z.getX() + z.getWidth() / 2 - w / 2);
            z.setWidth(w);
        }
        else if (q > a)
        {
            const int h = (int)(z.getHeight() * q / a);
            z.setY(z.getY() - h / 2);
            z.setHeight(h);
        }
        if (z.getWidth() > floor.getWidth() || z.getHeight() > floor.getHeight())
            z.setSize((int)(floor.getHeight() * a), floor.getHeight());
        if (z.getX() < 0)
            z.setX(0);
        if (z.getY() < 0)
            z.setY(0);
        if (z.getRight() > floor.getWidth())
            z.setX(floor.getWidth() - z.getWidth());
        if (z.getBottom() > floor.getHeight())
            z.setY(floor.getHeight() - z.getHeight());
    }
    auto* glide = new FloorThreadRequestObj(FloorThreadRequestObj::glide, drawable);
    glide->target = z;
    request(glide);
}

void FloorThread::resized()
{
    const int W = sectionW(), H = sectionH();
    const juce::ScopedLock sl(drawingLock);
    for (auto* v : {&view, &otherView})
    {
        // The height is kept and the width follows the section: a view 318 high becomes 1500 wide
        // in a section of 1000 by 212. Both views are refitted, so a later switch of display finds
        // the other one in the right aspect.
        v->setWidth(W * v->getHeight() / H);
        if (v->getX() < 0)
            v->setX(0);
        if (v->getRight() > floorRect.getWidth())
            v->setX(floorRect.getWidth() - v->getWidth());
    }
}

FloorChainRef FloorThread::refCurrentChain() const
{
    const juce::ScopedLock sl(drawingLock);
    // The returned reference keeps this snapshot's items alive for the caller after a redraw has
    // replaced it here.
    return currentChain;
}

juce::Rectangle<int> FloorThread::getView() const
{
    const juce::ScopedLock sl(drawingLock);
    return view;
}

juce::Rectangle<int> FloorThread::getFloorRect() const
{
    const juce::ScopedLock sl(drawingLock);
    return floorRect;
}

juce::Rectangle<int> FloorThread::getBandRect() const
{
    const juce::ScopedLock sl(drawingLock);
    return bandRect;
}

juce::Rectangle<int> FloorThread::getOtherView() const
{
    const juce::ScopedLock sl(drawingLock);
    return otherView;
}

void FloorThread::setView(juce::Rectangle<int> v)
{
    const juce::ScopedLock sl(drawingLock);
    view = v;
}

juce::Image FloorThread::floorImageCopy() const
{
    const juce::ScopedLock sl(drawingLock);
    // A real copy is needed because juce::Image objects share their pixels: returning the image
    // itself would let later drawing show through.
    return floorImage.isValid() ? floorImage.createCopy() : juce::Image();
}

std::vector<FloorThread::CableInfo> FloorThread::cables() const
{
    const juce::ScopedLock sl(drawingLock);
    std::vector<CableInfo> out;
    for (auto* c : shields)
    {
        // Copies plain values, so the result stays usable after the next redraw has deleted the
        // cable objects.
        CableInfo info{c->fromEntry, c->fromJack, c->toEntry, c->toJack, c->highlight, {}};
        for (auto* s : c->segments)
            info.segments.push_back(s->rect);
        out.push_back(std::move(info));
    }
    return out;
}
