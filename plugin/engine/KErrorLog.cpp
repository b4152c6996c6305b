#include "KErrorLog.h"

#include "AppInfo.h"

juce::CriticalSection KErrorLog::_lock;
juce::FileLogger* KErrorLog::_logger = nullptr;

juce::File KErrorLog::getLogFile()
{
    return juce::File(AppInfo::getSettingPath(true) + juce::File::getSeparatorString() + "ErrLog.log");
}

void KErrorLog::open()
{
    const juce::ScopedLock sl(_lock);

    if (_logger != nullptr)
        return;

    // JUCE does not own the logger: close() uninstalls and deletes it.
    _logger = new juce::FileLogger(getLogFile(), "KPM Plug-in log start:", maxInitialSize);
    juce::Logger::setCurrentLogger(_logger);
}

void KErrorLog::write(const juce::String& message)
{
    const juce::ScopedLock sl(_lock);

    if (_logger != nullptr)
    {
        _logger->logMessage(message);
        return;
    }
    juce::FileLogger once(getLogFile(), "KPM Plug-in log start:", maxInitialSize);
    once.logMessage(message);
}

void KErrorLog::close()
{
    const juce::ScopedLock sl(_lock);

    if (_logger == nullptr)
        return;

    if (juce::Logger::getCurrentLogger() == _logger)
        juce::Logger::setCurrentLogger(nullptr);

    delete _logger;
    _logger = nullptr;
}
