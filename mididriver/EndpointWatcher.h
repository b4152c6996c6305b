#pragma once

#include <functional>
#include <string>

// Watches the device layer's endpoint folder, where each present interface
// has one endpoint: one that appears (a device renames its socket into
// place once it listens) is a published service, one that goes a terminated
// service. Other names in the folder are not endpoints.
namespace kpm::mididriver
{
class EndpointWatcher
{
public:
    using Report = std::function<void(const std::string& endpoint)>;

    EndpointWatcher(std::string folder, Report published, Report terminated);
    ~EndpointWatcher();
    EndpointWatcher(const EndpointWatcher&) = delete;
    EndpointWatcher& operator=(const EndpointWatcher&) = delete;

    // False when the folder cannot be watched.
    bool start(std::string& error);
    // Reports the endpoints present now as published, after the short wait
    // that lets an interface that is just appearing finish.
    void scan();
    // The descriptor to wait on; dispatch() reports what it has.
    int fd() const { return fd_; }
    void dispatch();

private:
    std::string folder_;
    Report published_, terminated_;
    int fd_ = -1;
};
} // namespace kpm::mididriver
