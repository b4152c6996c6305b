// The VST 2.4 plug-in's factory: JUCE's VST wrapper calls it for each new
// instance. A refused instance ("Multiple Instance not allowed.") throws; the
// wrapper's entry point catches it and answers the host with no effect.
#include "controller/InstController.h"
#include "processor/DspMain.h"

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
    return new DspMain();
}
