#pragma once

#include <juce_graphics/juce_graphics.h>

// A plain GIF reader for the tests: single-frame, non-interlaced images
// with a global colour table, as the encoder writes them. It decodes
// independently of JUCE's reader, which indexes before its buffer when it
// starts a stream (undefined behaviour the sanitizer build stops at).
// Returns an invalid image for anything it does not understand.
namespace artgentest
{
juce::Image decodeGif(const void* data, size_t size);
} // namespace artgentest
