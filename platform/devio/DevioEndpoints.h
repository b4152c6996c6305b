#pragma once

// Where device endpoints appear, and how a watcher sees them come and go.
//
// The endpoint folder is private to the user: $KPM_DEVICE_DIR when set, else
// $XDG_RUNTIME_DIR/kpm-devices, else /tmp/kpm-devices-<uid>. It is created
// with mode 0700 when missing and refused unless it is a real folder owned by
// the user that no one else can enter. A device is a SOCK_SEQPACKET socket in
// it named "usb-<vendor>-<product>-<serial>.sock" (IDs as four lower-case hex
// digits, serial of letters, digits, '.', '_' or '-'). A device publishes its
// socket under another name first and renames it into place once it listens,
// so a watcher never sees an endpoint that refuses connections.
#include <string>
#include <vector>

namespace kpm::devio
{
inline constexpr const char* kEndpointFolderEnv = "KPM_DEVICE_DIR";

// The folder, created if needed; empty when no safe folder can be had.
std::string endpointFolder();

// The endpoint name of our interface with this serial; empty for a serial that
// is empty, longer than 32 characters or holds other characters.
std::string endpointName(const std::string& serial);
bool isDeviceEndpointName(const std::string& name);

// Full paths of the endpoints in the folder that accept a connection, sorted
// by name.
std::vector<std::string> presentEndpoints(const std::string& folder);

// Watches one endpoint folder: with inotify, or by counting the endpoints
// every half second when no inotify instance can be had. Not copyable; one
// waiter at a time.
class EndpointWatcher
{
public:
    // useInotify false counts from the start (how the fallback is tested).
    explicit EndpointWatcher(std::string folder, bool useInotify = true);
    ~EndpointWatcher();
    EndpointWatcher(const EndpointWatcher&) = delete;
    EndpointWatcher& operator=(const EndpointWatcher&) = delete;

    const std::string& folder() const { return folder_; }
    int presentCount() const;

    // Blocks until an endpoint appeared or left (true) or stop() was called
    // (false).
    bool waitForChange();
    // Any thread; makes waitForChange return false from now on.
    void stop();

private:
    bool watch();

    std::string folder_;
    int inotifyFd_ = -1;
    int wakeFd_ = -1;
    int watchId_ = -1;
    int polledCount_ = 0; // without inotify: the count last reported
};
} // namespace kpm::devio
