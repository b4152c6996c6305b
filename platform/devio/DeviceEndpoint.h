#pragma once

// The device's side of an endpoint socket: what an interface (or the
// simulator that plays one) runs to be found by openDeviceTransport. It
// publishes its socket in the endpoint folder, takes the hosts that connect,
// hands each System Exclusive message they send to its handler, answers the
// information questions and sends its own bytes to every host as receive
// replies. Single-threaded: everything happens inside serve().
#include "DevioTransport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kpm::devio
{
class DeviceEndpoint
{
public:
    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual void onMessage(const std::uint8_t* data, std::size_t length) = 0;
        virtual void onEventMask(std::uint32_t) {}
        virtual std::string infoText() { return {}; }
        virtual std::uint16_t infoNumber() { return 0; }
    };

    // Hosts served at once (the plug-in, the MIDI driver, the hot-plug probe).
    static constexpr std::size_t kMaxHosts = 8;

    DeviceEndpoint() = default;
    ~DeviceEndpoint();
    DeviceEndpoint(const DeviceEndpoint&) = delete;
    DeviceEndpoint& operator=(const DeviceEndpoint&) = delete;

    // Listens under a private name and renames the socket into place, so it is
    // never seen before it accepts. False when the folder or serial is unusable
    // or the name is taken by a live device.
    bool publish(const std::string& folder, const std::string& serial);
    // Removes the name first (watchers see the device leave), then ends every
    // host connection.
    void unpublish();
    const std::string& path() const { return path_; }

    // Serves hosts for up to timeoutMs (-1: no limit) or until wakeFd (if not
    // negative) is readable or hung up. 1: wakeFd is ready; 0: the time ran out;
    // -1: the endpoint is not published or polling failed.
    int serve(int wakeFd, int timeoutMs, Handler& handler);

    // Sends bytes to every host, at most 64 per receive reply.
    void report(const std::uint8_t* data, std::size_t length);
    std::size_t hostCount() const { return hosts_.size(); }

private:
    void accept();
    bool take(int fd, Handler& handler);

    std::string path_;
    int listenFd_ = -1;
    std::vector<int> hosts_;
};
} // namespace kpm::devio
