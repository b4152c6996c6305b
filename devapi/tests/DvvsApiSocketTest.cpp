// The device API over a real endpoint socket, against a device endpoint served
// on a thread of this process.
#include "DVVSAPI.h"
#include "DeviceEndpoint.h"
#include "DevioEndpoints.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Records what the host sends and echoes every message back.
class EchoDevice : public kpm::devio::DeviceEndpoint::Handler
{
public:
    explicit EchoDevice(kpm::devio::DeviceEndpoint& endpoint)
        : endpoint_(endpoint)
    {
    }
    void onMessage(const std::uint8_t* data, std::size_t length) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            messages.emplace_back(data, data + length);
        }
        endpoint_.report(data, length);
    }
    void onEventMask(std::uint32_t mask) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        masks.push_back(mask);
    }
    std::string infoText() override { return "KPM interface 2"; }
    std::uint16_t infoNumber() override { return 0x0203; }

    std::mutex mutex;
    std::vector<Bytes> messages;
    std::vector<std::uint32_t> masks;

private:
    kpm::devio::DeviceEndpoint& endpoint_;
};

struct Arrivals
{
    std::atomic<int> count{0};
};

void countArrival(void*, void* user) { static_cast<Arrivals*>(user)->count.fetch_add(1); }

bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class DvvsApiSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kpm-devapi-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root + "/devices";
        setenv(kpm::devio::kEndpointFolderEnv, folder.c_str(), 1);
        ASSERT_EQ(kpm::devio::endpointFolder(), folder);
        wake = eventfd(0, EFD_CLOEXEC);
    }

    void TearDown() override
    {
        DVVSAPI_destroy(handle);
        stopServing();
        endpoint.unpublish();
        ::close(wake);
        std::filesystem::remove_all(root);
    }

    void plug()
    {
        ASSERT_TRUE(endpoint.publish(folder, "t1"));
        server = std::thread(
            [this]
            {
                while (endpoint.serve(wake, -1, device) == 0)
                {
                }
            });
    }

    void stopServing()
    {
        if (!server.joinable())
            return;
        std::uint64_t one = 1;
        ASSERT_EQ(::write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
        server.join();
    }

    std::string root, folder;
    int wake = -1;
    kpm::devio::DeviceEndpoint endpoint;
    EchoDevice device{endpoint};
    std::thread server;
    Arrivals arrivals;
    void* handle = nullptr;
};

TEST_F(DvvsApiSocketTest, NoEndpointNoHandle) { EXPECT_EQ(DVVSAPI_create(countArrival, &arrivals), nullptr); }

TEST_F(DvvsApiSocketTest, ExchangesWithTheDevice)
{
    plug();
    handle = DVVSAPI_create(countArrival, &arrivals);
    ASSERT_NE(handle, nullptr);

    const Bytes message = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    ASSERT_EQ(DVVSAPI_send_sysex(handle, static_cast<int>(message.size()), message.data()), 0);
    ASSERT_TRUE(eventually([&] { return arrivals.count.load() >= 1; }));
    std::uint8_t got[64];
    size_t length = sizeof got;
    ASSERT_EQ(DVVSAPI_recv_sysex(handle, &length, got), 0);
    EXPECT_EQ(Bytes(got, got + length), message);

    char text[64];
    ASSERT_EQ(DVVSAPI_get_info(handle, 1, text), 0);
    EXPECT_STREQ(text, "KPM interface 2");
    std::uint16_t number = 0;
    ASSERT_EQ(DVVSAPI_get_info(handle, 2, &number), 0);
    EXPECT_EQ(number, 0x0203);

    std::lock_guard<std::mutex> lock(device.mutex);
    EXPECT_EQ(device.masks, std::vector<std::uint32_t>{2});
    EXPECT_EQ(device.messages, std::vector<Bytes>{message});
}

// With two interfaces attached, a handle opened at an endpoint talks to that
// interface only, whichever the folder lists first.
TEST_F(DvvsApiSocketTest, CreateAtOpensTheGivenEndpoint)
{
    EXPECT_EQ(DVVSAPI_create_at(nullptr, countArrival, &arrivals), nullptr);
    EXPECT_EQ(DVVSAPI_create_at((folder + "/absent").c_str(), countArrival, &arrivals), nullptr);
    plug();
    kpm::devio::DeviceEndpoint second;
    EchoDevice secondDevice{second};
    ASSERT_TRUE(second.publish(folder, "t2"));
    const int secondWake = eventfd(0, EFD_CLOEXEC);
    std::thread secondServer(
        [&]
        {
            while (second.serve(secondWake, -1, secondDevice) == 0)
            {
            }
        });
    for (kpm::devio::DeviceEndpoint* target : {&endpoint, &second})
    {
        Arrivals own;
        void* at = DVVSAPI_create_at(target->path().c_str(), countArrival, &own);
        ASSERT_NE(at, nullptr);
        const std::uint8_t message[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
        EXPECT_EQ(DVVSAPI_send_sysex(at, sizeof message, message), 0);
        EXPECT_TRUE(eventually([&] { return own.count.load() >= 1; }));
        DVVSAPI_destroy(at);
    }
    std::uint64_t one = 1;
    ASSERT_EQ(::write(secondWake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    secondServer.join();
    second.unpublish();
    ::close(secondWake);
    std::lock_guard<std::mutex> first(device.mutex);
    std::lock_guard<std::mutex> other(secondDevice.mutex);
    EXPECT_EQ(device.messages.size(), 1u);
    EXPECT_EQ(secondDevice.messages.size(), 1u);
    EXPECT_EQ(secondDevice.masks, std::vector<std::uint32_t>{2});
}

TEST_F(DvvsApiSocketTest, UnpluggedDeviceIsReportedGone)
{
    plug();
    handle = DVVSAPI_create(countArrival, &arrivals);
    ASSERT_NE(handle, nullptr);
    stopServing();
    endpoint.unpublish();
    const std::uint8_t message[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    ASSERT_TRUE(eventually([&] { return DVVSAPI_send_sysex(handle, sizeof message, message) == DVVSAPI_ERR_GONE; }));
    char text[64];
    EXPECT_EQ(DVVSAPI_get_info(handle, 1, text), DVVSAPI_ERR_INVALID);
}

TEST_F(DvvsApiSocketTest, ALiveEndpointNameIsNotTakenTwice)
{
    plug();
    kpm::devio::DeviceEndpoint twin;
    EXPECT_FALSE(twin.publish(folder, "t1"));
    EXPECT_EQ(kpm::devio::presentEndpoints(folder).size(), 1u);
    // A name a crashed device left behind is taken over.
    kpm::devio::DeviceEndpoint other;
    ASSERT_TRUE(other.publish(folder, "t2"));
    const std::string stale = other.path();
    ASSERT_EQ(::rename(stale.c_str(), (stale + ".kept").c_str()), 0);
    other.unpublish();
    ASSERT_EQ(::rename((stale + ".kept").c_str(), stale.c_str()), 0);
    EXPECT_EQ(kpm::devio::presentEndpoints(folder).size(), 1u) << "a dead socket is no device";
    EXPECT_TRUE(other.publish(folder, "t2"));
    EXPECT_EQ(kpm::devio::presentEndpoints(folder).size(), 2u);
}
} // namespace
