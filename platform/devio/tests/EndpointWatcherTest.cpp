#include "DeviceEndpoint.h"
#include "DevioEndpoints.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

namespace
{
class EndpointWatcherTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kpm-watcher-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root + "/devices";
        setenv(kpm::devio::kEndpointFolderEnv, folder.c_str(), 1);
        ASSERT_EQ(kpm::devio::endpointFolder(), folder);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::string root, folder;
};

// Waits on another thread so a watcher that never wakes fails the test
// instead of hanging it.
bool changes(kpm::devio::EndpointWatcher& watcher)
{
    auto waiting = std::async(std::launch::async, [&] { return watcher.waitForChange(); });
    if (waiting.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return waiting.get();
    watcher.stop();
    waiting.get();
    return false;
}

TEST_P(EndpointWatcherTest, SeesEndpointsArriveAndLeave)
{
    kpm::devio::EndpointWatcher watcher(folder, GetParam());
    EXPECT_EQ(watcher.presentCount(), 0);

    kpm::devio::DeviceEndpoint device;
    ASSERT_TRUE(device.publish(folder, "w1"));
    ASSERT_TRUE(changes(watcher));
    EXPECT_EQ(watcher.presentCount(), 1);

    device.unpublish();
    ASSERT_TRUE(changes(watcher));
    EXPECT_EQ(watcher.presentCount(), 0);

    // Other files come and go unnoticed; stop ends the wait.
    std::ofstream(folder + "/notes.txt") << "x";
    auto waiting = std::async(std::launch::async, [&] { return watcher.waitForChange(); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
    watcher.stop();
    EXPECT_FALSE(waiting.get());
}

INSTANTIATE_TEST_SUITE_P(Modes, EndpointWatcherTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Inotify" : "Polling"; });

TEST(EndpointNamesTest, OnlyOurInterfacesWithPlainSerials)
{
    struct Case
    {
        const char* serial;
        bool valid;
    };
    const Case cases[] = {
        {"sim1", true},
        {"A-b_c.9", true},
        {"", false},
        {"../x", false},
        {"a b", false},
        {"a/b", false},
        {"0123456789abcdef0123456789abcdef", true},
        {"0123456789abcdef0123456789abcdef0", false},
    };
    for (const auto& c : cases)
    {
        const std::string name = kpm::devio::endpointName(c.serial);
        EXPECT_EQ(!name.empty(), c.valid) << c.serial;
        EXPECT_EQ(kpm::devio::isDeviceEndpointName(name), c.valid) << c.serial;
    }
    EXPECT_FALSE(kpm::devio::isDeviceEndpointName("usb-0000-0000-sim1.sock"));
    EXPECT_FALSE(kpm::devio::isDeviceEndpointName(".pending-1-sim1"));
}

TEST(EndpointFolderTest, RefusesAFolderOthersCanEnter)
{
    char pattern[] = "/tmp/kpm-folder-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string open = std::string(pattern) + "/open";
    std::filesystem::create_directory(open);
    std::filesystem::permissions(open, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
    setenv(kpm::devio::kEndpointFolderEnv, open.c_str(), 1);
    EXPECT_EQ(kpm::devio::endpointFolder(), "");
    setenv(kpm::devio::kEndpointFolderEnv, "relative/path", 1);
    EXPECT_EQ(kpm::devio::endpointFolder(), "");
    std::filesystem::remove_all(pattern);
}
} // namespace
