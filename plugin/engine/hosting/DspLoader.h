#pragma once

#include "ModuleLoaderCore.h"

#include <juce_core/juce_core.h>

#include <atomic>

// The process-wide module loader: on its own low-priority thread it loads
// every bundle of the install folder's resources once, so a patch change on
// the audio path finds its bundles loaded; requests by type name load what
// the scan has not reached yet.
class DspLoader : private juce::Thread
{
public:
    static DspLoader* getInstance();
    static void deleteInstance();

    ~DspLoader() override;

    // A new module instance of the type, or null (see ModuleLoaderCore).
    K_TypeBase* create(const juce::String& typeName);

    // Loads one bundle of the resources folder and warms it up (see
    // ModuleLoaderCore::initOne).
    FxInstance* _initOne(const juce::String& typeName) { return core.initOne(typeName.toStdString()); }

    ModuleLoaderCore& getCore() { return core; }
    using juce::Thread::getThreadName;
    // True once the scan thread has begun.
    bool hasStarted() const { return started.load(); }
    // Waits until the scan has ended (tests).
    bool waitForScan(int timeoutMs) { return waitForThreadToExit(timeoutMs); }

    static constexpr int exitWaitMs = 2000;

private:
    template <class> friend class KSingletonHolder;
    DspLoader();

    void run() override;

    ModuleLoaderCore core;
    std::atomic<bool> started{false};

    JUCE_DECLARE_NON_COPYABLE(DspLoader)
};
