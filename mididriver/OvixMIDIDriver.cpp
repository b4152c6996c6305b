// OvixMIDIDriver: a per-user program started at login. It offers the
// interface's MIDI input as the ALSA sequencer client and port
// "Ovix Q7vK3.8v MIDI" while an interface is present, until SIGINT or SIGTERM.
#include "Driver.h"
#include "PidFile.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>

namespace
{
// The pid lets the driver uninstaller stop this program.
class PidFile
{
public:
    explicit PidFile(std::string path)
        : path_(std::move(path))
    {
        if (path_.empty())
            return;
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            path_.clear();
            return;
        }
        const auto text = std::to_string(getpid()) + "\n";
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        if (!written)
            remove();
    }
    ~PidFile() { remove(); }

private:
    void remove()
    {
        if (!path_.empty())
            unlink(path_.c_str());
        path_.clear();
    }
    std::string path_;
};
} // namespace

int main()
{
    using namespace kpm::mididriver;

    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
    {
        std::fprintf(stderr, "ALSA sequencer not available\n");
        return 1;
    }

    std::string error;
    auto api = makeDeviceApi(error);
    if (api == nullptr)
    {
        std::fprintf(stderr, "OvixMIDIDriver: %s\n", error.c_str());
        return 1;
    }

    AlsaSequencer sequencer;
    if (!sequencer.open(error))
    {
        std::fprintf(stderr, "ALSA sequencer not available\n");
        return 1;
    }

    // SIGINT and SIGTERM arrive as readable data, so Stop runs on this
    // thread after the loop, with every handle closed in order.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const int stopFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (stopFd < 0)
        return 1;

    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const PidFile pid(pidFilePath(runtime == nullptr ? std::string() : std::string(runtime)));
    const auto folder = endpointFolder();
    if (folder.empty())
    {
        std::fprintf(stderr, "OvixMIDIDriver: no safe endpoint folder\n");
        return 1;
    }
    const int status = runDriver(*api, sequencer, folder, stopFd);
    close(stopFd);
    return status;
}
