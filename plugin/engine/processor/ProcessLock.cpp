#include "ProcessLock.h"

#include "controller/HostPipe.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
juce::CriticalSection& guard()
{
    static juce::CriticalSection section;
    return section;
}
int descriptor = -1;
int count = 0;

enum class LockResult
{
    locked,
    heldElsewhere,
    unsupported // a file system without locks: nobody can be seen holding it
};

LockResult tryLock(int fd)
{
    struct flock request = {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &request) == 0)
        return LockResult::locked;
    return errno == EACCES || errno == EAGAIN ? LockResult::heldElsewhere : LockResult::unsupported;
}

int openLockFile(const juce::String& path) { return open(path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); }

// The home's lock file, else the one in the private runtime folder; -1 when
// neither can be made. Which one is used is logged unless it is the first.
int openEitherLockFile()
{
    const auto home = ProcessLock::lockFile().getFullPathName();
    int fd = openLockFile(home);
    if (fd >= 0)
        return fd;
    const juce::String homeProblem = home + " cannot be made (" + juce::String(std::strerror(errno)) + ")";

    juce::String folderProblem;
    const auto folder = HostPipe::privateFolder(true, &folderProblem);
    if (folder.isNotEmpty())
    {
        const auto fallback = folder + "/" + ProcessLock::name;
        fd = openLockFile(fallback);
        if (fd >= 0)
        {
            juce::Logger::writeToLog("Instance lock: " + homeProblem + "; using " + fallback);
            return fd;
        }
        folderProblem = fallback + " cannot be made (" + juce::String(std::strerror(errno)) + ")";
    }
    juce::Logger::writeToLog("Instance lock: " + homeProblem + "; " + folderProblem +
                             "; instances in other processes are not kept out");
    return -1;
}
} // namespace

juce::File ProcessLock::lockFile()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(juce::String(".") + name);
}

bool ProcessLock::acquire(int timeoutMs)
{
    const juce::ScopedLock sl(guard());
    if (count == 0)
    {
        // Without any lock file no other process can be seen holding the
        // lock, and being unable to tell is no reason to refuse.
        const int fd = openEitherLockFile();
        if (fd < 0)
        {
            ++count;
            return true;
        }
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax(0, timeoutMs);
        auto result = tryLock(fd);
        while (result == LockResult::heldElsewhere && juce::Time::getMillisecondCounter() < deadline)
        {
            juce::Thread::sleep(1);
            result = tryLock(fd);
        }
        if (result == LockResult::heldElsewhere)
        {
            close(fd);
            return false;
        }
        if (result == LockResult::unsupported)
        {
            juce::Logger::writeToLog("Instance lock: the lock file cannot be locked (" +
                                     juce::String(std::strerror(errno)) +
                                     "); instances in other processes are not kept out");
            close(fd);
        }
        else
            descriptor = fd;
    }
    ++count;
    return true;
}

void ProcessLock::release()
{
    const juce::ScopedLock sl(guard());
    if (count == 0)
        return;
    if (--count == 0)
    {
        if (descriptor >= 0)
            close(descriptor); // releases the lock
        descriptor = -1;
    }
}

int ProcessLock::references()
{
    const juce::ScopedLock sl(guard());
    return count;
}
