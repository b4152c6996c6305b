/*
 * Turns inotify events on one folder into published and terminated reports, made on the thread
 * that calls scan() or dispatch(). start() comes before scan(), so an endpoint appearing between
 * the two is not missed, though it may be reported twice.
 */
#include "EndpointWatcher.h"

#include "Driver.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace kpm::mididriver
{
namespace
{
bool isEndpoint(const char* name) { return isEndpointName(name); }

constexpr auto publishDelay = std::chrono::milliseconds(100);
} // namespace

EndpointWatcher::EndpointWatcher(std::string folder, Report published, Report terminated)
    : folder_(std::move(folder))
    , published_(std::move(published))
    , terminated_(std::move(terminated))
{
}

EndpointWatcher::~EndpointWatcher()
{
    if (fd_ >= 0)
        close(fd_);
}

bool EndpointWatcher::start(std::string& error)
{
    // Non-blocking, because dispatch() reads until nothing is left and would otherwise hang on its
    // last read.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // When only the watch fails, fd_ stays open and the destructor closes it.
    if (fd_ < 0 ||
        inotify_add_watch(fd_, folder_.c_str(), IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR) < 0)
    {
        error = folder_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void EndpointWatcher::scan()
{
    std::this_thread::sleep_for(publishDelay);
    DIR* dir = opendir(folder_.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir))
        if (isEndpoint(entry->d_name))
            published_(folder_ + "/" + entry->d_name);
    closedir(dir);
}

void EndpointWatcher::dispatch()
{
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        const auto got = read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // len counts the name's zero padding: with a 16-byte header and "ep0" padded to 16,
            // the next event starts 32 bytes on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Events about the folder itself carry no name.
            if (event->len == 0 || !isEndpoint(event->name))
                continue;
            const auto endpoint = folder_ + "/" + event->name;
            if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0)
                published_(endpoint);
            else if ((event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0)
                terminated_(endpoint);
        }
    }
}
} // namespace kpm::mididriver
