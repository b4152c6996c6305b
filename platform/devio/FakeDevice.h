#pragma once

// An in-process device for tests: replies and device bytes are scripted,
// sends and event masks are recorded, and "connection gone" or transient
// failures can be injected. install() makes openDeviceTransport hand out
// transports to this device until the object is destroyed.
#include "DevioTransport.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kpm::devio
{
class FakeDevice
{
public:
    using Bytes = std::vector<std::uint8_t>;
    // Given one sent message, returns the chunks the device answers with; each
    // chunk becomes one receive reply.
    using Responder = std::function<std::vector<Bytes>(const Bytes&)>;

    FakeDevice();
    ~FakeDevice();

    void install();
    // While absent, opening a device fails as with nothing attached.
    void setPresent(bool present);

    // One receive reply carrying these bytes (at most 64 are taken per reply;
    // longer input becomes several replies).
    void inject(const Bytes& bytes);
    // One receive reply exactly as given, length field included.
    void injectBlock(const RequestBlock& block);
    // The next n receives fail without ending the connection.
    void failReceives(int n);
    // Every open transport reports the connection gone from now on.
    void disconnect();

    void setResponder(Responder responder);
    void setInfoText(const std::string& text);
    void setInfoNumber(std::uint16_t value);

    std::vector<Bytes> sent() const;
    void clearSent();
    std::vector<std::uint32_t> eventMasks() const;
    int receiveCalls() const;
    int openTransports() const;
    int pendingReplies() const;

    // Waits up to five seconds for the condition, looked at every few
    // milliseconds and whenever the device is used; true when it held.
    bool waitFor(const std::function<bool()>& condition) const;

private:
    class Link;
    struct State;
    std::shared_ptr<State> state_;
};
} // namespace kpm::devio
