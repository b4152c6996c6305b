#include "DeviceEndpoint.h"

#include "DevioEndpoints.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kpm::devio
{
namespace
{
bool makeAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool isLive(const std::string& path)
{
    sockaddr_un address{};
    if (!makeAddress(path, address))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool live = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return live;
}

bool sendBlock(int fd, const RequestBlock& block)
{
    std::uint8_t wire[kBlockSize];
    encodeBlock(block, wire);
    return ::send(fd, wire, sizeof wire, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(sizeof wire);
}
} // namespace

DeviceEndpoint::~DeviceEndpoint() { unpublish(); }

bool DeviceEndpoint::publish(const std::string& folder, const std::string& serial)
{
    unpublish();
    const std::string name = endpointName(serial);
    if (folder.empty() || name.empty())
        return false;
    const std::string finalPath = folder + "/" + name;
    char privateName[64];
    std::snprintf(privateName, sizeof privateName, "/.pending-%d-", static_cast<int>(::getpid()));
    const std::string pendingPath = folder + privateName + serial;
    sockaddr_un address{};
    if (isLive(finalPath) || !makeAddress(pendingPath, address) || !makeAddress(finalPath, address))
        return false;
    makeAddress(pendingPath, address);

    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    ::unlink(pendingPath.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
        ::rename(pendingPath.c_str(), finalPath.c_str()) != 0)
    {
        ::unlink(pendingPath.c_str());
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    path_ = finalPath;
    return true;
}

void DeviceEndpoint::unpublish()
{
    if (listenFd_ < 0)
        return;
    ::unlink(path_.c_str());
    ::close(listenFd_);
    listenFd_ = -1;
    for (int fd : hosts_)
        ::close(fd);
    hosts_.clear();
    path_.clear();
}

void DeviceEndpoint::accept()
{
    for (;;)
    {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (hosts_.size() >= kMaxHosts || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::geteuid())
        {
            ::close(fd);
            continue;
        }
        hosts_.push_back(fd);
    }
}

// One packet from a host; false when the host has gone.
bool DeviceEndpoint::take(int fd, Handler& handler)
{
    std::uint8_t wire[kBlockSize + 1];
    ssize_t got = ::recv(fd, wire, sizeof wire, MSG_DONTWAIT);
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0)
        return false;
    RequestBlock block;
    if (!decodeBlock(wire, static_cast<std::size_t>(got), block))
        return true; // not a block: ignored
    switch (block.command)
    {
    case kCmdSend:
        if (block.length >= 1 && block.length <= kBlockDataSize)
            handler.onMessage(block.data.data(), block.length);
        break;
    case kCmdEventMask:
        handler.onEventMask(block.data[0] | (block.data[1] << 8) | (block.data[2] << 16) |
                            (std::uint32_t(block.data[3]) << 24));
        break;
    case kCmdInfoText:
    {
        const std::string text = handler.infoText();
        block.data.fill(0);
        block.length = static_cast<std::uint32_t>(std::min(text.size(), kBlockDataSize));
        std::memcpy(block.data.data(), text.data(), block.length);
        sendBlock(fd, block);
        break;
    }
    case kCmdInfoNumber:
    {
        const std::uint16_t value = handler.infoNumber();
        block.data.fill(0);
        block.data[0] = static_cast<std::uint8_t>(value);
        block.data[1] = static_cast<std::uint8_t>(value >> 8);
        block.length = 2;
        sendBlock(fd, block);
        break;
    }
    default:
        break;
    }
    return true;
}

int DeviceEndpoint::serve(int wakeFd, int timeoutMs, Handler& handler)
{
    if (listenFd_ < 0)
        return -1;
    std::vector<pollfd> fds;
    fds.push_back({wakeFd, POLLIN, 0}); // a negative fd is skipped by poll
    fds.push_back({listenFd_, POLLIN, 0});
    for (int fd : hosts_)
        fds.push_back({fd, POLLIN, 0});
    int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    if (ready == 0)
        return 0;
    std::vector<int> leaving;
    for (std::size_t i = 2; i < fds.size(); ++i)
    {
        if (fds[i].revents == 0)
            continue;
        if ((fds[i].revents & POLLIN) == 0 || !take(fds[i].fd, handler))
            leaving.push_back(fds[i].fd);
    }
    for (int fd : leaving)
    {
        ::close(fd);
        hosts_.erase(std::remove(hosts_.begin(), hosts_.end(), fd), hosts_.end());
    }
    if (fds[1].revents & POLLIN)
        accept();
    return fds[0].revents != 0 ? 1 : 0; // readable, or its writer is gone
}

void DeviceEndpoint::report(const std::uint8_t* data, std::size_t length)
{
    for (std::size_t at = 0; at < length; at += kBlockDataSize)
    {
        RequestBlock block;
        block.command = kCmdReceive;
        block.length = static_cast<std::uint32_t>(std::min(kBlockDataSize, length - at));
        std::memcpy(block.data.data(), data + at, block.length);
        for (int fd : hosts_)
            sendBlock(fd, block);
    }
}
} // namespace kpm::devio
