// The interfaces coming and going: the watcher against endpoints published in
// this process, and the whole device path against the simulator program.
#include "DeviceEndpoint.h"
#include "DeviceServices.h"
#include "DevioEndpoints.h"
#include "DevsimRun.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// A private endpoint folder for this process, named before anything asks.
class FolderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the trailing X characters, so the template has to
        // be a writable array and not a pointer to a literal.
        char pattern[] = "/tmp/kpm-hotplug-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root + "/devices";
        setenv(kpm::devio::kEndpointFolderEnv, folder.c_str(), 1);
        // Checks that the library resolves to this folder; otherwise the tests would publish into
        // one place and watch another.
        ASSERT_EQ(kpm::devio::endpointFolder(), folder);
    }
    // Deleting the parent also removes the endpoint folder and whatever the tests left in it, such
    // as notes.txt.
    void TearDown() override { juce::File(root).deleteRecursively(); }

    std::string root;
    std::string folder;
};

// Registered during static initialisation, so SetUp runs before the first test. GoogleTest owns
// and deletes the object; this pointer is only for reading the folder.
auto* const environment = static_cast<FolderEnvironment*>(::testing::AddGlobalTestEnvironment(new FolderEnvironment));

// Stands in for the coordinator and the one running instance behind it.
class RecordingEvents : public DeviceEvents
{
public:
    struct Event
    {
        std::string what;
        bool connected = false;
        bool onMessageThread = false;
        VendorIO::KPMRequest request;
    };

    // Samples isConnected() inside the callback, so a test can tell whether the state was already
    // current when the change was reported. While no services pointer is stored, connected is
    // recorded as false.
    void deviceSetChanged() override
    {
        Event e;
        e.what = "device set";
        DeviceServices* s = services.load();
        e.connected = s != nullptr && s->isConnected();
        add(e);
    }
    void deviceInfoArrived() override
    {
        Event e;
        e.what = "device info";
        e.onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        add(e);
    }
    void controlReceived(VendorIO::KPMRequest* request) override
    {
        Event e;
        e.what = "control";
        // Copied by value, so the stored event does not depend on the request object once the
        // callback has returned.
        e.request = *request;
        add(e);
    }

    // Waits for the next event of this kind, pumping the message loop;
    // earlier events of other kinds are kept.
    bool next(const std::string& what, Event& out, std::chrono::milliseconds limit = 5s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                for (auto it = events.begin(); it != events.end(); ++it)
                {
                    if (it->what == what)
                    {
                        // Copied out before erase invalidates the iterator. With control, device
                        // set, control in the list, asking for "device set" leaves both controls
                        // in their order for later calls.
                        out = *it;
                        events.erase(it);
                        return true;
                    }
                }
            }
            // The lock is released by now. A callback delivered by this loop calls add(), which
            // takes the same non-recursive mutex and would otherwise deadlock.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        return false;
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.clear();
    }

    // Can only be stored after DeviceServices is built, because its constructor already takes this
    // object.
    std::atomic<DeviceServices*> services{nullptr};

private:
    void add(const Event& e)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(e);
    }

    std::mutex mutex;
    std::vector<Event> events;
};

// One run of the simulator: started is plugged in, ended is unplugged.
class Simulator : public DevsimRun
{
public:
    explicit Simulator(const std::string& model, const std::string& serial = "sim1")
        : DevsimRun(model, serial)
    {
    }

    // Waits for an output line that starts with this text.
    bool expectLine(const std::string& start, std::chrono::milliseconds limit = 5s)
    {
        // A line shorter than the text compares unequal, so no length check is needed. Lines
        // skipped on the way are consumed, so expectations must follow the order in which the
        // simulator prints.
        return awaitLine([&](const std::string& line) { return line.compare(0, start.size(), start) == 0; }, limit);
    }
};

// Keeps the connected state at the moment of each report, which lets the test check the number and
// order of reports as well as the final state.
class RecordingWatcherListener : public DevConnectionListener
{
public:
    void devChanged() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        DevConnection* c = connection.load();
        seen.push_back(c != nullptr && c->isConnected());
        changed.notify_all();
    }

    // The connected states seen in the reports so far, once there are at
    // least n and the last one is `last` (or five seconds passed).
    std::vector<bool> waitFor(std::size_t n, bool last)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The size is tested first, so back() is not reached on an empty list when n is at least
        // 1. A timeout still returns the whole history, and the caller's comparison then fails
        // showing what did arrive.
        changed.wait_for(lock, 5s, [&] { return seen.size() >= n && seen.back() == last; });
        return seen;
    }

    std::atomic<DevConnection*> connection{nullptr};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> seen;
};

TEST(DevConnectionTest, CountsTheEndpointsThatComeAndGo)
{
    kpm::devio::DeviceEndpoint already;
    ASSERT_TRUE(already.publish(environment->folder, "a"));

    // Declared before the watcher, so the watcher is destroyed first and its listener outlives it.
    RecordingWatcherListener listener;
    DevConnection watcher(&listener);
    listener.connection = &watcher;
    EXPECT_TRUE(watcher.isConnected()) << "an interface attached before the watcher started";

    // A file that is not an endpoint is no device.
    juce::File(environment->folder).getChildFile("notes.txt").replaceWithText("x");
    kpm::devio::DeviceEndpoint second;
    ASSERT_TRUE(second.publish(environment->folder, "b"));
    // Exactly one entry is expected: neither the endpoint present at the start nor notes.txt may
    // add a report.
    EXPECT_EQ(listener.waitFor(1, true), std::vector<bool>{true});

    already.unpublish();
    // A removal is reported even when the state does not flip; only the last endpoint leaving
    // turns it to false.
    EXPECT_EQ(listener.waitFor(2, true), (std::vector<bool>{true, true})) << "one of two left";
    second.unpublish();
    EXPECT_EQ(listener.waitFor(3, false), (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(watcher.isConnected());
}

class DeviceHotPlugTest : public ::testing::Test
{
protected:
    // Declared first, so JUCE's message manager exists before the events and each test's services,
    // and is shut down after them.
    juce::ScopedJuceInitialiser_GUI juce;
    RecordingEvents events;
};

TEST_F(DeviceHotPlugTest, PlugIdentifyPressUnplugReplug)
{
    DeviceServices services(events);
    events.services = &services;
    VendorIO::VendorIONative* io = services.getVendorIO();
    EXPECT_FALSE(services.isConnected());
    EXPECT_FALSE(io->HasDeviceHandle());

    RecordingEvents::Event e;
    {
        Simulator second("second");
        ASSERT_TRUE(second.running());
        ASSERT_TRUE(second.expectLine("plugged "));
        ASSERT_TRUE(events.next("device set", e));
        EXPECT_TRUE(e.connected) << "isConnected must be current when the change is reported";
        ASSERT_TRUE(events.next("device info", e));
        EXPECT_TRUE(e.onMessageThread);
        EXPECT_EQ(io->getDeviceType(), VendorIO::kDeviceSecond);
        EXPECT_EQ(io->getVersion(), "102");
        // next() searches by kind, so the order between the device info and this request is not
        // checked, only the order among controls.
        ASSERT_TRUE(events.next("control", e)); // the identity
        EXPECT_EQ(e.request.type, VendorIO::kReqIdentity);
        ASSERT_TRUE(second.expectLine("initial information request"));
        ASSERT_TRUE(events.next("control", e));
        EXPECT_EQ(e.request.type, VendorIO::kReqInitialInf);

        second.type("switch 3 on");
        ASSERT_TRUE(events.next("control", e));
        EXPECT_EQ(e.request.type, VendorIO::kReqSecondFootSwitch);
        // Switch targets count from zero: switch 3 arrives as target 2, with 127 for on.
        EXPECT_EQ(e.request.target, 2);
        EXPECT_EQ(e.request.value, 127);

        // The value comes first, then the LED number, which counts from one, unlike the switch
        // targets.
        io->SetLED({127, 3});
        EXPECT_TRUE(second.expectLine("LED 3 on"));

        second.unplug();
        ASSERT_TRUE(events.next("device set", e));
        EXPECT_FALSE(e.connected);
    }
    // An absent event always costs the full limit, hence the short one.
    EXPECT_FALSE(events.next("device set", e, 200ms)) << "one report per change";
    EXPECT_FALSE(io->HasDeviceHandle());
    EXPECT_EQ(io->getDeviceType(), VendorIO::kDeviceNone);
    io->SetLED({127, 1}); // nothing attached: nothing happens

    Simulator first("first", "sim2");
    ASSERT_TRUE(first.expectLine("plugged "));
    ASSERT_TRUE(events.next("device set", e));
    EXPECT_TRUE(e.connected);
    ASSERT_TRUE(events.next("device info", e));
    EXPECT_EQ(io->getDeviceType(), VendorIO::kDeviceFirst);
    EXPECT_EQ(services.getVendorIO(), io) << "the device I/O object lives on";
    first.type("switch 1 on");
    first.type("pedal 90");
    std::vector<int> types;
    // Ends at four requests or at the first timeout, so a missing request shows up as a shorter
    // list in the comparison below.
    while (types.size() < 4 && events.next("control", e))
        types.push_back(e.request.type);
    EXPECT_EQ(types, (std::vector<int>{VendorIO::kReqIdentity, VendorIO::kReqInitialInf, VendorIO::kReqFirstFootSwitch,
                                       VendorIO::kReqFirstPedal}));
    // The services end while the interface is still attached.
}

// Queues 50 pedal moves and then ends the input, so reports are still arriving while the interface
// disappears. Three rounds on the same services also check that each departure leaves them usable.
TEST_F(DeviceHotPlugTest, ReportsArrivingWhileTheInterfaceLeavesDoNotHang)
{
    DeviceServices services(events);
    events.services = &services;
    for (int round = 0; round < 3; ++round)
    {
        Simulator device("second", "busy" + std::to_string(round));
        ASSERT_TRUE(device.expectLine("plugged "));
        // expectLine runs no message loop here, so the identity exchange has to complete without
        // one.
        ASSERT_TRUE(device.expectLine("initial information request"));
        for (int i = 0; i < 50; ++i)
            device.type("pedal " + std::to_string(i));
        device.unplug();
        RecordingEvents::Event e;
        // Nothing has consumed the arrival report yet, so the first match is the arrival and the
        // second the removal.
        ASSERT_TRUE(events.next("device set", e));
        ASSERT_TRUE(events.next("device set", e));
        EXPECT_FALSE(e.connected);
        // Drops this round's device info and control events, so the next round starts with an
        // empty list.
        events.clear();
    }
}
} // namespace
