/*
 * Exercises the process-wide registry behind MultiInstance: who receives an event, which instance
 * is current, when the shared services end, and whether threads can use it at once. Listeners
 * stand in for plugin instances and record what reaches them; the cases send events through the
 * static calls and compare the records. The registry outlives a case, so the fixture empties it
 * each time.
 */
#include "MultiInstance.h"

#include "hosting/DspLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
class Listener : public MultiInstanceListener
{
public:
    // The event is stored before the hook runs, so a listener that removes itself from the hook
    // still shows the event it left on.
    void multiInstanceCallback(MultiInstanceListenerEv event, int) override
    {
        events.push_back(event);
        if (onEvent)
            onEvent();
    }
    void outerControlReceived(VendorIO::KPMRequest*) override { ++controls; }

    std::vector<int> events;
    int controls = 0;
    std::function<void()> onEvent;
};

class MultiInstanceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A case may have registered only some of these or removed them already, so Remove has to
        // accept a listener that is not registered.
        for (auto* l : {&a, &b, &c})
            MultiInstance::Remove(l);
        ASSERT_FALSE(MultiInstance::exists());
    }

    // The coordinator is what the interface's device I/O reports to.
    static DeviceEvents& devices() { return *MultiInstance::getInstance(); }

    Listener a, b, c;
};

TEST_F(MultiInstanceTest, FirstIsCurrentAndEventsReachTheRightInstances)
{
    MultiInstance::Add(&a);
    MultiInstance::Add(&b);
    MultiInstance::Add(&c);
    EXPECT_TRUE(MultiInstance::isCurrent(&a));
    EXPECT_FALSE(MultiInstance::isCurrent(&b));

    // Patch and bank list changes: every instance but the sender.
    MultiInstance::SendMIEvent(miEvPatchList, &b);
    MultiInstance::SendMIEvent(miEvBankList, &b);
    EXPECT_EQ(a.events, (std::vector<int>{4, 5}));
    EXPECT_TRUE(b.events.empty());
    EXPECT_EQ(c.events, (std::vector<int>{4, 5}));

    MultiInstance::SendMIEvent(miEvCurrentChanged, &b);
    EXPECT_TRUE(MultiInstance::isCurrent(&b));
    EXPECT_EQ(a.events.back(), 1);
    EXPECT_EQ(b.events.size(), 0u);
    EXPECT_EQ(c.events.back(), 1);

    MultiInstance::SendMIEvent(miEvUsbChanged, nullptr);
    for (auto* l : {&a, &b, &c})
        EXPECT_EQ(l->events.back(), 2);

    VendorIO::KPMRequest request{};
    devices().controlReceived(&request);
    EXPECT_EQ(b.controls, 1);
    EXPECT_EQ(a.controls + c.controls, 0);

    // Values outside the six events are dropped.
    MultiInstance::SendMIEvent(static_cast<MultiInstanceListenerEv>(7), &a);
    // c holds 4, 5, 1 and 2 by now, so a fifth entry would mean that the value 7 got through.
    EXPECT_EQ(c.events.size(), 4u);
}

TEST_F(MultiInstanceTest, RemovingTheCurrentLeavesNoneAndControlEventsAreDropped)
{
    MultiInstance::Add(&a);
    MultiInstance::Add(&b);
    MultiInstance::Remove(&a);
    // b does not inherit the role: until an instance announces itself with miEvCurrentChanged,
    // control events have no target.
    EXPECT_FALSE(MultiInstance::isCurrent(&b));
    VendorIO::KPMRequest request{};
    devices().controlReceived(&request);
    EXPECT_EQ(b.controls, 0);

    MultiInstance::SendMIEvent(miEvCurrentChanged, &b);
    devices().controlReceived(&request);
    EXPECT_EQ(b.controls, 1);
}

TEST_F(MultiInstanceTest, LastRemovalEndsTheServicesAndALaterInstanceStartsThemAgain)
{
    MultiInstance::SendMIEvent(miEvUsbChanged, nullptr); // nobody registered: dropped
    MultiInstance::Add(&a);
    ASSERT_TRUE(MultiInstance::exists());
    EXPECT_EQ(MultiInstance::getSampleRate(), 44100.0);
    EXPECT_EQ(MultiInstance::getBlockSize(), 0);
    MultiInstance::Remove(&a);
    EXPECT_FALSE(MultiInstance::exists());
    EXPECT_EQ(MultiInstance::numRegistered(), 0);

    MultiInstance::Add(&b);
    EXPECT_TRUE(MultiInstance::exists());
    EXPECT_TRUE(MultiInstance::isCurrent(&b));
}

TEST_F(MultiInstanceTest, AListenerMayLeaveDuringADelivery)
{
    MultiInstance::Add(&a);
    MultiInstance::Add(&b);
    MultiInstance::Add(&c);
    for (auto* l : {&a, &b, &c})
        l->onEvent = [l] { MultiInstance::Remove(l); };
    MultiInstance::Add(&a); // a stays, so the services stay
    a.onEvent = nullptr;
    MultiInstance::SendMIEvent(miEvUsbChanged, nullptr);
    // The second Add of a must not count twice, so one registration remains once b and c have
    // left. A listener leaving in mid-delivery must not make another miss the event or get it
    // again.
    EXPECT_EQ(MultiInstance::numRegistered(), 1);
    EXPECT_EQ(a.events.size(), 1u);
    EXPECT_EQ(b.events.size(), 1u);
    EXPECT_EQ(c.events.size(), 1u);
}

TEST_F(MultiInstanceTest, ConcurrentRegistrationEventsAndPositions)
{
    // a stays registered throughout, so the services do not end and restart with each short-lived
    // listener below.
    MultiInstance::Add(&a);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> running{0};

    std::thread sender(
        [&]
        {
            ++running;
            while (!stop)
                MultiInstance::SendMIEvent(miEvUsbChanged, nullptr);
        });
    std::thread writer(
        [&]
        {
            ++running;
            for (int i = 0; !stop; ++i)
            {
                HostPosition p;
                // The other two fields are fixed multiples of bpm, which exposes a mixed copy: i =
                // 57 gives 107, 214 and 321, so 107 next to 216 would come from two writes.
                p.bpm = 100.0 + (i % 50);
                p.ppqPosition = p.bpm * 2.0;
                p.timeInSeconds = p.bpm * 3.0;
                MultiInstance::setPosition(p);
            }
        });
    std::thread reader(
        [&]
        {
            ++running;
            while (!stop)
            {
                const HostPosition p = MultiInstance::getPosition();
                // Positions below 100 bpm are skipped, as the reader may run before the writer has
                // set its first one.
                if (p.bpm >= 100.0 && (p.ppqPosition != p.bpm * 2.0 || p.timeInSeconds != p.bpm * 3.0))
                    ++torn;
            }
        });

    // The registrations start once the three others run, so they overlap
    // however the threads are scheduled.
    while (running.load() < 3)
        std::this_thread::yield();
    for (int i = 0; i < 2000; ++i)
    {
        // Destroyed at the end of each pass, so the sender must not be delivering to it any more
        // once Remove has returned.
        Listener local;
        MultiInstance::Add(&local);
        MultiInstance::Remove(&local);
    }
    stop = true;
    sender.join();
    writer.join();
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}
} // namespace
