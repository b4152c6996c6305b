#pragma once

#include <juce_core/juce_core.h>

// Whether this process has a screen to put a window on. A host that renders
// without a display (a headless export, a render server) has none: a box the
// plug-in would show is then written to the error log and nothing is shown.
namespace KDisplay
{
// Message thread.
bool isPresent();
// The message, marked as not shown, into the process log.
void logUnshown(const juce::String& message);
} // namespace KDisplay
