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

// The same for any content: a temporary file in the same folder is written,
// flushed to the disk and renamed over the file. False when any step failed;
// the old file is then untouched. Nothing is logged.
bool replaceContent(const juce::File& file, const void* data, size_t size);
} // namespace KSettingsFile
