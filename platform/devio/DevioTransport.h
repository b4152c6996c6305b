#pragma once

// The user client of the interfaces' audio driver, as the vendor device API
// sees it: open for use, close for use, and one exchange of a 72-byte request
// block. On this system a device is a process (the interface itself, or the
// simulator) listening on a local socket in the endpoint folder; tests put an
// in-process fake in its place through setTransportFactory.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kpm::devio
{
// Request block commands.
enum : std::uint32_t
{
    kCmdReceive = 1,    // reply: length = bytes received, data = the bytes; waits for the device
    kCmdSend = 2,       // length = 1..64, data = the message
    kCmdInfoText = 3,   // reply: data = text of up to 64 bytes
    kCmdInfoNumber = 4, // reply: data[0..1] = 16-bit value, little-endian
    kCmdEventMask = 5,  // data[0..3] = mask, little-endian
};

inline constexpr std::size_t kBlockDataSize = 64;
inline constexpr std::size_t kBlockSize = 72;

struct RequestBlock
{
    std::uint32_t command = 0;
    std::uint32_t length = 0;
    std::array<std::uint8_t, kBlockDataSize> data{};
};

// Wire form of a block: command and length as 32-bit little-endian, then the
// 64 data bytes. decodeBlock refuses anything but exactly 72 bytes.
void encodeBlock(const RequestBlock& block, std::uint8_t out[kBlockSize]);
bool decodeBlock(const std::uint8_t* bytes, std::size_t size, RequestBlock& block);

enum class Status
{
    ok,
    closed, // closed for use: a pending receive ends, further exchanges are refused
    gone,   // the device no longer exists; it will not come back on this transport
    failed, // a transient failure; the caller may retry later
};

class Transport
{
public:
    virtual ~Transport() = default;
    virtual Status openForUse() = 0;
    // Any thread; wakes a receive that is waiting.
    virtual Status closeForUse() = 0;
    // Any thread, concurrently with a waiting receive. The block is both the
    // request and the reply.
    virtual Status exchange(RequestBlock& block) = 0;
};

using TransportFactory = std::function<std::unique_ptr<Transport>()>;

// Opens the first device: the factory's transport when one is installed,
// otherwise the first endpoint in the endpoint folder that accepts us. Null
// when no device is present.
std::unique_ptr<Transport> openDeviceTransport();

// Tests install a factory of fakes here; an empty function restores the
// socket endpoints.
void setTransportFactory(TransportFactory factory);

// A transport to one endpoint socket; null when it cannot be connected or its
// peer runs as another user.
std::unique_ptr<Transport> openSocketTransport(const std::string& path);
} // namespace kpm::devio
