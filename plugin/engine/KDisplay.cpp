#include "KDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace KDisplay
{
bool isPresent()
{
    // A process started without DISPLAY is meant to run without one; JUCE
    // would otherwise try the first local server on its own. Without a
    // connection JUCE lists no screens, and every window would be placed and
    // sized against a screen that is not there.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return false;
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void logUnshown(const juce::String& message) { juce::Logger::writeToLog("Not shown (no display): " + message); }
} // namespace KDisplay
