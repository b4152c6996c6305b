// The device API over the device layer's endpoints: each handle connects to
// the one endpoint it was opened for (not the first the folder lists), so
// two interfaces give two handles with their own bytes.
#include "Driver.h"

#include "DevioEndpoints.h"
#include "DevioTransport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kpm::mididriver
{
namespace
{
using devio::RequestBlock;
using devio::Status;

// As the vendor API: received bytes wait in a ring of this size; the newest
// are dropped when it is full.
constexpr std::size_t ringBytes = 1024;
constexpr auto firstBackoff = std::chrono::milliseconds(5);
constexpr auto lastBackoff = std::chrono::milliseconds(320);

class DevioHandle final : public DeviceHandle
{
public:
    DevioHandle(std::unique_ptr<devio::Transport> transport, RecvCallback callback, void* user)
        : transport_(std::move(transport))
        , callback_(callback)
        , user_(user)
    {
    }

    void start()
    {
        reader_ = std::thread([this] { readLoop(); });
    }

    ~DevioHandle() override
    {
        {
            const std::lock_guard<std::mutex> lock(stopLock_);
            stop_ = true;
        }
        stopped_.notify_all();
        transport_->closeForUse(); // wakes a receive that waits for the device
        if (reader_.joinable())
            reader_.join();
    }

    int receive(std::uint8_t* out, std::size_t max) override
    {
        const std::lock_guard<std::mutex> lock(ringLock_);
        const auto count = std::min(max, ring_.size());
        std::copy_n(ring_.begin(), count, out);
        ring_.erase(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(count));
        return static_cast<int>(count);
    }

    bool setEventMask(unsigned mask) override
    {
        RequestBlock block;
        block.command = devio::kCmdEventMask;
        block.length = 4;
        for (std::size_t i = 0; i < 4; ++i)
            block.data[i] = static_cast<std::uint8_t>(mask >> (8 * i));
        return transport_->exchange(block) == Status::ok;
    }

private:
    void readLoop()
    {
        auto backoff = firstBackoff;
        while (!stop_)
        {
            RequestBlock block;
            block.command = devio::kCmdReceive;
            block.length = devio::kBlockDataSize;
            const auto status = transport_->exchange(block);
            if (status == Status::ok)
            {
                backoff = firstBackoff;
                const auto count = std::min<std::size_t>(block.length, devio::kBlockDataSize);
                if (stop_ || count == 0)
                    continue;
                {
                    const std::lock_guard<std::mutex> lock(ringLock_);
                    const auto room = ringBytes - ring_.size();
                    ring_.insert(ring_.end(), block.data.begin(),
                                 block.data.begin() + static_cast<std::ptrdiff_t>(std::min(count, room)));
                }
                callback_(*this, user_);
                continue;
            }
            if (status != Status::failed)
                return; // closed or gone: this handle's device will not come back
            std::unique_lock<std::mutex> lock(stopLock_);
            stopped_.wait_for(lock, backoff, [this] { return stop_.load(); });
            backoff = std::min(backoff * 2, lastBackoff);
        }
    }

    std::unique_ptr<devio::Transport> transport_;
    RecvCallback callback_;
    void* user_;
    std::atomic<bool> stop_{false};
    std::mutex stopLock_;
    std::condition_variable stopped_;
    std::mutex ringLock_;
    std::deque<std::uint8_t> ring_;
    std::thread reader_;
};

class DevioDeviceApi final : public DeviceApi
{
public:
    std::unique_ptr<DeviceHandle> open(const std::string& endpoint, RecvCallback callback, void* user) override
    {
        auto transport = devio::openSocketTransport(endpoint);
        if (transport == nullptr || transport->openForUse() != Status::ok)
            return nullptr;
        auto handle = std::make_unique<DevioHandle>(std::move(transport), callback, user);
        handle->start();
        return handle;
    }
};
} // namespace

std::unique_ptr<DeviceApi> makeDeviceApi(std::string&) { return std::make_unique<DevioDeviceApi>(); }

std::string endpointFolder() { return devio::endpointFolder(); }

bool isEndpointName(const std::string& name) { return devio::isDeviceEndpointName(name); }
} // namespace kpm::mididriver
