#pragma once

#include <juce_core/juce_core.h>

namespace KPMUtilities
{
// The current user's full name (the account's real-name field up to its first
// comma), else the login name; empty when neither is known.
juce::String KPMGetUserName();

// True for a name that can stand alone as one file name in a folder: not
// empty, not starting with a dot, no path separator or control character,
// and short enough for any file system together with an extension.
bool isPlainFileName(const juce::String& name);

// The name with every character that isPlainFileName refuses replaced by '_'.
juce::String toPlainFileName(const juce::String& name);
} // namespace KPMUtilities
