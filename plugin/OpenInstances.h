#pragma once

// The plug-in processors a host has created and not yet closed, so that the
// library can close them itself when it is unloaded with instances open.
#include <vector>

namespace juce
{
class AudioProcessor;
}

namespace OpenInstances
{
std::vector<juce::AudioProcessor*> list();
}
