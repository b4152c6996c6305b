#include "DspLoader.h"

#include "AppInfo.h"
#include "HostCallback.h"
#include "KSingleton.h"

#include <juce_events/juce_events.h>

DspLoader* DspLoader::getInstance() { return KSingletonHolder<DspLoader>::get(); }

void DspLoader::deleteInstance() { KSingletonHolder<DspLoader>::destroy(); }

DspLoader::DspLoader()
    : juce::Thread("Dsp Module Loading Thread")
    , core(AppInfo::getResourcePath().toStdString())
{
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        HostState::setApplicationName(application->getApplicationName().toRawUTF8());
    startThread(juce::Thread::Priority::background);
}

DspLoader::~DspLoader() { stopThread(exitWaitMs); }

K_TypeBase* DspLoader::create(const juce::String& typeName) { return core.create(typeName.toStdString()); }

void DspLoader::run()
{
    // Linux keeps 15 characters of a thread's name, and JUCE sets none when
    // the name is longer: the short form shows in debuggers and /proc.
    setCurrentThreadName(getThreadName().substring(0, 15));
    started = true;
    core.scan([this] { return threadShouldExit(); });
}
