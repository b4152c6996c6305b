#include "ProcessLock.h"

#include <memory>

namespace
{
juce::CriticalSection& guard()
{
    static juce::CriticalSection section;
    return section;
}
std::unique_ptr<juce::InterProcessLock>& held()
{
    static std::unique_ptr<juce::InterProcessLock> lock;
    return lock;
}
int count = 0;
} // namespace

bool ProcessLock::acquire(int timeoutMs)
{
    const juce::ScopedLock sl(guard());
    if (count == 0)
    {
        auto lock = std::make_unique<juce::InterProcessLock>(name);
        if (!lock->enter(timeoutMs))
            return false;
        held() = std::move(lock);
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
        held()->exit();
        held().reset();
    }
}

int ProcessLock::references()
{
    const juce::ScopedLock sl(guard());
    return count;
}
