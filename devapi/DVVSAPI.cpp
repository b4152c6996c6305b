#include "DVVSAPI.h"

#include "DevioTransport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

// The standalone host's build reports the handle's life to the system log;
// the plug-in's and the MIDI driver's builds stay silent.
#ifdef KPM_DEVAPI_SYSLOG
#include <syslog.h>
#define DEVAPI_LOG(...) syslog(LOG_WARNING, __VA_ARGS__)
#else
#define DEVAPI_LOG(...) ((void)0)
#endif

namespace
{
using kpm::devio::RequestBlock;
using kpm::devio::Status;

constexpr std::uint32_t kMagic = 0x1493CECE;
constexpr std::size_t kRingSize = 1024;
// A failing receive is retried after a pause that doubles up to this.
constexpr auto kFirstBackoff = std::chrono::milliseconds(5);
constexpr auto kLastBackoff = std::chrono::milliseconds(320);

struct Handle
{
    std::atomic<std::uint32_t> magic{0};
    std::unique_ptr<kpm::devio::Transport> transport;
    std::thread reader;
    std::atomic<bool> stop{false};
    std::atomic<bool> freeOnExit{false};
    bool started = false; // the reader waits for this, so `reader` is set before any callback

    std::mutex stopLock; // wakes a reader that pauses after a failure
    std::condition_variable stopped;

    std::mutex ringLock;
    bool inMessage = false;
    std::uint8_t ring[kRingSize] = {};
    std::size_t readIndex = 0;
    std::size_t writeIndex = 0;

    DVVSAPI_Callback callback = nullptr;
    void* user = nullptr;
};

Handle* valid(void* handle)
{
    auto* h = static_cast<Handle*>(handle);
    return h != nullptr && h->magic.load() == kMagic ? h : nullptr;
}

int result(Status status)
{
    switch (status)
    {
    case Status::ok:
        return 0;
    case Status::gone:
        return DVVSAPI_ERR_GONE;
    default:
        return DVVSAPI_ERR_IO;
    }
}

// Copies what fits into the ring (the newest bytes are dropped when it is
// full) and tells whether a message is still open afterwards.
bool deposit(Handle& h, const std::uint8_t* bytes, std::size_t count)
{
    std::lock_guard<std::mutex> lock(h.ringLock);
    for (std::size_t i = 0; i < count; ++i)
    {
        std::size_t next = (h.writeIndex + 1) % kRingSize;
        if (next == h.readIndex)
        {
            DEVAPI_LOG("[midi-in] overflow!\n");
            break;
        }
        h.ring[h.writeIndex] = bytes[i];
        h.writeIndex = next;
        if (bytes[i] == 0xF0)
            h.inMessage = true;
        else if (bytes[i] & 0x80)
            h.inMessage = false;
    }
    return h.inMessage;
}

void pause(Handle& h, std::chrono::milliseconds length)
{
    std::unique_lock<std::mutex> lock(h.stopLock);
    h.stopped.wait_for(lock, length, [&h] { return h.stop.load(); });
}

void readLoop(Handle* h)
{
    {
        std::unique_lock<std::mutex> lock(h->stopLock);
        h->stopped.wait(lock, [h] { return h->started; });
    }
    DEVAPI_LOG("[midi-in thread] queue async read\n");
    auto backoff = kFirstBackoff;
    while (h->magic.load() == kMagic && !h->stop.load())
    {
        RequestBlock block;
        block.command = kpm::devio::kCmdReceive;
        block.length = kpm::devio::kBlockDataSize;
        Status status = h->transport->exchange(block);
        if (status == Status::ok)
        {
            backoff = kFirstBackoff;
            if (h->stop.load() || block.length == 0)
                continue;
            // A reply never carries more than its 64 data bytes.
            std::size_t count = std::min<std::size_t>(block.length, kpm::devio::kBlockDataSize);
            bool open = deposit(*h, block.data.data(), count);
            if (h->callback != nullptr && !open)
                h->callback(h, h->user);
            continue;
        }
        if (status == Status::gone)
            DEVAPI_LOG("[midi-in thread] midi-recv: mach_send_invalid_dest - abort\n");
        if (status == Status::gone || h->stop.load())
            break;
        DEVAPI_LOG("[midi-in thread] midi-recv failed: %08x\n", (unsigned)result(status));
        pause(*h, backoff);
        backoff = std::min(backoff * 2, kLastBackoff);
    }
    DEVAPI_LOG("[midi-in thread] thread terminated\n");
    if (h->freeOnExit.load())
    {
        h->magic.store(0);
        delete h;
    }
}

bool exchange(Handle* h, RequestBlock& block, int& error)
{
    error = result(h->transport->exchange(block));
    return error == 0;
}

// A handle over a transport (null when the device could not be reached):
// opened for use, with the event mask 2 and its reader thread running.
void* start(std::unique_ptr<kpm::devio::Transport> transport, DVVSAPI_Callback callback, void* user)
{
    if (!transport)
    {
        DEVAPI_LOG("[create] No matching drivers found\n");
        return nullptr;
    }
    if (transport->openForUse() != Status::ok)
    {
        DEVAPI_LOG("[create] failed to userOpen\n");
        DEVAPI_LOG("[create] No matching drivers found\n");
        return nullptr;
    }
    auto h = std::make_unique<Handle>();
    h->transport = std::move(transport);
    h->callback = callback;
    h->user = user;
    h->magic.store(kMagic);
    DVVSAPI_set_event_mask(h.get(), 2);
    Handle* raw = h.release();
    DEVAPI_LOG("[enum] creating midi-in notification thread\n");
    raw->reader = std::thread(readLoop, raw);
    {
        std::lock_guard<std::mutex> lock(raw->stopLock);
        raw->started = true;
    }
    raw->stopped.notify_all();
    return raw;
}
} // namespace

extern "C" void* DVVSAPI_create(DVVSAPI_Callback callback, void* user)
{
    return start(kpm::devio::openDeviceTransport(), callback, user);
}

extern "C" void* DVVSAPI_create_at(const char* endpoint, DVVSAPI_Callback callback, void* user)
{
    if (endpoint == nullptr)
        return nullptr;
    return start(kpm::devio::openSocketTransport(endpoint), callback, user);
}

extern "C" void DVVSAPI_destroy(void* handle)
{
    Handle* h = valid(handle);
    if (h == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(h->stopLock);
        h->stop.store(true);
    }
    h->stopped.notify_all();
    h->transport->closeForUse();
    if (h->reader.get_id() == std::this_thread::get_id())
    {
        // Called from the callback: the reader frees the handle on its way out.
        h->freeOnExit.store(true);
        h->reader.detach();
        DEVAPI_LOG("[close]\n");
        return;
    }
    h->reader.join();
    h->magic.store(0);
    delete h;
    DEVAPI_LOG("[close]\n");
}

extern "C" int DVVSAPI_send_sysex(void* handle, int length, const void* data)
{
    Handle* h = valid(handle);
    if (h == nullptr || length <= 0 || data == nullptr || length > static_cast<int>(kpm::devio::kBlockDataSize))
        return DVVSAPI_ERR_INVALID;
    RequestBlock block;
    block.command = kpm::devio::kCmdSend;
    block.length = static_cast<std::uint32_t>(length);
    std::memcpy(block.data.data(), data, static_cast<std::size_t>(length));
    int error = 0;
    exchange(h, block, error);
    return error;
}

extern "C" int DVVSAPI_recv_sysex(void* handle, size_t* length, void* buffer)
{
    Handle* h = valid(handle);
    if (h == nullptr || length == nullptr || *length == 0 || buffer == nullptr)
        return DVVSAPI_ERR_INVALID;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::lock_guard<std::mutex> lock(h->ringLock);
    std::size_t available = (h->writeIndex + kRingSize - h->readIndex) % kRingSize;
    std::size_t count = std::min(available, *length);
    std::size_t first = std::min(count, kRingSize - h->readIndex);
    std::memcpy(out, h->ring + h->readIndex, first);
    std::memcpy(out + first, h->ring, count - first);
    h->readIndex = (h->readIndex + count) % kRingSize;
    *length = count;
    return 0;
}

extern "C" int DVVSAPI_get_info(void* handle, int kind, void* destination)
{
    Handle* h = valid(handle);
    if (h == nullptr || destination == nullptr || (kind != 1 && kind != 2))
        return DVVSAPI_ERR_INVALID;
    RequestBlock block;
    block.command = kind == 1 ? kpm::devio::kCmdInfoText : kpm::devio::kCmdInfoNumber;
    int error = 0;
    if (!exchange(h, block, error))
        return DVVSAPI_ERR_INVALID;
    if (kind == 1)
    {
        auto* text = static_cast<char*>(destination);
        const auto* from = reinterpret_cast<const char*>(block.data.data());
        std::size_t n = strnlen(from, kpm::devio::kBlockDataSize - 1);
        std::memcpy(text, from, n);
        text[n] = 0;
    }
    else
    {
        std::uint16_t value = static_cast<std::uint16_t>(block.data[0] | (block.data[1] << 8));
        std::memcpy(destination, &value, sizeof value);
    }
    return 0;
}

extern "C" int DVVSAPI_set_event_mask(void* handle, unsigned mask)
{
    Handle* h = valid(handle);
    if (h == nullptr)
        return DVVSAPI_ERR_INVALID;
    RequestBlock block;
    block.command = kpm::devio::kCmdEventMask;
    block.length = 4;
    for (int i = 0; i < 4; ++i)
        block.data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mask >> (8 * i));
    int error = 0;
    exchange(h, block, error);
    return error;
}
