#pragma once

#include "DeviceInput.h"
#include "Sequencer.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kpm::mididriver
{
// One per interface that is present: its endpoint (the key for its end), its
// device handle and its own MIDI byte encoder, so a message split over two
// reads is joined.
struct DeviceInstance
{
    std::string service;
    std::unique_ptr<DeviceHandle> handle;
    snd_midi_event_t* encoder = nullptr;
    class DeviceManager* owner = nullptr;
};

// Follows the interfaces as their endpoints are published and terminated:
// the sequencer port exists while at least one is present. Published and
// terminated are called from one thread; recv_callback runs on each
// handle's own receive thread.
class DeviceManager
{
public:
    // The event mask a handle is opened with: MIDI input.
    static constexpr unsigned eventMask = 1;
    // Bytes taken from a handle's buffer at a time.
    static constexpr std::size_t packetBytes = 64;

    DeviceManager(DeviceApi& api, Sequencer& sequencer);
    // Closes every handle (each waits for its receive thread), then removes
    // the port.
    ~DeviceManager();

    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    void ServicePublished(const std::string& service);
    void ServiceTerminated(const std::string& service);

    std::size_t deviceCount() const { return devices.size(); }

    static int recv_callback(DeviceHandle& handle, void* user);

private:
    void deliver(DeviceInstance& instance, const std::uint8_t* bytes, std::size_t count);
    static void destroy(DeviceInstance* instance);

    DeviceApi& api_;
    Sequencer& sequencer_;
    // The receive threads share the one sequencer client: encode and send
    // under this lock.
    std::mutex sendLock_;
    std::vector<DeviceInstance*> devices;
};
} // namespace kpm::mididriver
