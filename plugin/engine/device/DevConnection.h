#pragma once

// The hot-plug watcher: sees the audio interfaces arrive and leave and tells
// its listener. On this system an attached interface is an endpoint in the
// device endpoint folder; the watcher counts the endpoints that accept a
// connection.
#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace kpm::devio
{
class EndpointWatcher;
}

class DevConnectionListener
{
public:
    virtual ~DevConnectionListener() = default;
    // On the watcher's thread, after isConnected() has been brought up to date.
    virtual void devChanged() = 0;
};

class DevConnection : public juce::Thread
{
public:
    // Starts watching at once.
    explicit DevConnection(DevConnectionListener* listener);
    ~DevConnection() override;

    // True while at least one interface is attached. Any thread.
    bool isConnected() const { return present_.load() > 0; }
    void detected();

    void run() override;

private:
    DevConnectionListener* const listener_;
    std::unique_ptr<kpm::devio::EndpointWatcher> watcher_;
    std::atomic<int> present_{0};
};
