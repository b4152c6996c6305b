#include "DevioEndpoints.h"
#include "DevioTransport.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kpm::devio
{
namespace
{
void putLe32(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getLe32(const std::uint8_t* in)
{
    return in[0] | (std::uint32_t(in[1]) << 8) | (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[3]) << 24);
}

std::mutex factoryLock;
TransportFactory factoryOverride;

// A device can queue more than the reader takes only when its user stopped
// reading; beyond this the newest packets are dropped, as the ring does.
constexpr std::size_t kMaxQueuedPackets = 256;
constexpr auto kReplyTimeout = std::chrono::milliseconds(1000);

class SocketTransport final : public Transport
{
public:
    explicit SocketTransport(int fd)
        : fd_(fd)
    {
        reader_ = std::thread([this] { readLoop(); });
    }

    ~SocketTransport() override
    {
        // Wakes the reader out of recv, then the socket is closed for good.
        ::shutdown(fd_, SHUT_RDWR);
        reader_.join();
        ::close(fd_);
    }

    Status openForUse() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (gone_)
            return Status::gone;
        closed_ = false;
        return Status::ok;
    }

    Status closeForUse() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        return Status::ok;
    }

    Status exchange(RequestBlock& block) override
    {
        switch (block.command)
        {
        case kCmdReceive:
            return receive(block);
        case kCmdSend:
        case kCmdEventMask:
            return write(block);
        case kCmdInfoText:
        case kCmdInfoNumber:
            return ask(block);
        default:
            return Status::failed;
        }
    }

private:
    Status receive(RequestBlock& block)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return closed_ || gone_ || !received_.empty(); });
        if (closed_)
            return Status::closed;
        if (received_.empty())
            return Status::gone;
        block = received_.front();
        received_.pop_front();
        return Status::ok;
    }

    Status write(const RequestBlock& block)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (gone_)
                return Status::gone;
            if (closed_)
                return Status::closed;
        }
        std::uint8_t wire[kBlockSize];
        encodeBlock(block, wire);
        std::lock_guard<std::mutex> sending(sendLock_);
        ssize_t sent = ::send(fd_, wire, sizeof wire, MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(sizeof wire))
            return Status::ok;
        if (sent < 0 && (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN))
            return Status::gone;
        return Status::failed;
    }

    // One question at a time: the reply is the next packet of its command.
    Status ask(RequestBlock& block)
    {
        std::lock_guard<std::mutex> asking(askLock_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            reply_.reset();
            awaited_ = block.command;
        }
        RequestBlock question;
        question.command = block.command;
        if (Status status = write(question); status != Status::ok)
        {
            std::lock_guard<std::mutex> lock(mutex_);
            awaited_ = 0;
            return status;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        bool answered = changed_.wait_for(lock, kReplyTimeout, [this] { return closed_ || gone_ || reply_; });
        awaited_ = 0;
        if (reply_)
        {
            block = *reply_;
            reply_.reset();
            return Status::ok;
        }
        if (!answered)
            return Status::failed;
        return gone_ ? Status::gone : Status::closed;
    }

    void readLoop()
    {
        for (;;)
        {
            std::uint8_t wire[kBlockSize + 1];
            ssize_t got = ::recv(fd_, wire, sizeof wire, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            RequestBlock block;
            if (!decodeBlock(wire, static_cast<std::size_t>(got), block))
                continue;
            std::lock_guard<std::mutex> lock(mutex_);
            if (block.command == kCmdReceive && block.length > 0)
            {
                if (received_.size() < kMaxQueuedPackets)
                    received_.push_back(block);
            }
            else if (block.command == awaited_ && block.command != kCmdReceive)
            {
                reply_ = block;
            }
            else
            {
                continue;
            }
            changed_.notify_all();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            gone_ = true;
        }
        changed_.notify_all();
    }

    const int fd_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<RequestBlock> received_;
    std::optional<RequestBlock> reply_;
    std::uint32_t awaited_ = 0;
    bool closed_ = true;
    bool gone_ = false;
    std::mutex sendLock_;
    std::mutex askLock_;
};
} // namespace

void encodeBlock(const RequestBlock& block, std::uint8_t out[kBlockSize])
{
    putLe32(out, block.command);
    putLe32(out + 4, block.length);
    std::memcpy(out + 8, block.data.data(), kBlockDataSize);
}

bool decodeBlock(const std::uint8_t* bytes, std::size_t size, RequestBlock& block)
{
    if (size != kBlockSize)
        return false;
    block.command = getLe32(bytes);
    block.length = getLe32(bytes + 4);
    std::memcpy(block.data.data(), bytes + 8, kBlockDataSize);
    return true;
}

std::unique_ptr<Transport> openSocketTransport(const std::string& path)
{
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return nullptr;
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    // A send that the device does not take within half a second fails rather
    // than holding its caller.
    timeval timeout{0, 500000};
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != ::geteuid() ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0)
    {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SocketTransport>(fd);
}

void setTransportFactory(TransportFactory factory)
{
    std::lock_guard<std::mutex> lock(factoryLock);
    factoryOverride = std::move(factory);
}

std::unique_ptr<Transport> openDeviceTransport()
{
    {
        std::lock_guard<std::mutex> lock(factoryLock);
        if (factoryOverride)
            return factoryOverride();
    }
    for (const auto& path : presentEndpoints(endpointFolder()))
    {
        if (auto transport = openSocketTransport(path))
            return transport;
    }
    return nullptr;
}
} // namespace kpm::devio
