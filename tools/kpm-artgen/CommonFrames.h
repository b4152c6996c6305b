#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Control frames every module shares, stored once in "Common.krc" and named
// in descriptions as "Common:<name>". A control shows frame n as the image
// "<name>" followed by n in two digits; a slider's thumb is "<name>" itself.
namespace artgen
{
struct FrameSet
{
    juce::String name;
    int width = 0;
    int height = 0;
    int frames = 0; // 0: a single image named without a number
    std::function<void(juce::Graphics&, int width, int height, int frame, int frames)> paint;

    juce::String frameName(int frame) const
    {
        return frames == 0 ? name : name + juce::String(frame).paddedLeft('0', 2);
    }
    juce::Image render(int frame) const;
};

const std::vector<FrameSet>& commonFrames();
const FrameSet& commonFrame(const juce::String& name);

// The rotary selector of a parameter with this many positions.
juce::String selectorName(int positions);

inline constexpr int kKnobFrames = 49;
} // namespace artgen
