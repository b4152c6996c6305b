#include "FakeDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace kpm::devio
{
struct FakeDevice::State
{
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool present = true;
    bool gone = false;
    int failures = 0;
    int receives = 0;
    int open = 0;
    std::deque<RequestBlock> replies;
    std::vector<Bytes> sent;
    std::vector<std::uint32_t> masks;
    Responder responder;
    std::string infoText;
    std::uint16_t infoNumber = 0;

    void queue(const Bytes& bytes)
    {
        for (std::size_t at = 0; at < bytes.size(); at += kBlockDataSize)
        {
            RequestBlock block;
            block.command = kCmdReceive;
            block.length = static_cast<std::uint32_t>(std::min(kBlockDataSize, bytes.size() - at));
            std::memcpy(block.data.data(), bytes.data() + at, block.length);
            replies.push_back(block);
        }
    }
};

class FakeDevice::Link final : public Transport
{
public:
    explicit Link(std::shared_ptr<State> state)
        : state_(std::move(state))
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        ++state_->open;
    }

    ~Link() override
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        --state_->open;
        state_->changed.notify_all();
    }

    Status openForUse() override
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        closed_ = false;
        return state_->gone ? Status::gone : Status::ok;
    }

    Status closeForUse() override
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        closed_ = true;
        state_->changed.notify_all();
        return Status::ok;
    }

    Status exchange(RequestBlock& block) override
    {
        std::unique_lock<std::mutex> lock(state_->mutex);
        if (block.command == kCmdReceive)
        {
            ++state_->receives;
            state_->changed.notify_all();
            if (state_->failures > 0)
            {
                --state_->failures;
                return Status::failed;
            }
            state_->changed.wait(
                lock, [this] { return closed_ || state_->gone || state_->failures > 0 || !state_->replies.empty(); });
            if (closed_)
                return Status::closed;
            if (state_->gone)
                return Status::gone;
            if (state_->replies.empty())
                return Status::failed;
            block = state_->replies.front();
            state_->replies.pop_front();
            state_->changed.notify_all();
            return Status::ok;
        }
        if (state_->gone)
            return Status::gone;
        if (closed_)
            return Status::closed;
        switch (block.command)
        {
        case kCmdSend:
        {
            Bytes message(block.data.begin(), block.data.begin() + std::min<std::size_t>(block.length, 64));
            state_->sent.push_back(message);
            if (state_->responder)
            {
                // The responder may take its time; the device is not held.
                Responder responder = state_->responder;
                lock.unlock();
                auto chunks = responder(message);
                lock.lock();
                for (const auto& chunk : chunks)
                    state_->queue(chunk);
            }
            break;
        }
        case kCmdEventMask:
            state_->masks.push_back(block.data[0] | (block.data[1] << 8) | (block.data[2] << 16) |
                                    (std::uint32_t(block.data[3]) << 24));
            break;
        case kCmdInfoText:
            block.data.fill(0);
            std::memcpy(block.data.data(), state_->infoText.data(), std::min(state_->infoText.size(), kBlockDataSize));
            block.length = static_cast<std::uint32_t>(std::min(state_->infoText.size(), kBlockDataSize));
            break;
        case kCmdInfoNumber:
            block.data.fill(0);
            block.data[0] = static_cast<std::uint8_t>(state_->infoNumber);
            block.data[1] = static_cast<std::uint8_t>(state_->infoNumber >> 8);
            block.length = 2;
            break;
        default:
            return Status::failed;
        }
        state_->changed.notify_all();
        return Status::ok;
    }

private:
    std::shared_ptr<State> state_;
    bool closed_ = true; // guarded by the state's mutex
};

FakeDevice::FakeDevice()
    : state_(std::make_shared<State>())
{
}

FakeDevice::~FakeDevice() { setTransportFactory({}); }

void FakeDevice::install()
{
    std::weak_ptr<State> weak = state_;
    setTransportFactory(
        [weak]() -> std::unique_ptr<Transport>
        {
            auto state = weak.lock();
            if (!state)
                return nullptr;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                if (!state->present)
                    return nullptr;
            }
            return std::make_unique<Link>(state);
        });
}

void FakeDevice::setPresent(bool present)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->present = present;
    if (present)
        state_->gone = false;
}

void FakeDevice::inject(const Bytes& bytes)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->queue(bytes);
    state_->changed.notify_all();
}

void FakeDevice::injectBlock(const RequestBlock& block)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->replies.push_back(block);
    state_->changed.notify_all();
}

void FakeDevice::failReceives(int n)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->failures += n;
    state_->changed.notify_all();
}

void FakeDevice::disconnect()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->gone = true;
    state_->changed.notify_all();
}

void FakeDevice::setResponder(Responder responder)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->responder = std::move(responder);
}

void FakeDevice::setInfoText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->infoText = text;
}

void FakeDevice::setInfoNumber(std::uint16_t value)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->infoNumber = value;
}

std::vector<FakeDevice::Bytes> FakeDevice::sent() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->sent;
}

void FakeDevice::clearSent()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->sent.clear();
}

std::vector<std::uint32_t> FakeDevice::eventMasks() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->masks;
}

int FakeDevice::receiveCalls() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->receives;
}

int FakeDevice::openTransports() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->open;
}

int FakeDevice::pendingReplies() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return static_cast<int>(state_->replies.size());
}

bool FakeDevice::waitFor(const std::function<bool()>& condition) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->changed.wait_for(lock, std::chrono::milliseconds(2));
    }
}
} // namespace kpm::devio
