#pragma once

// The assignment panel's pictures, by their symbol in the embedded artwork,
// through JUCE's image cache.
#include "KpmEmbeddedArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#define KPM_ASSIGNER_PICTURE(name) juce::ImageCache::getFromMemory(ResAssigner::name, ResAssigner::name##Size)
