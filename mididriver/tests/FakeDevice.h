#pragma once

#include "DeviceInput.h"
#include "Sequencer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace kpm::mididriver::test
{
// Endpoints that receive bytes as an interface would: each handle has its
// own receive thread that calls back once per arrival.
class FakeDeviceApi final : public DeviceApi
{
public:
    ~FakeDeviceApi() override;

    std::unique_ptr<DeviceHandle> open(const std::string& endpoint, RecvCallback callback, void* user) override;

    void plug(const std::string& endpoint);
    void refuse(const std::string& endpoint);
    // Appends to every open handle of the endpoint and wakes its thread.
    void arrive(const std::string& endpoint, const std::vector<std::uint8_t>& bytes);
    // Waits until every handle of the endpoint has consumed its arrivals.
    void settle(const std::string& endpoint);

    int openHandles() const;
    int opensOf(const std::string& endpoint) const;
    unsigned lastEventMask() const;
    // The sizes receive() answered within the last callback of the endpoint.
    std::vector<int> lastCallbackReads(const std::string& endpoint) const;

    struct Handle;

private:
    friend struct Handle;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::set<std::string> present_, refused_;
    std::map<std::string, int> opens_;
    std::vector<Handle*> handles_;
    unsigned mask_ = 0;
};

struct Event
{
    int type;
    int channel, note, velocity;
    std::vector<std::uint8_t> sysex;
    bool operator==(const Event& o) const
    {
        return type == o.type && channel == o.channel && note == o.note && velocity == o.velocity && sysex == o.sysex;
    }
};

// Records what the driver sends and whether its port exists.
class RecordingSequencer final : public Sequencer
{
public:
    bool createPort() override;
    void deletePort() override;
    void send(snd_seq_event_t& event) override;

    bool hasPort() const;
    int portsCreated() const;
    std::vector<Event> events() const;
    // Concurrent sends would overlap here: the driver must serialise them.
    bool overlapped() const { return overlapped_; }

private:
    mutable std::mutex lock_;
    bool port_ = false;
    int created_ = 0;
    std::vector<Event> events_;
    std::atomic<int> inside_{0};
    std::atomic<bool> overlapped_{false};
};
} // namespace kpm::mididriver::test
