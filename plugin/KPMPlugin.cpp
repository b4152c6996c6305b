// The VST 2.4 plug-in's factory: JUCE's VST wrapper calls it for each new
// instance. A refused instance ("Multiple Instance not allowed.") throws; the
// wrapper's entry point catches it and answers the host with no effect.
#include "processor/DspMain.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new DspMain(); }
