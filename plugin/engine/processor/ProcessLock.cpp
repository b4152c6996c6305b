#include "ProcessLock.h"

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

bool tryLock(int fd)
{
    struct flock request = {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    return fcntl(fd, F_SETLK, &request) == 0;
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
        const int fd = open(lockFile().getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax(0, timeoutMs);
        bool locked = tryLock(fd);
        while (!locked && juce::Time::getMillisecondCounter() < deadline)
        {
            juce::Thread::sleep(1);
            locked = tryLock(fd);
        }
        if (!locked)
        {
            close(fd);
            return false;
        }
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
        close(descriptor); // releases the lock
        descriptor = -1;
    }
}

int ProcessLock::references()
{
    const juce::ScopedLock sl(guard());
    return count;
}
