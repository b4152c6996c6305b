// The VST 2.4 plug-in's factory: JUCE's VST wrapper calls it for each new
// instance. A refused instance ("Multiple Instance not allowed.") throws; the
// wrapper's entry point catches it and answers the host with no effect.
#include "GuiMain.h"
#include "KException.h"
#include "KPMUtilities.h"
#include "controller/InstController.h"
#include "processor/DspMain.h"

namespace
{
void showReport(const juce::String& text) { KPMUtilities::KMessageBox(text); }
} // namespace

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
    return new DspMain();
}
