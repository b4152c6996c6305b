// KPMHost: the application object. One instance per user: the lock lives in
// the user's private runtime folder, so users never block each other.
#include "FilterGraph.h"
#include "HostPipe.h"
#include "KPMUtils.h"
#include "MainHostWindow.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
volatile std::sig_atomic_t quitSignalled = 0;
void onQuitSignal(int) { quitSignalled = 1; }

// Held for the process's life; -1 when it cannot be taken, with the reason
// in problem.
int takeInstanceLock(juce::String& problem)
{
    const auto folder = HostPipe::privateFolder(true, &problem);
    if (folder.isEmpty())
    {
        problem = "the private folder " + problem;
        return -1;
    }
    const auto path = folder + "/KPMHost.lock";
    const int fd = ::open(path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        problem = "the lock file " + path + " cannot be opened (" + juce::String(std::strerror(errno)) + ")";
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        problem = "another KPMHost runs for this user";
        return -1;
    }
    return fd;
}
} // namespace

class PluginHostApp : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "KPM Plug-in Host"; }
    const juce::String getApplicationVersion() override { return "0.9"; }
    // The framework's own lock is one file for all users; ours is per user.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        juce::String problem;
        lockFile = takeInstanceLock(problem);
        if (lockFile < 0)
        {
            std::fputs(("KPMHost: " + problem + "\n").toRawUTF8(), stderr);
            setApplicationReturnValue(1);
            quit();
            return;
        }
        // SIGINT and SIGTERM quit as the Quit command does: the state is saved.
        struct sigaction action
        {
        };
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        startTimer(50);

        commandManager = new juce::ApplicationCommandManager();
        PluginFormats::getInstance();
        window = std::make_unique<MainHostWindow>();
        commandManager->registerAllCommandsForTarget(this);
        commandManager->registerAllCommandsForTarget(window.get());
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->tryToQuitApplication();
        else
            quit();
    }

    void shutdown() override
    {
        stopTimer();
        window.reset();
        KPMUtils::closeApplicationProperties();
        delete commandManager;
        commandManager = nullptr;
        if (lockFile >= 0)
            ::close(lockFile);
    }

    void anotherInstanceStarted(const juce::String&) override {}

private:
    std::unique_ptr<MainHostWindow> window;
    int lockFile = -1;

    void timerCallback() override
    {
        if (quitSignalled != 0)
        {
            quitSignalled = 0;
            systemRequestedQuit();
        }
    }
};

START_JUCE_APPLICATION(PluginHostApp)
