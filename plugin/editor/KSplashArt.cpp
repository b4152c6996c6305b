// The splash picture's group has the splash class's name, so its symbols are
// reached from here only.
#include "KpmEmbeddedArt.h"

#include <juce_graphics/juce_graphics.h>

juce::Image kpmSplashImage() { return juce::ImageCache::getFromMemory(KSplash::splash_jpg, KSplash::splash_jpgSize); }
