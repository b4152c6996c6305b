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
    started = true;
    core.scan([this] { return threadShouldExit(); });
}
