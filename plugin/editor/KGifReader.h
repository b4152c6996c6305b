#pragma once

// A reader for the editor's own GIF pictures (the cursors): single-frame,
// non-interlaced images with a global colour table and an optional
// transparent index. JUCE's GIF reader indexes before its buffer when a
// stream starts, so the editor does not use it.
#include <juce_graphics/juce_graphics.h>

namespace KGifReader
{
// An invalid image for anything it does not understand.
juce::Image decode(const void* data, size_t size);
} // namespace KGifReader
