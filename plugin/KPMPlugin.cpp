// The VST 2.4 plug-in's factory: JUCE's VST wrapper calls it for each new
// instance. A refused instance ("Multiple Instance not allowed.") throws; the
// wrapper's entry point catches it and answers the host with no effect.
#include "GuiMain.h"
#include "KException.h"
#include "KPMUtilities.h"
#include "OpenInstances.h"
#include "controller/InstController.h"
#include "processor/DspMain.h"

#include <mutex>

namespace
{
void showReport(const juce::String& text) { KPMUtilities::KMessageBox(text); }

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
    // Every instance of the plug-in is driven by the full controller and
    // shows the editor; reports and notices go to the editor's message box,
    // which posts itself to the message thread when asked from another.
    static const bool installed = []
    {
        InstancePartsFactory factory;
        factory.makeController = [](DspMain& dsp) { return std::make_unique<InstController>(dsp); };
        factory.makeEditor = [](DspMain& dsp) -> juce::AudioProcessorEditor*
        { return new GuiMain(dsp, dynamic_cast<InstController*>(dsp.getController()), dsp.isInsideOwnHost()); };
        InstancePartsFactory::install(factory);
        KException::setDialogFunction(&showReport);
        DspMain::setMessagePresenter([](const juce::String& text) { KPMUtilities::KMessageBox(text); });
        return true;
    }();
    (void)installed;
    return new PluginProcessor();
}
