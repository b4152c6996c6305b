/*
 * Joins the watcher to the manager in one poll loop, so endpoints are published and terminated on
 * the calling thread only.
 */
#include "Driver.h"

#include "DeviceManager.h"
#include "EndpointWatcher.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>

namespace kpm::mididriver
{
int runDriver(DeviceApi& api, Sequencer& sequencer, const std::string& folder, int stopFd)
{
    // Declared before the watcher, whose callbacks refer to it, so it is destroyed after the
    // watcher.
    DeviceManager manager(api, sequencer);
    EndpointWatcher watcher(
        folder, [&manager](const std::string& endpoint) { manager.ServicePublished(endpoint); },
        [&manager](const std::string& endpoint) { manager.ServiceTerminated(endpoint); });

    std::string error;
    if (!watcher.start(error))
    {
        std::fprintf(stderr, "OvixMIDIDriver: cannot watch the endpoints: %s\n", error.c_str());
        return 1;
    }
    // Endpoints that appear during the scan are reported by the watch too;
    // the manager follows each endpoint once.
    watcher.scan();

    pollfd fds[2] = {{watcher.fd(), POLLIN, 0}, {stopFd, POLLIN, 0}};
    for (;;)
    {
        if (poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return 1;
        }
        // Stop is looked at first, so a stop wins over endpoint changes waiting in the same round.
        // A closed write end counts as a stop too.
        if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            return 0;
        if ((fds[0].revents & POLLIN) != 0)
            watcher.dispatch();
    }
}
} // namespace kpm::mididriver
