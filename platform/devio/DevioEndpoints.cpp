#include "DevioEndpoints.h"

#include "DeviceIds.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kpm::devio
{
namespace
{
bool isPrivateFolder(const std::string& path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::string ensurePrivateFolder(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return {};
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(path) ? path : std::string();
}

std::string endpointPrefix()
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "usb-%04x-%04x-", kUsbVendorId, kUsbProductId);
    return prefix;
}

bool isSerial(const std::string& serial)
{
    if (serial.empty() || serial.size() > 32)
        return false;
    return std::all_of(serial.begin(), serial.end(),
                       [](char c)
                       {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '.' || c == '_' || c == '-';
                       });
}

bool acceptsConnection(const std::string& path)
{
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return false;
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}
} // namespace

std::string endpointFolder()
{
    if (const char* chosen = std::getenv(kEndpointFolderEnv); chosen != nullptr && *chosen != 0)
        return ensurePrivateFolder(chosen);
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/')
    {
        if (auto folder = ensurePrivateFolder(std::string(runtime) + "/kpm-devices"); !folder.empty())
            return folder;
    }
    return ensurePrivateFolder("/tmp/kpm-devices-" + std::to_string(::geteuid()));
}

std::string endpointName(const std::string& serial)
{
    return isSerial(serial) ? endpointPrefix() + serial + ".sock" : std::string();
}

bool isDeviceEndpointName(const std::string& name)
{
    static const std::string prefix = endpointPrefix();
    static const std::string suffix = ".sock";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return isSerial(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
}

std::vector<std::string> presentEndpoints(const std::string& folder)
{
    std::vector<std::string> found;
    if (folder.empty())
        return found;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return found;
    while (const dirent* entry = ::readdir(dir))
    {
        if (isDeviceEndpointName(entry->d_name))
            found.push_back(folder + "/" + entry->d_name);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    found.erase(std::remove_if(found.begin(), found.end(), [](const std::string& p) { return !acceptsConnection(p); }),
                found.end());
    return found;
}

EndpointWatcher::EndpointWatcher(std::string folder, bool useInotify)
    : folder_(std::move(folder))
{
    inotifyFd_ = useInotify ? ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotifyFd_ < 0)
        polledCount_ = presentCount();
    watch();
}

EndpointWatcher::~EndpointWatcher()
{
    if (inotifyFd_ >= 0)
        ::close(inotifyFd_);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

bool EndpointWatcher::watch()
{
    if (inotifyFd_ < 0 || folder_.empty())
        return false;
    // The folder may have been removed; it is ours, so it is made again.
    ensurePrivateFolder(folder_);
    watchId_ = ::inotify_add_watch(inotifyFd_, folder_.c_str(),
                                   IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                       IN_ONLYDIR);
    return watchId_ >= 0;
}

int EndpointWatcher::presentCount() const { return static_cast<int>(presentEndpoints(folder_).size()); }

bool EndpointWatcher::waitForChange()
{
    if (wakeFd_ < 0)
        return false;
    for (;;)
    {
        // Without a watch (no inotify, or the folder went away) the folder is
        // looked at again every half second.
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {inotifyFd_, POLLIN, 0}};
        int count = inotifyFd_ >= 0 ? 2 : 1;
        int ready = ::poll(fds, count, watchId_ >= 0 ? -1 : 500);
        if (ready < 0 && errno != EINTR)
            return false;
        if (fds[0].revents != 0)
            return false;
        if (inotifyFd_ < 0)
        {
            // No inotify instance left for this user: the folder is counted
            // instead, and a different count is a change.
            int now = presentCount();
            if (now != polledCount_)
            {
                polledCount_ = now;
                return true;
            }
            continue;
        }
        if (watchId_ < 0)
        {
            if (watch())
                return true; // whatever was there before is unknown: report a change
            continue;
        }
        if (count < 2 || (fds[1].revents & POLLIN) == 0)
            continue;

        alignas(inotify_event) char buffer[4096];
        bool changed = false;
        for (;;)
        {
            ssize_t got = ::read(inotifyFd_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0)
                {
                    if ((event->mask & IN_IGNORED) == 0 && watchId_ >= 0)
                        ::inotify_rm_watch(inotifyFd_, watchId_);
                    watchId_ = -1;
                    changed = true;
                }
                else if (event->len > 0 && isDeviceEndpointName(event->name))
                {
                    changed = true;
                }
            }
        }
        if (changed)
            return true;
    }
}

void EndpointWatcher::stop()
{
    if (wakeFd_ >= 0)
    {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(wakeFd_, &one, sizeof one);
    }
}
} // namespace kpm::devio
