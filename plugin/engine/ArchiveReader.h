#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// Reads the resource archive "<Type>.krc" through ordinary paths that run
// through the archive as if it were a folder ("<Type>.krc/resource/knob.png").
// A real file at the path is read instead. Entry names match without regard
// to letter case. A damaged archive reads as "not found".
class ArchiveReader
{
public:
    static bool getBinary(const juce::String& path, juce::MemoryBlock& data, int& size);

    // The entry decoded as PNG, JPEG or GIF; null when missing or not an
    // image. The caller owns the image.
    static juce::Image* createImage(const juce::String& path);

    static juce::String createString(const juce::String& path);

    // The walk inside an opened archive; steps run from the outermost folder
    // to the entry.
    static bool readEntry(juce::InputStream& archive, const juce::StringArray& steps, juce::MemoryBlock& data,
                          int& size);

    // The first 44 bytes of every archive, followed by a 0 byte.
    static const char magic[];
    static constexpr int magicLength = 44;
    static constexpr int headerSize = 48;
    static constexpr int rootOffsetField = 52;
    static constexpr int nameSize = 512;
    static constexpr int nodeSize = 520;
    static constexpr int entrySize = 528;
};
