#pragma once

#include <juce_core/juce_core.h>

// The lock that keeps the plug-in's instances to one process per user: a
// file lock on "~/.OVIX_PLUGINS". It lives in the user's home, not in a
// shared temporary folder, where the first user's lock file would shut every
// other user out. A file lock is released for the whole process by the
// first close of the file, so the process holds it once, as long as any
// instance holds a reference. Where the home has no room for the file (no
// home, or one the process may not write, as in some sandboxes and service
// hosts) it lives in the user's private runtime folder instead.
class ProcessLock
{
public:
    static constexpr const char* name = "OVIX_PLUGINS";

    // False only when another process holds the lock after waiting
    // timeoutMs; when no lock file can be made at all the instance is let
    // through (and that is logged).
    static bool acquire(int timeoutMs);
    static void release();
    static int references();
    static juce::File lockFile();
};
