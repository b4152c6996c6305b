#pragma once

#include <juce_core/juce_core.h>

namespace KPMUtilities
{
// Appends the pieces of text between separators to out: n separators always
// give n + 1 pieces, empty ones included, so positions in a path stay stable.
void SplitString(juce::StringArray& out, const juce::String& text, juce::juce_wchar separator);
} // namespace KPMUtilities
