#pragma once

#include <juce_graphics/juce_graphics.h>

// Encodes an image as a single-frame GIF89a. JUCE reads GIF but cannot write
// it, and the editor's cursors are embedded as GIF. Colours are mapped onto a
// fixed 6x6x6 cube so the output depends on nothing but the pixels; pixels
// with alpha below one half become the transparent index.
namespace artgen
{
juce::MemoryBlock encodeGif(const juce::Image& image);
} // namespace artgen
