#pragma once

#include <juce_core/juce_core.h>

// The lock that keeps the plug-in's instances to one process per user: a
// file lock on "~/.OVIX_PLUGINS". It lives in the user's home, not in a
// shared temporary folder, where the first user's lock file would shut every
// other user out. A file lock is released for the whole process by the
// first close of the file, so the process holds it once, as long as any
// instance holds a reference.
class ProcessLock
{
public:
    static constexpr const char* name = "OVIX_PLUGINS";

    // False when another process holds the lock after waiting timeoutMs, or
    // when the lock file cannot be opened.
    static bool acquire(int timeoutMs);
    static void release();
    static int references();
    static juce::File lockFile();
};
