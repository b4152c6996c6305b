/*
 * Draws the shaded pieces the pictures are built from, each painted back to front into the
 * caller's Graphics. The helpers keep no state of their own, but each leaves its last colour,
 * gradient or font set on that Graphics, so a caller sets its own before drawing more. The metal
 * grain comes from hashNoise, a pure function, so equal arguments give equal streaks. drawButton
 * hands its label to drawTextFitted, which fits the text into the face.
 */
#include "Paint.h"

#include <cmath>

namespace artgen
{
juce::Font sansFont(float height, bool bold)
{
    return juce::Font("DejaVu Sans", height, bold ? juce::Font::bold : juce::Font::plain);
}

juce::Font monoFont(float height, bool bold)
{
    return juce::Font("DejaVu Sans Mono", height, bold ? juce::Font::bold : juce::Font::plain);
}

float hashNoise(int x, int y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps on overflow, and a negative x or y converts modulo 2^32, so any
    // input is defined. Zero for all three hashes to 0 and gives noise 0.0.
    std::uint32_t h = (std::uint32_t)x * 374761393u + (std::uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the result covers 0.0 to 1.0 with both ends included.
    return (float)(h & 0xffffff) / (float)0xffffff;
}

// The last argument clears the pixels, so whatever a painter leaves untouched stays transparent.
juce::Image newImage(int width, int height) { return juce::Image(juce::Image::ARGB, width, height, true); }

void fillBrushed(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour base, std::uint32_t seed)
{
    g.setGradientFill(juce::ColourGradient(base.brighter(0.25f), r.getX(), r.getY(), base.darker(0.35f), r.getX(),
                                           r.getBottom(), false));
    g.fillRect(r);
    // Fine horizontal streaks give the metal its grain.
    for (int y = (int)r.getY(); y < (int)r.getBottom(); ++y)
    {
        // x is fixed at 0, so each row gets one value and the streak runs the full width.
        const float n = hashNoise(0, y, seed);
        // The side of 0.5 picks white or black and the distance from it sets the strength: n = 0.9
        // gives white at alpha 0.028, and the limit is 0.035.
        g.setColour(
            (n > 0.5f ? juce::Colours::white : juce::Colours::black).withAlpha(0.035f * std::abs(n - 0.5f) * 2));
        g.fillRect(r.getX(), (float)y, r.getWidth(), 1.0f);
    }
}

void drawWell(juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    g.setColour(colours::well);
    g.fillRoundedRectangle(r, corner);
    // The shadow ends 10 pixels down. Below that the gradient stays transparent, so the whole
    // rounded shape can be filled again and the shadow follows its corners.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.55f), r.getX(), r.getY(),
                                           juce::Colours::transparentBlack, r.getX(), r.getY() + 10.0f, false));
    g.fillRoundedRectangle(r, corner);
    g.setColour(colours::frameEdge.brighter(0.3f));
    // Half a pixel inwards keeps the one-pixel outline inside r.
    g.drawRoundedRectangle(r.reduced(0.5f), corner, 1.0f);
}

void drawButton(juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool on, juce::Colour litColour)
{
    const float corner = juce::jmin(4.0f, r.getHeight() * 0.25f);
    const auto face = on ? litColour : juce::Colour(0xff3a3d45);
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(r, corner);
    const auto inner = r.reduced(1.0f);
    g.setGradientFill(juce::ColourGradient(face.brighter(on ? 0.35f : 0.3f), inner.getX(), inner.getY(),
                                           face.darker(on ? 0.2f : 0.5f), inner.getX(), inner.getBottom(), false));
    g.fillRoundedRectangle(inner, corner - 1.0f);
    g.setColour(juce::Colours::white.withAlpha(on ? 0.5f : 0.18f));
    g.drawHorizontalLine((int)inner.getY() + 1, inner.getX() + corner, inner.getRight() - corner);
    // A 20-pixel button gets 11.6, while a 30-pixel one would get 17.4 and is held at 15.
    const float fontHeight = juce::jlimit(8.0f, 15.0f, r.getHeight() * 0.58f);
    drawTextFitted(g, label, r.toNearestInt().reduced(2, 0), sansFont(fontHeight, true),
                   on ? juce::Colour(0xff1a1206) : colours::label);
}

void drawLamp(juce::Graphics& g, juce::Point<float> c, float radius, juce::Colour colour, bool on)
{
    const auto r = juce::Rectangle<float>(radius * 2, radius * 2).withCentre(c);
    if (on)
    {
        // The radial fade reaches zero at twice the radius, exactly the edge of the expanded
        // ellipse, so the glow shows no rim.
        g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.6f), c.x, c.y, colour.withAlpha(0.0f),
                                               c.x + radius * 2, c.y, true));
        g.fillEllipse(r.expanded(radius));
    }
    g.setColour(juce::Colours::black);
    g.fillEllipse(r.expanded(1.0f));
    const auto body = on ? colour : colour.darker(2.2f).withSaturation(0.4f);
    g.setGradientFill(juce::ColourGradient(body.brighter(on ? 0.9f : 0.3f), c.x - radius * 0.3f, c.y - radius * 0.4f,
                                           body, c.x + radius, c.y + radius, true));
    g.fillEllipse(r);
    g.setColour(juce::Colours::white.withAlpha(on ? 0.7f : 0.25f));
    g.fillEllipse(
        juce::Rectangle<float>(radius * 0.7f, radius * 0.45f).withCentre({c.x - radius * 0.2f, c.y - radius * 0.45f}));
}

void drawKnob(juce::Graphics& g, juce::Point<float> c, float radius, float angle, juce::Colour cap)
{
    const auto r = juce::Rectangle<float>(radius * 2, radius * 2).withCentre(c);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillEllipse(r.translated(1.5f, 2.0f));
    g.setColour(juce::Colour(0xff111111));
    g.fillEllipse(r);
    g.setGradientFill(juce::ColourGradient(cap.brighter(0.6f), c.x - radius * 0.5f, c.y - radius * 0.6f,
                                           cap.darker(0.6f), c.x + radius * 0.7f, c.y + radius * 0.8f, true));
    g.fillEllipse(r.reduced(radius * 0.14f));
    juce::Path pointer;
    // The pointer is built around the origin facing up, from 0.86 to 0.31 of the radius, so the
    // rotation must come before the translation to turn it about the knob's centre.
    pointer.addRoundedRectangle(-radius * 0.08f, -radius * 0.86f, radius * 0.16f, radius * 0.55f, radius * 0.06f);
    g.setColour(juce::Colours::white);
    g.fillPath(pointer, juce::AffineTransform::rotation(angle).translated(c.x, c.y));
}

void drawScrew(juce::Graphics& g, juce::Point<float> c, float radius)
{
    const auto r = juce::Rectangle<float>(radius * 2, radius * 2).withCentre(c);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd8d8d8), r.getX(), r.getY(), juce::Colour(0xff606060),
                                           r.getRight(), r.getBottom(), false));
    g.fillEllipse(r);
    g.setColour(juce::Colour(0xff303030));
    g.drawLine(c.x - radius * 0.7f, c.y - radius * 0.2f, c.x + radius * 0.7f, c.y + radius * 0.2f, 1.0f);
}

void drawTextFitted(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> r, juce::Font font,
                    juce::Colour colour, juce::Justification j)
{
    g.setColour(colour);
    g.setFont(font);
    // As many lines as fit, at least one: a 40-pixel box with a 12-pixel font allows 3. The inner
    // jmax avoids dividing by zero for a font under one pixel. Text may be squeezed to 0.7 of its
    // width.
    g.drawFittedText(text, r, j, juce::jmax(1, r.getHeight() / juce::jmax(1, (int)font.getHeight())), 0.7f);
}
} // namespace artgen
