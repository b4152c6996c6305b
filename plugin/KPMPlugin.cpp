// The VST 2.4 plug-in's factory: JUCE's VST wrapper calls it for each new
// instance. A refused instance ("Multiple Instance not allowed.") throws; the
// wrapper's entry point catches it and answers the host with no effect.
#include "OpenInstances.h"
#include "controller/InstController.h"
#include "processor/DspMain.h"

#include <mutex>

namespace
{
std::mutex openLock;
class PluginProcessor;
PluginProcessor* firstOpen = nullptr;

// Every processor the wrapper owns is listed from its construction to its
// destruction.
class PluginProcessor final : public DspMain
{
public:
    PluginProcessor()
    {
        const std::lock_guard<std::mutex> guard(openLock);
        next = firstOpen;
        if (next != nullptr)
            next->previous = this;
        firstOpen = this;
    }

    ~PluginProcessor() override
    {
        const std::lock_guard<std::mutex> guard(openLock);
        if (previous != nullptr)
            previous->next = next;
        else
            firstOpen = next;
        if (next != nullptr)
            next->previous = previous;
    }

    PluginProcessor* next = nullptr;
    PluginProcessor* previous = nullptr;
};
} // namespace

std::vector<juce::AudioProcessor*> OpenInstances::list()
{
    const std::lock_guard<std::mutex> guard(openLock);
    std::vector<juce::AudioProcessor*> open;
    for (auto* processor = firstOpen; processor != nullptr; processor = processor->next)
        open.push_back(processor);
    return open;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Every instance of the plug-in is driven by the full controller.
    static const bool installed = []
    {
        InstancePartsFactory factory;
        factory.makeController = [](DspMain& dsp) { return std::make_unique<InstController>(dsp); };
        InstancePartsFactory::install(factory);
        return true;
    }();
    (void)installed;
    return new PluginProcessor();
}
