#pragma once

// A reader for the suite's own GIF pictures (the editor's cursors, and what
// the picture generator's encoder writes): single-frame, non-interlaced
// images with a global colour table and an optional transparent index.
// JUCE's GIF reader indexes before its buffer when a stream starts
// (undefined behaviour the sanitizer build stops at), so neither uses it.
#include <juce_graphics/juce_graphics.h>

namespace KGifReader
{
// An invalid image for anything it does not understand.
juce::Image decode(const void* data, size_t size);
} // namespace KGifReader
