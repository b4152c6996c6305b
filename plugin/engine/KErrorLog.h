#pragma once

#include <juce_core/juce_core.h>

// The process log "ErrLog.log" in the user settings folder. The process-wide
// start-up opens it and installs it as JUCE's current logger; everything
// written with juce::Logger::writeToLog lands there until it is closed.
class KErrorLog
{
public:
    static void open();
    static void close();

    static juce::File getLogFile();

    // One line into the log: through the open log, or, in a process that has
    // none open (one refused before its services started), appended to the
    // file as a log of its own.
    static void write(const juce::String& message);

    static constexpr juce::int64 maxInitialSize = 131072;

private:
    static juce::CriticalSection _lock;
    static juce::FileLogger* _logger;
};
