#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// The host's embedded images, by index (0 to 18).
namespace KPMResource
{
constexpr int numImages = 19;
// The decoded image; null for an index out of range.
std::unique_ptr<juce::Image> loadImage(int index);
} // namespace KPMResource
