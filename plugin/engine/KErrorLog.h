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

    static constexpr juce::int64 maxInitialSize = 131072;

private:
    static juce::CriticalSection _lock;
    static juce::FileLogger* _logger;
};
