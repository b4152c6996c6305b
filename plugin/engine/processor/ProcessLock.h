#pragma once

#include <juce_core/juce_core.h>

// The lock that keeps the plug-in's instances to one process. On Linux the
// inter-process lock is a file lock, which the first instance to close its
// handle would release for the whole process: the process holds it once, as
// long as any instance holds a reference.
class ProcessLock
{
public:
    static constexpr const char* name = "OVIX_PLUGINS";

    // False when another process holds the lock after waiting timeoutMs.
    static bool acquire(int timeoutMs);
    static void release();
    static int references();
};
