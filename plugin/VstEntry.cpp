// JUCE's VST 2.4 wrapper, compiled in this file so that the library's own
// unload can reach the effects a host left open.
//
// Some hosts unload the plug-in without closing its instances (plug-in
// scanners that only read the identity do this). The instances' threads —
// JUCE's message and timer threads, the module scan, the device watchers,
// the pipe — would then run on in unmapped code. Before the library goes,
// every effect still open is closed the way a host closes it, with the
// unloading thread as the message thread, so nothing waits for a message
// thread that may no longer run.
#include <juce_audio_plugin_client_VST2.cpp>

#include "OpenInstances.h"

#include <cstdlib>

namespace
{
// At process exit the library's static objects are destroyed before its
// destructor functions run, so closing effects then would use dead objects;
// and the process ends its threads itself. The exit handler tells the two
// apart: on unload it runs only after the destructor function below.
bool processExiting = false;

void noteProcessExit() { processExiting = true; }

__attribute__((constructor)) void watchProcessExit() { std::atexit(noteProcessExit); }

__attribute__((destructor)) void closeEffectsLeftOpen()
{
    if (processExiting)
        return;
    auto open = OpenInstances::list();
    if (open.empty())
        return;

    // JUCE stays initialised until the message thread has been stopped for
    // good: shutting it down earlier would let the restarted thread build its
    // window system again, under the loader lock this thread holds.
    const ScopedJuceInitialiser_GUI keepJuce;
    {
        // Stops JUCE's plug-in message thread and makes this one the message
        // thread, as for a host that drives the event loop itself.
        const SharedResourcePointer<HostDrivenEventLoop> hostDriven;
        for (auto* processor : open)
            if (auto* wrapper = dynamic_cast<JuceVSTWrapper*>(processor->getPlayHead()))
            {
                auto* effect = wrapper->getAEffect();
                effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
            }
    }
}
} // namespace
