#pragma once

#include <juce_core/juce_core.h>

namespace KSettingsFile
{
// The file of that name in the user settings folder (the folder is copied
// from the installed one first when missing).
juce::File locate(const juce::String& fileName);

// Writes the document next to the file and renames it into place, so a failed
// write never leaves a half-written settings file; a failure is logged.
bool write(const juce::XmlElement& document, const juce::File& file);

} // namespace KSettingsFile
