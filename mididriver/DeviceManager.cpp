#include "DeviceManager.h"

#include <algorithm>

namespace kpm::mididriver
{
namespace
{
// Large enough for any message but SysEx, which the encoder passes on in
// pieces of this size when longer.
constexpr std::size_t encoderBytes = 1024;
} // namespace

DeviceManager::DeviceManager(DeviceApi& api, Sequencer& sequencer)
    : api_(api)
    , sequencer_(sequencer)
{
}

DeviceManager::~DeviceManager()
{
    for (auto* instance : devices)
        destroy(instance);
    devices.clear();
    sequencer_.deletePort();
}

void DeviceManager::destroy(DeviceInstance* instance)
{
    // The handle goes first: its receive thread has ended when it is gone.
    instance->handle.reset();
    if (instance->encoder != nullptr)
        snd_midi_event_free(instance->encoder);
    delete instance;
}

void DeviceManager::ServicePublished(const std::string& service)
{
    const auto known = std::find_if(devices.begin(), devices.end(),
                                    [&service](const DeviceInstance* d) { return d->service == service; });
    if (known != devices.end())
        return; // already followed: a second handle would deliver its bytes twice

    auto* instance = new DeviceInstance;
    instance->service = service;
    instance->owner = this;
    if (snd_midi_event_new(encoderBytes, &instance->encoder) < 0)
    {
        instance->encoder = nullptr;
        destroy(instance);
        return;
    }

    // The published endpoint itself, not whichever the API finds first. The
    // callback may come before open returns: it needs only the encoder.
    instance->handle = api_.open(service, recv_callback, instance);
    if (instance->handle == nullptr)
    {
        destroy(instance);
        return;
    }
    instance->handle->setEventMask(eventMask);

    if (devices.empty())
        devices.reserve(4);
    devices.push_back(instance);
    sequencer_.createPort();
}

void DeviceManager::ServiceTerminated(const std::string& service)
{
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&service](const DeviceInstance* d) { return d->service == service; });
    if (found == devices.end())
        return;
    auto* instance = *found;
    devices.erase(found);
    destroy(instance);
    if (devices.empty())
        sequencer_.deletePort();
}

int DeviceManager::recv_callback(DeviceHandle& handle, void* user)
{
    auto& instance = *static_cast<DeviceInstance*>(user);
    // Everything waiting goes now, in packets: a tail left behind would wait
    // for input that may never come.
    std::uint8_t packet[packetBytes];
    for (;;)
    {
        const int taken = handle.receive(packet, sizeof packet);
        if (taken < 0)
            return taken;
        if (taken == 0)
            return 0;
        instance.owner->deliver(instance, packet, static_cast<std::size_t>(taken));
    }
}

void DeviceManager::deliver(DeviceInstance& instance, const std::uint8_t* bytes, std::size_t count)
{
    const std::lock_guard<std::mutex> lock(sendLock_);
    while (count > 0)
    {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        const long used = snd_midi_event_encode(instance.encoder, bytes, static_cast<long>(count), &event);
        if (used <= 0)
            break;
        bytes += used;
        count -= static_cast<std::size_t>(used);
        if (event.type != SND_SEQ_EVENT_NONE)
            sequencer_.send(event);
    }
}
} // namespace kpm::mididriver
