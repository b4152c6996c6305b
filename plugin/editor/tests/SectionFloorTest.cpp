// The floor against the recording engine: the drawing thread's geometry and
// queue, the cables a snapshot gives, and the section's gestures, drops and
// bars, with the thread served by hand.
#include "SectionFloor.h"
#include "FloorRig.h"
#include "KPMDropSources.h"
#include "KPMToolTip.h"
#include "ShieldRoute.h"
#include "controller/InstContMes.h"

#include <gtest/gtest.h>

namespace
{
using kpmtest::floorMouse;
using kpmtest::FloorRig;
using Rect = juce::Rectangle<int>;

constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;
constexpr int command = juce::ModifierKeys::commandModifier;

class Floor : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The section goes before the tooltip object, the rig and the engine, all of which it may
        // still use. The tooltip is shared by the process, so it is deleted here to give the next
        // test a fresh start.
        section.reset();
        if (KPMToolTip::exists())
            KPMToolTip::deleteInstance();
    }
    // A section of W × 212 with its thread stopped, showing the rig's floor.
    SectionFloor& show(int W = 878)
    {
        // A second call replaces the section, so references and thread pointers from an earlier
        // call are no longer valid. The second argument leaves the thread unstarted, and requests
        // are served only by serveOne.
        section = std::make_unique<SectionFloor>(&engine, false);
        section->setSize(W, 212);
        refresh();
        return *section;
    }
    // The update only queues work. Serving until the queue is empty makes the new chain, view and
    // picture readable at once, on the test's own thread.
    void refresh()
    {
        section->updateStateAccordingToDSP();
        while (section->getThread().serveOne())
        {
        }
    }
    // Section point of an image point (the view after a patch change is
    // three section widths wide).
    juce::Point<int> at(int imageX, int imageY) const
    {
        // Image rows are offset from floor rows by the top of the band. With a view of 2634 × 636
        // in a section of 878 × 212, image point (1090, 250) gives x = 1090 / 3 = 363 and y = (250
        // - 11) / 3 = 79. The division truncates, so up to two image pixels are lost and targets
        // should not lie on an edge.
        const auto v = section->getThread().getView();
        const int bandY = section->getThread().getBandRect().getY();
        return {(imageX - v.getX()) * section->getWidth() / v.getWidth(),
                (imageY + bandY - v.getY()) * section->getHeight() / v.getHeight()};
    }
    void press(juce::Point<int> p, int flags = left) { section->mouseDown(floorMouse(*section, p.x, p.y, flags)); }
    void release(juce::Point<int> p, juce::Point<int> from, bool dragged, int flags = left)
    {
        section->mouseUp(floorMouse(*section, p.x, p.y, flags, dragged, from.x, from.y));
    }
    void drag(juce::Point<int> p, juce::Point<int> from, int flags = left)
    {
        section->mouseDrag(floorMouse(*section, p.x, p.y, flags, true, from.x, from.y));
    }
    // Goes straight to the drop handler without asking whether the section is interested, so the
    // handler's own checks are what is tested.
    void drop(const char* description, juce::Component* source, juce::Point<int> p)
    {
        section->itemDropped(juce::DragAndDropTarget::SourceDetails(description, source, p));
    }
    // The image point inside the body of floor item k of n side by side.
    static juce::Point<int> bodyOf(int k, int n) { return {startX(n) + k * 453 + 120, 273}; }
    // The items are 453 apart: 240 from input to output jack and a cable of 213. The row is
    // centred on the 2634 wide floor, so it starts at 1090 for one item, 864 for two and 637 for
    // three.
    static int startX(int n) { return (2634 - n * 453) / 2; }

    kpmtest::RecordingEngine engine;
    FloorRig rig{engine};
    // Declared last so that it is destroyed before the rig and the engine it points to.
    std::unique_ptr<SectionFloor> section;
};
} // namespace

// Geometry

TEST_F(Floor, ASmallChainLiesCentredOnTheSmallestFloorAndTheViewFollowsTheSectionsWidth)
{
    rig.add("Fx_A");
    rig.add("Fx_B");
    struct Case
    {
        int W;
        Rect view;
    };
    // The view is three section widths wide, centred on a floor that keeps its smallest size: for
    // 561 that is 1683, starting at (2634 - 1683) / 2 = 475.
    for (const Case& c : {Case{878, {0, 0, 2634, 636}}, Case{561, {475, 0, 1683, 636}}})
    {
        // Set again for each width, because the update of the section before has already used up
        // the change.
        rig.patchChanged = true;
        auto& s = show(c.W);
        EXPECT_EQ(s.getThread().getFloorRect(), Rect(0, 0, 2634, 636));
        EXPECT_EQ(s.getThread().getBandRect(), Rect(0, -11, 2634, 668));
        EXPECT_EQ(s.getThread().getView(), c.view) << "W " << c.W;
        EXPECT_EQ(rig.entries[0]->ui->rectCollision().getPosition(), juce::Point<int>(startX(2), 173));
    }
}

TEST_F(Floor, MagnifyingWidensByAQuarterAndNeverComesCloserThanTheSection)
{
    rig.add("Fx_A");
    auto& s = show();
    auto& t = s.getThread();
    t.setView({0, 0, 878, 212});
    t.magnify(-1);
    EXPECT_EQ(t.getView().getWidth(), 1097);
    // The height follows from the widened width and the section's shape, not from its own quarter:
    // 1097 × 212 / 878 = 264, where 212 × 1.25 would give 265.
    EXPECT_EQ(t.getView().getHeight(), 264);

    // At the section's width: the size stays, the centre and the jack line
    // are kept (the clamp keeps the view on the floor).
    t.setView({600, 100, 878, 212});
    t.magnify(1);
    EXPECT_EQ(t.getView(), Rect(600, 100, 878, 212));
    t.setView({1000, 100, 1097, 264});
    t.magnify(1);
    // 1097 / 1.25 truncates to 877, one less than the section's width, and that is accepted. The
    // limit stops a view that is already at 878, as checked above. The centre is kept: 1000 + 548
    // - 438 = 1110.
    EXPECT_EQ(t.getView().getWidth(), 877);
    EXPECT_EQ(t.getView().getX(), 1000 + 1097 / 2 - 877 / 2);
}

TEST_F(Floor, PointsIndicesAndGlidesFollowTheView)
{
    auto& noChain = show();
    EXPECT_EQ(noChain.getThread().ptToIdx(400), 0) << "without a chain";

    rig.add("Fx_A");
    rig.add("Fx_B", 1, false, true);
    auto& s = show();
    auto& t = s.getThread();
    // Three floor pixels to one section pixel, and the band's top is taken off: y = 50 × 3 + 11 =
    // 161.
    EXPECT_EQ(t.ptToFloor({100, 50}), juce::Point<int>(300, 161));
    // Item centres at image x 984 and 1437.
    EXPECT_EQ(t.ptToIdx(300), 0);
    // The index is the number of item centres to the left of the point. Section x 400 is image x
    // 1200, between 984 and 1437, so it is 1, while x 600 is 1800, past both.
    EXPECT_EQ(t.ptToIdx(400), 1);
    EXPECT_EQ(t.ptToIdx(600), 2);

    // No zoom area: a glide onto the body's centre at 1.5 section sizes.
    t.zoomFx(rig.entries[0]->ui.get());
    // A zoom area (centre x 150 of a 200 × 100 area) widened to the
    // section's aspect.
    t.zoomFx(rig.entries[1]->ui.get());
    // Null must neither add a glide nor replace the waiting one: the second request served below
    // still leads to Fx_B.
    t.zoomFx(nullptr);
    const auto queued = t.pending();
    ASSERT_EQ(queued.size(), 2u) << "a glide behind the head replaces the one before";
    // The head (first glide) is still queued; serve both and read the view.
    ASSERT_TRUE(t.serveOne());
    // One and a half sections are 1317 × 318, and the body's centre at x 984 puts the left edge at
    // 984 - 658 = 326.
    EXPECT_EQ(t.getView(), Rect(326, 3, 1317, 318));
    ASSERT_TRUE(t.serveOne());
    // The area keeps its height of 100 and is widened to 100 × 878 / 212 = 414. Its centre lies at
    // 1307 + 150 = 1457, so the view starts at 1457 - 207 = 1250.
    EXPECT_EQ(t.getView(), Rect(797 + 453, 182, 414, 100));
}

TEST_F(Floor, QueuedRequestsCoalesceBehindTheHead)
{
    auto& t = show().getThread();
    // These addresses point to no object. They are only compared, so nothing in this test may
    // serve the queue.
    auto* d1 = reinterpret_cast<TypeUI*>(0x10);
    auto* d2 = reinterpret_cast<TypeUI*>(0x20);
    auto push = [&](int type, TypeUI* d)
    { t.request(new FloorThreadRequestObj((FloorThreadRequestObj::RequestType)type, d)); };
    using Q = std::vector<std::pair<int, TypeUI*>>;

    push(0, nullptr); // the head
    push(0, nullptr);
    push(1, d1);
    push(1, d2);
    push(2, nullptr);
    push(3, nullptr);
    push(0, nullptr);
    // The head stays whatever comes after it. Of the requests that waited, the last full redraw
    // leaves only the one of type 3, which keeps its place ahead of it.
    EXPECT_EQ(t.pending(), (Q{{0, nullptr}, {3, nullptr}, {0, nullptr}}));

    push(1, d1);
    push(1, d2);
    push(1, d1);
    // Requests of type 1 are kept apart by drawable. The second one for d1 takes the place of the
    // first and goes to the end, so d2 now comes before d1.
    EXPECT_EQ(t.pending(), (Q{{0, nullptr}, {3, nullptr}, {0, nullptr}, {1, d2}, {1, d1}}));
    push(5, nullptr);
    t.request(nullptr);
    EXPECT_EQ(t.pending().size(), 5u) << "unknown requests are dropped";
}

TEST_F(Floor, ADroppedFullRedrawHandsItsPatchChangeOn)
{
    rig.add("Fx_A");
    section = std::make_unique<SectionFloor>(&engine, false);
    section->setSize(878, 212);
    auto& t = section->getThread();
    section->updateStateAccordingToDSP();
    ASSERT_TRUE(t.serveOne());
    // Moves the view away from where a patch change would put it, so the last check can tell
    // whether the change was handled.
    t.setView({100, 100, 878, 212});
    // Becomes the head. Without it the first redraw below would be the head itself, which is never
    // dropped, and the case would not arise.
    t.request(new FloorThreadRequestObj(FloorThreadRequestObj::highlightOn, nullptr));
    rig.add("Fx_B");
    rig.patchChanged = true;
    section->updateStateAccordingToDSP(); // consumes the engine's patch change
    section->updateStateAccordingToDSP(); // drops the one before
    while (t.serveOne())
    {
    }
    EXPECT_EQ(t.getView(), Rect(0, 0, 2634, 636)) << "the view was re-centred on the changed patch";
}

// Cables

namespace
{
struct Seg
{
    int x, y, w, h;
};

// Copies the rectangles in the order the cable holds them, so the expected lists depend on the
// order of the pieces as well as their places.
std::vector<Seg> segmentsOf(const ShieldObj& cable)
{
    std::vector<Seg> out;
    for (auto* s : cable.segments)
        out.push_back({s->rect.getX(), s->rect.getY(), s->rect.getWidth(), s->rect.getHeight()});
    return out;
}

// Both operators stand in the namespace of Seg because the vector comparison and the test
// library's printing find them through the argument's type.
bool operator==(const Seg& a, const Seg& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
std::ostream& operator<<(std::ostream& o, const Seg& s)
{
    return o << "(" << s.x << ", " << s.y << ", " << s.w << ", " << s.h << ")";
}
} // namespace

TEST_F(Floor, CablesAreBuiltFromThePiecesTheirLevelsName)
{
    constexpr int floorW = 2634;
    // Three items placed by hand: origins 100, 700 and 1300 on the jack line.
    rig.add("Fx_A", 2);
    rig.add("Fx_B");
    rig.add("Fx_C");
    for (int k = 0; k < 3; ++k)
        rig.entries[(size_t)k]->ui->setPosOfInJack(110 + 600 * k, 233);
    // The output jacks lie 240 to the right of the input jack: 110 + 240 = 350. Both have the same
    // x and differ only in height.
    const int out0 = 350, out1 = 350; // item 0's output jacks' x
    const int in1 = 710, in2 = 1310;  // input jacks of items 1 and 2

    struct Case
    {
        const char* what;
        int nextEntry, nextJack, route, fromJack;
        std::vector<Seg> expected;
    };
    // A cable that skips items has two end pieces 213 wide and a middle piece stretched between
    // them. From 350 to 1310 the middle starts at 563 and is 1310 - 350 - 426 = 534 wide, so the
    // last piece starts at 1097. Entries count from 1, and 101 is the floor's output.
    const std::vector<Case> cases = {
        {"next item, jack 0 to 0", 2, 0, 0, 0, {{out0, 177, in1 - out0, 161}}},
        {"skipping, 1 to 0, up",
         3,
         0,
         0,
         1,
         {{out1, -16, 213, 500}, {out1 + 213, -33, in2 - out1 - 426, 161}, {in2 - 213, -9, 213, 316}}},
        {"skipping, 1 to 0, down",
         3,
         0,
         1,
         1,
         {{out1, 385, 213, 316}, {out1 + 213, 572, in2 - out1 - 426, 161}, {in2 - 213, 194, 213, 500}}},
        {"to the output past the others, up",
         101,
         0,
         0,
         0,
         {{out0, -10, 213, 316}, {out0 + 213, -33, floorW - out0 - 426, 161}, {floorW - 213, -9, 213, 316}}},
    };
    for (const auto& c : cases)
    {
        // Each row is cleared and the floor's input is unlinked, so the one link set below gives
        // the only cable of the case.
        for (auto& e : rig.entries)
            e->row = RoutingRow();
        rig.inNext = 0;
        auto& row = rig.entries[0]->row;
        row.nextEntry[(size_t)c.fromJack] = c.nextEntry;
        row.nextInJack[(size_t)c.fromJack] = c.nextJack;
        row.shieldRoute[(size_t)c.fromJack] = c.route;
        FxChain chain;
        rig.fill(chain);
        juce::OwnedArray<ShieldObj> cables;
        buildShields(chain, floorW, cables);
        ASSERT_EQ(cables.size(), 1) << c.what;
        EXPECT_EQ(segmentsOf(*cables[0]), c.expected) << c.what;
        EXPECT_EQ(cables[0]->fromEntry, 1);
        EXPECT_EQ(cables[0]->fromJack, c.fromJack);
        EXPECT_EQ(cables[0]->toEntry, c.nextEntry);
        // A cable can be found from either end: side 1 looks for its input jack and side 2 for its
        // output jack. The other output jack of the same item must find nothing.
        EXPECT_EQ(findShield(cables, c.nextEntry, c.nextJack, 1), cables[0]);
        EXPECT_EQ(findShield(cables, 1, c.fromJack, 2), cables[0]);
        EXPECT_EQ(findShield(cables, 1, 1 - c.fromJack, 2), nullptr);
    }
}

TEST_F(Floor, TheFloorsOwnEndsAndOddLinksGiveTheirCablesOrNone)
{
    constexpr int floorW = 2634;
    {
        FxChain empty;
        rig.fill(empty); // no items: the input runs to the output
        juce::OwnedArray<ShieldObj> cables;
        buildShields(empty, floorW, cables);
        ASSERT_EQ(cables.size(), 1);
        // With no items the cable is two pieces, an end of 213 at the output and a stretched one
        // of 2634 - 213 = 2421 before it.
        EXPECT_EQ(segmentsOf(*cables[0]),
                  (std::vector<Seg>{{floorW - 213, 177, 213, 161}, {0, 177, floorW - 213, 161}}));
    }
    rig.add("Fx_A");
    rig.entries[0]->ui->setPosOfInJack(1000, 233);
    {
        FxChain chain;
        rig.fill(chain);
        juce::OwnedArray<ShieldObj> cables;
        buildShields(chain, floorW, cables);
        ASSERT_EQ(cables.size(), 2);
        // The second piece starts at 212, one column inside the first, so the two overlap at the
        // join. The cable to the output starts at 1000 + 240 = 1240.
        EXPECT_EQ(segmentsOf(*cables[0]), (std::vector<Seg>{{0, 177, 213, 161}, {212, 177, 1000 - 212, 161}}));
        EXPECT_EQ(segmentsOf(*cables[1]),
                  (std::vector<Seg>{{floorW - 213, 177, 213, 161}, {1240, 177, floorW - 1240 - 213, 161}}));
    }
    struct Odd
    {
        const char* what;
        int nextEntry, nextJack;
    };
    // Links come from patch data and may name entries or jacks that do not exist. Each has to be
    // range-checked before it is used as an index, at both ends of the range, and give no cable.
    for (const Odd& o : {Odd{"an entry past the chain", 7, 0}, Odd{"a jack past the target's", 1, 3},
                         Odd{"a negative jack", 1, -2}, Odd{"a jack past the output's", 101, 9}})
    {
        rig.entries[0]->row = RoutingRow();
        rig.inNext = o.nextEntry;
        rig.inJack = o.nextJack;
        FxChain chain;
        rig.fill(chain);
        juce::OwnedArray<ShieldObj> cables;
        buildShields(chain, floorW, cables);
        EXPECT_EQ(cables.size(), 0) << o.what;
    }
    // An item without a drawable is skipped, and a link to it draws nothing.
    FxChain withGap;
    withGap._addItemAndState(nullptr, new FxState());
    withGap.setInShieldInf(1, 0, 0);
    juce::OwnedArray<ShieldObj> cables;
    buildShields(withGap, floorW, cables);
    EXPECT_EQ(cables.size(), 0);
    // An index outside the set of pieces, here 3 for the second argument and 4 for the first,
    // gives a segment with a null picture, which callers have to expect.
    EXPECT_TRUE(ShieldImg::getInstance()->makeSegment(0, 3, 0, 213).plain == nullptr);
    EXPECT_TRUE(ShieldImg::getInstance()->makeSegment(4, 1, 0, 213).plain == nullptr);
}

TEST_F(Floor, HitTestsSkipItemsWithoutDrawables)
{
    rig.add("Fx_A");
    auto& s = show();
    // The chain the thread already holds is changed in place, so the gap appears without another
    // update. The pointer is good only while that chain stays current.
    FxChain* chain = s.getThread().refCurrentChain().get();
    ASSERT_NE(chain, nullptr);
    chain->_addItemAndState(nullptr, new FxState());
    FloorHitTest hit;
    const auto p = bodyOf(0, 1);
    // This takes image points, unlike the section's mouse handlers, so the body's position is
    // passed without going through at().
    s.getThread().hitTest(p.x, p.y, hit);
    EXPECT_EQ(hit.kind, FloorHitTest::body);
    EXPECT_EQ(hit.entry, 1);
    s.getThread().hitTest(10, 10, hit);
    EXPECT_EQ(hit.kind, FloorHitTest::nothing);
    // The gap still counts as a place in the chain: section x 800 is image x 2400, past
    // everything, and the index is 2 although only one item can be seen.
    EXPECT_EQ(s.getThread().ptToIdx(800), 2);
}

// The section

TEST_F(Floor, AClickSelectsAndADraggedEffectMovesOnlyWhereItWouldLandElsewhere)
{
    for (const char* n : {"Fx_A", "Fx_B", "Fx_C"})
        rig.add(n);
    show();
    const auto body2 = at(bodyOf(2, 3).x, bodyOf(2, 3).y);
    press(body2);
    release(body2, body2, false);
    ASSERT_EQ(engine.countOf(15), 1);
    // The engine gets the index from 0, so the third effect is 2, while hit tests and cables
    // number entries from 1.
    EXPECT_EQ(engine.callsOf(15)[0].a, 2);
    EXPECT_EQ(engine.messagesOf(mesUpdateAllUIExcPatchMan), 1);

    // Item centres at image x 757, 1210 and 1663.
    Kpm_DragAndDropComponent source;
    struct Case
    {
        int sectionX, to;
        bool moves;
    };
    // Section x 300, 500 and 700 are image x 900, 1500 and 2100, which give the places 1, 2 and 3.
    // The dragged effect is at 2, so a drop just before it or just after it leaves the order as it
    // is and no call may be made.
    for (const Case& c : {Case{300, 1, true}, Case{500, 2, false}, Case{700, 3, false}})
    {
        engine.clear();
        engine.answer(14, -1);
        // Each drop needs its own press, because the press is what records which effect is being
        // dragged.
        press(body2);
        drop(KPMDnD::fromEfx, &source, {c.sectionX, 60});
        ASSERT_EQ(engine.countOf(14), c.moves ? 1 : 0) << c.to;
        if (c.moves)
        {
            EXPECT_EQ(engine.callsOf(14)[0].a, c.to);
            EXPECT_EQ(engine.callsOf(14)[0].b, 2);
            EXPECT_EQ(engine.countOf(1), 1);
        }
    }

    // The dragged effect left its place meanwhile (a pedal changed the
    // patch): the drop does nothing.
    engine.clear();
    engine.answer(14, -1);
    press(body2);
    // The same drop moved index 2 to place 1 in the first case above. Now index 2 names another
    // effect, so acting on the remembered number would move the wrong one.
    std::swap(rig.entries[0], rig.entries[2]);
    section->updateStateAccordingToDSP();
    drop(KPMDnD::fromEfx, &source, {300, 60});
    EXPECT_EQ(engine.countOf(14), 0);
}

TEST_F(Floor, ACableEndDroppedOnTheFloorIsRoutedByTheDragsDirectionAndOnABarJoinsIt)
{
    rig.add("Fx_A");
    rig.add("Fx_B");
    show();
    engine.answer(20, -1);
    engine.answer(18, -1);
    // Output jack 0 of item 0 at image (1104, 233); its area reaches 58 left.
    const auto jack = at(1090, 250);
    Kpm_DragAndDropComponent source;
    struct Case
    {
        int dy;
        bool upward;
    };
    // Only a drop above the point of the press routes the cable upward. A level drop counts as
    // downward.
    for (const Case& c : {Case{-40, true}, Case{0, false}, Case{40, false}})
    {
        engine.clear();
        JointInf seen;
        // Starts with the opposite answer, so the check cannot pass unless the call really
        // delivered a value.
        seen.upward = !c.upward;
        engine.answer(20,
                      [&seen](int, int, int, void* io)
                      {
                          seen = *static_cast<JointInf*>(io);
                          return -1;
                      });
        press(jack);
        ASSERT_EQ(section->getCurrentHit().kind, FloorHitTest::jack);
        ASSERT_EQ(section->getCurrentHit().side, 2);
        const juce::Point<int> to(170, jack.y + c.dy);
        drag(to, jack);
        drop(KPMDnD::fromJack, &source, to);
        ASSERT_EQ(engine.countOf(20), 1) << c.dy;
        EXPECT_EQ(seen.upward, c.upward) << c.dy;
        // The joint names the jack that was pressed: entry 1, jack 0, with kind 2 for an output.
        EXPECT_EQ(seen.toEntry, 1);
        EXPECT_EQ(seen.toJack, 0);
        EXPECT_EQ(seen.toKind, 2);
        EXPECT_EQ(engine.countOf(1), 1);
        EXPECT_EQ(engine.messagesOf(mesUpdateAllUIExcPatchMan), 1);
    }

    // On the output bar: joined to (101, 0, input jack).
    section->mouseMove(floorMouse(*section, 870, 100, 0));
    // The bar takes four ticks to slide in and the drop needs it open. The section's timer is
    // called by hand, so no time has to pass.
    for (int i = 0; i < 4; ++i)
        section->timerCallback();
    ASSERT_TRUE(section->getOutputBar().isVisible());
    JointInf joined;
    engine.answer(18,
                  [&joined](int, int, int, void* io)
                  {
                      joined = *static_cast<JointInf*>(io);
                      return -1;
                  });
    press(jack);
    drag({870, 100}, jack);
    // On the bar the cable is joined with code 18, where a drop on the open floor routes it with
    // code 20. The far end is the floor's output, entry 101, whose jack is of kind 1 because it
    // receives the cable.
    section->IOBarItemDropped(&section->getOutputBar(), KPMDnD::fromJack, &source, 5, 5);
    ASSERT_EQ(engine.countOf(18), 1);
    EXPECT_EQ(joined.fromEntry, 1);
    EXPECT_EQ(joined.fromKind, 2);
    EXPECT_EQ(joined.toEntry, 101);
    EXPECT_EQ(joined.toJack, 0);
    EXPECT_EQ(joined.toKind, 1);
}

TEST_F(Floor, TheStoredPatchIsReadOnlyButStillScrollsMagnifiesAndSelects)
{
    rig.add("Fx_A");
    show();
    section->setCurOrg(curOrgOriginal);
    kpmtest::CatalogIcon icon(5);
    Kpm_DragAndDropComponent source;
    for (const char* d : {KPMDnD::fromCatalog, KPMDnD::fromEfx, KPMDnD::fromJack, KPMDnD::fromAssigner})
        EXPECT_FALSE(section->isInterestedInDragSource(juce::DragAndDropTarget::SourceDetails(
            d, d == KPMDnD::fromCatalog ? (juce::Component*)&icon : &source, {})))
            << d;

    const auto jack = at(1090, 250);
    press(jack);
    drag({jack.x, jack.y - 40}, jack);
    // The press, drag and drop are sent even though the source was declined, so none of the calls
    // that read or change joints may come from the handlers either.
    drop(KPMDnD::fromJack, &source, {jack.x, jack.y - 40});
    for (int code : {17, 18, 19, 20, 21})
        EXPECT_EQ(engine.countOf(code), 0) << code;
    EXPECT_FALSE(section->isDragging());

    const auto before = section->getThread().getView();
    section->mouseWheelMove(floorMouse(*section, 400, 100, 0),
                            juce::MouseWheelDetails{0.0f, 0.0f, false, false, false});
    EXPECT_LT(section->getThread().getView().getWidth(), before.getWidth()) << "a zero increment comes closer";

    // Worked out after the wheel, since at() uses the current view and the body is now at another
    // section point.
    const auto body = at(bodyOf(0, 1).x, bodyOf(0, 1).y);
    press(body);
    release(body, body, false);
    EXPECT_EQ(engine.countOf(15), 1);

    section->setCurOrg(curOrgCurrent);
    EXPECT_TRUE(
        section->isInterestedInDragSource(juce::DragAndDropTarget::SourceDetails(KPMDnD::fromCatalog, &icon, {})));
    kpmtest::CatalogIcon amp(1);
    EXPECT_FALSE(
        section->isInterestedInDragSource(juce::DragAndDropTarget::SourceDetails(KPMDnD::fromCatalog, &amp, {})));
    // The trash can has its own rule: it takes a catalogue icon of a kind that the floor itself
    // declines.
    EXPECT_TRUE(section->getTrashCan().isInterestedInDragSource(
        juce::DragAndDropTarget::SourceDetails(KPMDnD::fromCatalog, &amp, {})));
}

TEST_F(Floor, BarsSlideInAndOutInFourTicksAndMovesInsideDoNotRestartThem)
{
    rig.add("Fx_A");
    show();
    auto& in = section->getInputBar();
    auto& out = section->getOutputBar();
    section->mouseMove(floorMouse(*section, 5, 100, 0));
    EXPECT_EQ(section->getBarOffset(), -25);
    section->timerCallback();
    section->timerCallback();
    section->mouseMove(floorMouse(*section, 6, 100, 0));
    // The offset runs from -25, a bar's full width, to 0. After two ticks it is -11, and the move
    // to x 6 must not set it back to -25.
    EXPECT_EQ(section->getBarOffset(), -11) << "opening bars go on";
    section->timerCallback();
    section->timerCallback();
    EXPECT_EQ(in.getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(out.getPosition(), juce::Point<int>(878 - 25, 0));
    EXPECT_TRUE(section->areBarsOpen());
    // Over the left bar at two places and over the right one: with the bars open, none of these
    // may start a slide in either direction.
    for (int x : {3, 10, 870})
    {
        section->mouseMove(floorMouse(*section, x, 100, 0));
        EXPECT_EQ(section->getBarOffset(), 0) << x;
        EXPECT_TRUE(section->areBarsOpen());
    }
    section->mouseMove(floorMouse(*section, 400, 100, 0));
    // The bars stay visible for three ticks and are hidden on the fourth, when they are fully out.
    for (int i = 0; i < 3; ++i)
        section->timerCallback();
    EXPECT_TRUE(in.isVisible());
    section->timerCallback();
    EXPECT_FALSE(in.isVisible());
    EXPECT_FALSE(out.isVisible());
    EXPECT_FALSE(section->areBarsOpen());

    // Read-only: no bars.
    section->setCurOrg(curOrgOriginal);
    section->mouseMove(floorMouse(*section, 5, 100, 0));
    // An opening sets the offset to -25 at once, as in the first move of this test, so 0 shows
    // that none began.
    EXPECT_EQ(section->getBarOffset(), 0);
}

TEST_F(Floor, ControlsGetTheirPressAndReleaseAndTheirDragsOnlyWithoutCommand)
{
    rig.add("Fx_A", 1, true);
    show();
    auto* control = rig.entries[0]->item->control;
    ASSERT_NE(control, nullptr);
    // The control at (100, 100, 30, 30) of the drawable.
    const auto origin = rig.entries[0]->ui->rectOrg().getPosition();
    // The offsets lie well inside the control's 100 to 130 square, which leaves room for the
    // pixels that at() loses by truncation.
    const auto p = at(origin.x + 112, origin.y + 115);

    press(p, left | command);
    drag({p.x, p.y - 20}, p, left | command);
    release({p.x, p.y - 20}, p, true, left | command);
    EXPECT_EQ(control->downs, 1);
    // With command held, the control gets its press and release but no drag.
    EXPECT_EQ(control->drags, 0);
    EXPECT_EQ(control->ups, 1);

    press(p);
    drag({p.x, p.y - 20}, p);
    EXPECT_EQ(control->drags, 1);
    // Leaving the section mid-press releases the control.
    section->mouseExit(floorMouse(*section, 2000, 100, left, true, p.x, p.y));
    EXPECT_EQ(control->ups, 2);
    release(p, p, true);
    // Leaving the section has already ended the press, so the later mouse-up must not reach the
    // control a second time.
    EXPECT_EQ(control->ups, 2) << "released once";
}

TEST_F(Floor, DeletingByRightDoubleClickOrTrashCanAndFlippingByDoubleClick)
{
    rig.add("Fx_A");
    rig.add("Fx_B");
    show();
    engine.answer(13, -1);
    engine.answer(19, -1);
    engine.answer(20, -1);
    engine.answer(21, -1); // runs above now
    const auto body1 = at(bodyOf(1, 2).x, bodyOf(1, 2).y);
    section->mouseDoubleClick(floorMouse(*section, body1.x, body1.y, right, false, -1, -1, 2));
    // One right double-click deletes one effect, index 1 counted from 0. The rig's own chain is
    // not changed by the call, so the positions used below still hold.
    ASSERT_EQ(engine.countOf(13), 1);
    EXPECT_EQ(engine.callsOf(13)[0].a, 1);

    JointInf flipped;
    engine.answer(20,
                  [&flipped](int, int, int, void* io)
                  {
                      flipped = *static_cast<JointInf*>(io);
                      return -1;
                  });
    const auto jack = at(1090, 250);
    section->mouseDoubleClick(floorMouse(*section, jack.x, jack.y, left, false, -1, -1, 2));
    // The new direction is the opposite of what the engine answered for code 21.
    EXPECT_FALSE(flipped.upward) << "above now: below next";
    EXPECT_EQ(flipped.toEntry, 1);

    engine.clear();
    engine.answer(13, -1);
    // The trash can deletes whatever effect was pressed last, so a press has to come before the
    // drag source reports its drop as accepted.
    press(body1);
    DnDCompFloorContentEfx efx(section.get());
    efx.dropAccepted();
    ASSERT_EQ(engine.countOf(13), 1);
    EXPECT_EQ(engine.callsOf(13)[0].a, 1);
    EXPECT_EQ(engine.countOf(1), 1);

    // Trash can: shown between drag start and end.
    section->disposableDragStart();
    EXPECT_TRUE(section->getTrashCan().isVisible());
    section->disposableDragEnd();
    // Ending the drag takes the can out of its parent altogether instead of only hiding it.
    EXPECT_EQ(section->getTrashCan().getParentComponent(), nullptr);
}

// Pictures

TEST_F(Floor, TheChainIsDrawnCentredAndTheStoredPatchInSepia)
{
    rig.add("Fx_A");
    rig.add("Fx_B");
    show();
    const auto image = section->getThread().floorImageCopy();
    ASSERT_TRUE(image.isValid());
    // Drawables 300 wide at origins 854 and 1307, white from image y 173;
    // the band puts image y at floor y - (-11).
    const int y = 360;
    // Row 360 lies below the straight cables, which cover image rows 177 to 337, so the picture is
    // transparent right beside the drawables. The second one ends at 1307 + 300 - 1 = 1606.
    EXPECT_EQ(image.getPixelAt(854, y), juce::Colour(juce::Colours::white));
    EXPECT_EQ(image.getPixelAt(853, y).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(1606, y), juce::Colour(juce::Colours::white));
    EXPECT_EQ(image.getPixelAt(1607, y).getAlpha(), 0);

    const auto white = at(900, 360);
    auto shown = section->shownSurface();
    ASSERT_TRUE(shown.isValid());
    EXPECT_EQ(shown.getPixelAt(white.x, white.y), juce::Colour(juce::Colours::white));

    // The stored patch: an empty floor now, in sepia; back to the edited one.
    section->setCurOrg(curOrgOriginal);
    auto entries = std::move(rig.entries);
    // A vector that was moved from is not guaranteed to be empty, so it is cleared. The local one
    // keeps the items and their drawables alive until they are put back.
    rig.entries.clear();
    rig.inNext = 101;
    refresh();
    shown = section->shownSurface();
    const auto tone = shown.getPixelAt(400, 20);
    EXPECT_GT(tone.getRed(), tone.getBlue()) << "sepia";
    section->setCurOrg(curOrgCurrent);
    rig.entries = std::move(entries);
    // Links the restored items again, which also takes back the direct link from input to output
    // set above.
    rig.rewireInRow();
    refresh();
    shown = section->shownSurface();
    EXPECT_EQ(shown.getPixelAt(white.x, white.y), juce::Colour(juce::Colours::white));
}

TEST_F(Floor, AGlidePaintsStartThirdAndTarget)
{
    rig.add("Fx_A");
    show();
    auto& t = section->getThread();
    // Starts from the whole floor so that the glide has some way to go and its start, middle and
    // target are different views.
    t.setView({0, 0, 2634, 636});
    t.zoomFx(rig.entries[0]->ui.get());
    const int before = engine.messagesOf(mesRepaintFloor);
    ASSERT_TRUE(t.serveOne());
    // All three repaints belong to one served request. The count is taken as a difference because
    // show() has already caused some.
    EXPECT_EQ(engine.messagesOf(mesRepaintFloor) - before, 3);
}

TEST_F(Floor, TheCableFromTheInputHasNoGapAtItsJoin)
{
    rig.add("Fx_A");
    show();
    const auto image = section->getThread().floorImageCopy();
    // The input jack's x, 1090 for a single item. The pieces meet at about x 212, and the loop
    // runs over every column up to the jack, stopping at the first that is fully transparent.
    const auto in = rig.entries[0]->ui->rectCollision().getX();
    // The straight piece's cable runs through its row 95 (image y 177 + 95).
    for (int x = 0; x < in; ++x)
        ASSERT_GT(image.getPixelAt(x, 177 + 95).getAlpha(), 0) << x;
}
