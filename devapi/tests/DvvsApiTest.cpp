#include "DVVSAPI.h"
#include "FakeDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using kpm::devio::FakeDevice;
using Bytes = FakeDevice::Bytes;

namespace
{
struct Calls
{
    std::atomic<int> count{0};
    std::atomic<void*> handle{nullptr};
};

void countCall(void* handle, void* user)
{
    auto* calls = static_cast<Calls*>(user);
    calls->handle.store(handle);
    calls->count.fetch_add(1);
}

class DvvsApiTest : public ::testing::Test
{
protected:
    void SetUp() override { device.install(); }
    void TearDown() override
    {
        DVVSAPI_destroy(handle);
        EXPECT_EQ(device.openTransports(), 0) << "the handle's transport outlived it";
    }

    void open()
    {
        handle = DVVSAPI_create(countCall, &calls);
        ASSERT_NE(handle, nullptr);
    }

    // Everything the handle's ring holds, read in one go.
    Bytes drain()
    {
        Bytes out(4096);
        size_t length = out.size();
        EXPECT_EQ(DVVSAPI_recv_sysex(handle, &length, out.data()), 0);
        out.resize(length);
        return out;
    }

    FakeDevice device;
    Calls calls;
    void* handle = nullptr;
};

TEST_F(DvvsApiTest, CreateGivesNullWithoutADeviceAndSetsEventMaskTwoWithOne)
{
    device.setPresent(false);
    EXPECT_EQ(DVVSAPI_create(countCall, &calls), nullptr);
    EXPECT_EQ(device.openTransports(), 0);

    device.setPresent(true);
    open();
    EXPECT_EQ(device.eventMasks(), std::vector<std::uint32_t>{2});
}

TEST_F(DvvsApiTest, RingKeepsTheFirst1023BytesAndDropsTheRest)
{
    open();
    Bytes input(1030);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<std::uint8_t>(i % 128);
    device.inject(input); // 17 receive replies
    ASSERT_TRUE(device.waitFor([this] { return calls.count.load() == 17; }));

    Bytes got = drain();
    ASSERT_EQ(got.size(), 1023u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), input.begin()));
    EXPECT_TRUE(drain().empty());

    // Room again: the ring wraps and keeps order.
    device.inject({1, 2, 3});
    ASSERT_TRUE(device.waitFor([this] { return calls.count.load() == 18; }));
    EXPECT_EQ(drain(), (Bytes{1, 2, 3}));
}

TEST_F(DvvsApiTest, ReadsInPiecesAcrossTheRingsEnd)
{
    open();
    Bytes first(1000, 0x11);
    device.inject(first);
    ASSERT_TRUE(device.waitFor([this] { return calls.count.load() == 16; }));
    EXPECT_EQ(drain().size(), 1000u);

    Bytes second;
    for (int i = 0; i < 60; ++i)
        second.push_back(static_cast<std::uint8_t>(i));
    device.inject(second);
    ASSERT_TRUE(device.waitFor([this] { return calls.count.load() == 17; }));
    Bytes got;
    for (;;)
    {
        std::uint8_t piece[7];
        size_t length = sizeof piece;
        ASSERT_EQ(DVVSAPI_recv_sysex(handle, &length, piece), 0);
        if (length == 0)
            break;
        got.insert(got.end(), piece, piece + length);
    }
    EXPECT_EQ(got, second);
}

TEST_F(DvvsApiTest, CallsBackOnlyOnceAMessageIsComplete)
{
    open();
    device.inject({0xF0, 0x7D, 0x7F, 0x49});
    // The reader asks for more only after it has dealt with the first piece.
    ASSERT_TRUE(device.waitFor([this] { return device.receiveCalls() >= 2; }));
    EXPECT_EQ(calls.count.load(), 0);

    device.inject({0x22, 0x7F, 0xF7});
    ASSERT_TRUE(device.waitFor([this] { return calls.count.load() == 1; }));
    EXPECT_EQ(calls.handle.load(), handle);
    EXPECT_EQ(drain(), (Bytes{0xF0, 0x7D, 0x7F, 0x49, 0x22, 0x7F, 0xF7}));
}

TEST_F(DvvsApiTest, ReplyLengthIsBoundedByTheBlock)
{
    open();
    kpm::devio::RequestBlock block;
    block.command = kpm::devio::kCmdReceive;
    block.length = 5000; // a faulty device
    block.data.fill(0x05);
    device.injectBlock(block);
    ASSERT_TRUE(device.waitFor([this] { return calls.count.load() == 1; }));
    EXPECT_EQ(drain().size(), 64u);
}

TEST_F(DvvsApiTest, FailedReceivesBackOffInsteadOfSpinning)
{
    open();
    device.failReceives(1000000);
    // Tried again after a failure, however late the reader is scheduled.
    ASSERT_TRUE(device.waitFor([this] { return device.receiveCalls() >= 2; }));
    const int triesBefore = device.receiveCalls();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Pauses that double from 5 ms fit a handful of tries into 200 ms; a
    // reader that spins makes thousands. A slow machine only makes fewer.
    EXPECT_LT(device.receiveCalls() - triesBefore, 20);
    // destroy() must not wait out a pause.
    auto before = std::chrono::steady_clock::now();
    DVVSAPI_destroy(handle);
    handle = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(250));
}

TEST_F(DvvsApiTest, ConnectionGoneEndsTheReaderAndSendsReportIt)
{
    open();
    ASSERT_TRUE(device.waitFor([this] { return device.receiveCalls() >= 1; }));
    device.disconnect();
    std::uint8_t message[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    EXPECT_EQ(DVVSAPI_send_sysex(handle, sizeof message, message), DVVSAPI_ERR_GONE);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(device.receiveCalls(), 1) << "the reader went on after the connection was gone";
}

TEST_F(DvvsApiTest, SendLimits)
{
    open();
    std::uint8_t message[65];
    for (std::size_t i = 0; i < sizeof message; ++i)
        message[i] = static_cast<std::uint8_t>(i);

    struct Case
    {
        int length;
        const void* data;
        int want;
    };
    const Case cases[] = {
        {65, message, DVVSAPI_ERR_INVALID},
        {0, message, DVVSAPI_ERR_INVALID},
        {-1, message, DVVSAPI_ERR_INVALID},
        {6, nullptr, DVVSAPI_ERR_INVALID},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DVVSAPI_send_sysex(handle, c.length, c.data), c.want) << "length " << c.length;
    EXPECT_TRUE(device.sent().empty());

    EXPECT_EQ(DVVSAPI_send_sysex(handle, 64, message), 0);
    ASSERT_EQ(device.sent().size(), 1u);
    EXPECT_EQ(device.sent()[0], Bytes(message, message + 64));
}

TEST_F(DvvsApiTest, InformationRequests)
{
    open();
    device.setInfoText(std::string(64, 'x')); // fills the block: no terminator from the device
    char text[64];
    std::memset(text, 0x55, sizeof text);
    ASSERT_EQ(DVVSAPI_get_info(handle, 1, text), 0);
    EXPECT_EQ(std::string(text), std::string(63, 'x'));

    device.setInfoText("K3.8v 1.02");
    ASSERT_EQ(DVVSAPI_get_info(handle, 1, text), 0);
    EXPECT_STREQ(text, "K3.8v 1.02");

    device.setInfoNumber(0xBEEF);
    std::uint16_t number = 0;
    ASSERT_EQ(DVVSAPI_get_info(handle, 2, &number), 0);
    EXPECT_EQ(number, 0xBEEF);

    EXPECT_EQ(DVVSAPI_get_info(handle, 3, &number), DVVSAPI_ERR_INVALID);
    EXPECT_EQ(DVVSAPI_get_info(handle, 2, nullptr), DVVSAPI_ERR_INVALID);

    EXPECT_EQ(DVVSAPI_set_event_mask(handle, 0x01020304), 0);
    EXPECT_EQ(device.eventMasks().back(), 0x01020304u);
}

TEST_F(DvvsApiTest, InvalidHandlesAndArgumentsAreRefused)
{
    open();
    std::uint8_t buffer[8];
    size_t length = sizeof buffer;
    size_t zero = 0;
    std::uint32_t notAHandle[64] = {};
    EXPECT_EQ(DVVSAPI_recv_sysex(handle, nullptr, buffer), DVVSAPI_ERR_INVALID);
    EXPECT_EQ(DVVSAPI_recv_sysex(handle, &zero, buffer), DVVSAPI_ERR_INVALID);
    EXPECT_EQ(DVVSAPI_recv_sysex(handle, &length, nullptr), DVVSAPI_ERR_INVALID);
    EXPECT_EQ(DVVSAPI_recv_sysex(notAHandle, &length, buffer), DVVSAPI_ERR_INVALID);
    EXPECT_EQ(DVVSAPI_recv_sysex(nullptr, &length, buffer), DVVSAPI_ERR_INVALID);
    EXPECT_EQ(DVVSAPI_send_sysex(notAHandle, 1, buffer), DVVSAPI_ERR_INVALID);
    EXPECT_EQ(DVVSAPI_get_info(notAHandle, 1, buffer), DVVSAPI_ERR_INVALID);
    EXPECT_EQ(DVVSAPI_set_event_mask(notAHandle, 2), DVVSAPI_ERR_INVALID);
    DVVSAPI_destroy(notAHandle);
    DVVSAPI_destroy(nullptr);

    length = sizeof buffer;
    EXPECT_EQ(DVVSAPI_recv_sysex(handle, &length, buffer), 0);
    EXPECT_EQ(length, 0u);
}

// The device I/O above may give up its handle from inside the callback.
struct SelfDestroy
{
    std::atomic<bool> done{false};
};

void destroyFromCallback(void* handle, void* user)
{
    DVVSAPI_destroy(handle);
    static_cast<SelfDestroy*>(user)->done.store(true);
}

TEST_F(DvvsApiTest, DestroyFromTheCallbackFreesTheHandleWhenTheReaderLeaves)
{
    SelfDestroy state;
    void* own = DVVSAPI_create(destroyFromCallback, &state);
    ASSERT_NE(own, nullptr);
    device.inject({0xF0, 0xF7});
    ASSERT_TRUE(device.waitFor([&] { return state.done.load() && device.openTransports() == 0; }));
}
} // namespace
