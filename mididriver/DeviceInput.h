#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The vendor device API as the MIDI driver uses it: an endpoint opened with a
// receive callback, and the received bytes taken from the handle's buffer.
namespace kpm::mididriver
{
class DeviceHandle
{
public:
    // Closing stops the handle's receive thread and waits for it, so no
    // callback runs once the handle is gone.
    virtual ~DeviceHandle() = default;

    // Takes up to max received bytes; 0 when none wait, negative on error.
    virtual int receive(std::uint8_t* out, std::size_t max) = 0;
    virtual bool setEventMask(unsigned mask) = 0;
};

// Runs on the handle's receive thread after data arrived, once no System
// Exclusive message is half received; a negative answer reports a receive
// error.
using RecvCallback = int (*)(DeviceHandle& handle, void* user);

class DeviceApi
{
public:
    virtual ~DeviceApi() = default;
    // Opens exactly the given endpoint; null when it cannot be opened. The
    // callback may run before this returns.
    virtual std::unique_ptr<DeviceHandle> open(const std::string& endpoint, RecvCallback callback, void* user) = 0;
};
} // namespace kpm::mididriver
