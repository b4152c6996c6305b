// The driver against the device layer's own endpoints, as an interface or the
// simulator publishes them, with a recording sequencer.
#include "DeviceEndpoint.h"
#include "DevioEndpoints.h"
#include "Driver.h"
#include "FakeDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kpm::mididriver
{
namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// One interface: its endpoint served on its own thread; bytes to send are
// handed to that thread, which alone may touch the endpoint.
class Interface : devio::DeviceEndpoint::Handler
{
public:
    Interface(const std::string& folder, const std::string& serial)
    {
        // Published on the constructing thread, which is allowed because the serving thread does
        // not exist yet.
        published_ = endpoint_.publish(folder, serial);
        if (pipe(wake_) != 0)
            wake_[0] = wake_[1] = -1;
        // Started in the body, when the members declared after thread_, such as the lock and the
        // flags, are already built.
        thread_ = std::thread([this] { serve(); });
    }
    ~Interface()
    {
        {
            // quit_ is set before the byte is written to the pipe, so the woken thread finds it.
            // The pipe is closed only after the join, as serve() waits on it.
            const std::lock_guard<std::mutex> lock(lock_);
            quit_ = true;
        }
        (void)!write(wake_[1], "q", 1);
        thread_.join();
        close(wake_[0]);
        close(wake_[1]);
    }
    bool published() const { return published_; }
    // Hosts connected, as last seen by the serving thread.
    std::size_t hosts() const { return hosts_; }
    const std::string& path() const { return endpoint_.path(); }
    // Only queues the bytes; the serving thread reports them in its next round, so a test has to
    // wait for the result.
    void play(const Bytes& bytes)
    {
        const std::lock_guard<std::mutex> lock(lock_);
        pending_.push_back(bytes);
    }
    // Takes the endpoint away but leaves the thread running, so the destructor works the same
    // afterwards.
    void unplug()
    {
        const std::lock_guard<std::mutex> lock(lock_);
        unplug_ = true;
    }

private:
    void onMessage(const std::uint8_t*, std::size_t) override {}

    void serve()
    {
        for (;;)
        {
            // The pause keeps a failing endpoint from turning this loop into a busy one.
            if (endpoint_.serve(wake_[0], 10, *this) < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            hosts_ = endpoint_.hostCount();
            std::vector<Bytes> out;
            {
                const std::lock_guard<std::mutex> lock(lock_);
                // Bytes still queued at this point are dropped.
                if (quit_)
                    break;
                if (unplug_)
                {
                    endpoint_.unpublish();
                    unplug_ = false;
                }
                // Taken out under the lock but reported after it is released, so play() does not
                // wait while bytes are being sent.
                out.swap(pending_);
            }
            for (const auto& bytes : out)
                endpoint_.report(bytes.data(), bytes.size());
        }
        endpoint_.unpublish();
    }

    devio::DeviceEndpoint endpoint_;
    bool published_ = false;
    int wake_[2];
    std::thread thread_;
    std::mutex lock_;
    std::vector<Bytes> pending_;
    bool quit_ = false, unplug_ = false;
    std::atomic<std::size_t> hosts_{0};
};

// Polls for about 5 seconds: 500 tries, 10 ms apart. The condition is asked once more at the end,
// so it must still hold then; one that is true only for a moment can be missed.
bool eventually(const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

class DevioDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kpm-devio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        chmod(folder.c_str(), 0700);
        std::string error;
        api = makeDeviceApi(error);
        ASSERT_NE(api, nullptr) << error;
        ASSERT_EQ(pipe(stop), 0);
    }
    void TearDown() override
    {
        // A test that already took the result leaves the future invalid and is not waited for
        // again. Otherwise the driver has to end here, before the pipe it polls is closed and its
        // folder is removed.
        if (run.valid())
        {
            (void)!write(stop[1], "x", 1);
            run.get();
        }
        close(stop[0]);
        close(stop[1]);
        fs::remove_all(folder);
    }
    void start()
    {
        // Runs on its own thread, since runDriver returns only on stop or failure.
        run = std::async(std::launch::async, [this] { return runDriver(*api, sequencer, folder, stop[0]); });
    }
    std::vector<test::Event> events() const { return sequencer.events(); }

    std::string folder;
    std::unique_ptr<DeviceApi> api;
    test::RecordingSequencer sequencer;
    int stop[2] = {-1, -1};
    std::future<int> run;
};

test::Event noteOn(int note, int velocity) { return {SND_SEQ_EVENT_NOTEON, 0, note, velocity, {}}; }

TEST_F(DevioDriverTest, EachInterfaceDeliversItsOwnBytesOnce)
{
    // Present before the driver starts, so the scan can find it; the second interface appears
    // while the driver runs and comes through the watch.
    Interface first(folder, "A1");
    ASSERT_TRUE(first.published());
    start();
    ASSERT_TRUE(eventually([&] { return sequencer.hasPort(); }));

    Interface second(folder, "B2");
    ASSERT_TRUE(second.published());
    // The driver connects when the watch reports the endpoint.
    ASSERT_TRUE(eventually([&] { return second.hosts() == 1; }));
    EXPECT_EQ(first.hosts(), 1u) << "each endpoint gets its own handle";
    first.play({0x90, 0x40, 0x7f});
    // Waiting for this event before the second interface plays fixes the order compared below.
    ASSERT_TRUE(eventually([&] { return events().size() >= 1; }));
    second.play({0x90, 0x41, 0x11});
    ASSERT_TRUE(eventually([&] { return events().size() >= 2; }));
    // Time for a duplicate to show up, which the waits for a minimum count would let through.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(events(), (std::vector<test::Event>{noteOn(0x40, 0x7f), noteOn(0x41, 0x11)}));
}

TEST_F(DevioDriverTest, UnplugRemovesThePortAndReplugBringsItBack)
{
    auto first = std::make_unique<Interface>(folder, "A1");
    start();
    ASSERT_TRUE(eventually([&] { return sequencer.hasPort(); }));
    first->unplug();
    EXPECT_TRUE(eventually([&] { return !sequencer.hasPort(); }));
    // Ends the old serving thread before the same serial is published again.
    first.reset();

    Interface again(folder, "A1");
    ASSERT_TRUE(again.published());
    EXPECT_TRUE(eventually([&] { return sequencer.hasPort(); }));
    // The port alone is not enough: the serving thread must have seen the driver connect before
    // bytes are played.
    ASSERT_TRUE(eventually([&] { return again.hosts() == 1; }));
    again.play({0xf0, 0x43, 0x10, 0x4c, 0x00, 0xf7});
    ASSERT_TRUE(eventually([&] { return !events().empty(); }));
    EXPECT_EQ(events().back().sysex, (Bytes{0xf0, 0x43, 0x10, 0x4c, 0x00, 0xf7}));

    (void)!write(stop[1], "x", 1);
    // 0 means the stop was seen; a failed watch or poll gives 1. Taking the result here also tells
    // TearDown that the driver has ended.
    EXPECT_EQ(run.get(), 0);
    // The interface is still plugged in, so it is the manager's destructor that removed the port.
    EXPECT_FALSE(sequencer.hasPort());
}
} // namespace
} // namespace kpm::mididriver
