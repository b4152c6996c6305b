/*
 * Cuts text at a separator in one pass; the piece after the last separator is added once the loop
 * has ended.
 */
#include "KPMSplitString.h"

namespace KPMUtilities
{
void SplitString(juce::StringArray& out, const juce::String& text, juce::juce_wchar separator)
{
    auto pieceStart = text.getCharPointer();

    for (auto p = pieceStart; !p.isEmpty(); ++p)
    {
        if (*p == separator)
        {
            out.add(juce::String(pieceStart, p));
            pieceStart = p + 1;
        }
    }

    out.add(juce::String(pieceStart));
}
} // namespace KPMUtilities
