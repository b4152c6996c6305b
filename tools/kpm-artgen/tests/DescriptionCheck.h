#pragma once

#include "Catalog.h"
#include "ModuleProbe.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Checks one effect description the way the engine and the editor use it:
// every rule a drawable, a control or the floor relies on. Failures are
// reported as test failures. `picture` finds an image by the name a
// description or a control asks for ("Common:knob07" or "faceplate.png").
namespace artgentest
{
using PictureLookup = std::function<juce::Image(const juce::String& name)>;

void checkDescription(juce::XmlElement& root, const artgen::ModuleInfo& module, const PictureLookup& picture);
} // namespace artgentest
