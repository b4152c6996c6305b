#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Drawing helpers shared by the pictures: fonts, deterministic noise, and the
// recurring pieces of the rig (metal panels, wells, buttons, lamps, knobs).
// Everything is drawn by JUCE's software renderer, so a picture depends only
// on this code and the fonts.
namespace artgen
{
namespace colours
{
inline const juce::Colour frame{0xff1c1d21};
inline const juce::Colour frameEdge{0xff34363d};
inline const juce::Colour well{0xff0c0d10};
inline const juce::Colour label{0xffe8e4d8};
inline const juce::Colour accent{0xffe0a030};
inline const juce::Colour lit{0xff6cff5a};
inline const juce::Colour cream{0xfff3e7c4};
} // namespace colours

juce::Font sansFont(float height, bool bold = false);
juce::Font monoFont(float height, bool bold = false);

// Repeatable value noise in 0..1 of an integer lattice point.
float hashNoise(int x, int y, std::uint32_t seed);

juce::Image newImage(int width, int height);

// A dark brushed panel filling r.
void fillBrushed(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour base, std::uint32_t seed);

// A recessed well with a soft inner shadow.
void drawWell(juce::Graphics& g, juce::Rectangle<float> r, float corner = 6.0f);

// A push button with its label; the on state is lit with the accent colour.
void drawButton(juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool on,
                juce::Colour litColour = colours::accent);

// A round lamp; off is dark glass, on glows in colour.
void drawLamp(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool on);

// A chicken-head style knob pointing at angle (radians, 0 = up, clockwise).
void drawKnob(juce::Graphics& g, juce::Point<float> centre, float radius, float angle, juce::Colour cap);

void drawScrew(juce::Graphics& g, juce::Point<float> centre, float radius);

void drawTextFitted(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> r, juce::Font font,
                    juce::Colour colour, juce::Justification j = juce::Justification::centred);
} // namespace artgen
