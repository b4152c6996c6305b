/*
 * Draws the shared control pictures procedurally, one image per control position. The table in
 * commonFrames() pairs a name with a size, a frame count and a painter; commonFrame() finds a set
 * by name, and FrameSet::render() runs its painter on a blank image of that size. The painters
 * keep no state between calls, so frames can be rendered in any order. Rotary painters turn the
 * frame number into an angle, while two-state painters treat frame 1 as pressed, lit or up and any
 * other number as the opposite.
 */
#include "CommonFrames.h"

#include "Paint.h"

#include <cmath>

namespace artgen
{
namespace
{
constexpr float kPi = 3.14159265f;

// Knobs turn through 270 degrees, from seven to five o'clock.
float knobAngle(int frame, int frames)
{
    // The last frame is frames - 1, so that is the divisor: with 49 frames, frame 0 gives -135
    // degrees, frame 24 gives 0 (straight up) and frame 48 gives +135, in steps of 5.625. A count
    // of 0 or 1 would divide by zero or less, so it stays at the start angle.
    const float t = frames > 1 ? (float)frame / (float)(frames - 1) : 0.0f;
    return (-135.0f + 270.0f * t) * kPi / 180.0f;
}

void paintPedalKnob(juce::Graphics& g, int w, int h, int frame, int frames)
{
    const juce::Point<float> c((float)w / 2, (float)h / 2);
    const float r = (float)juce::jmin(w, h) / 2 - 3.0f;
    // The skirt with its scale, then the cap.
    g.setColour(juce::Colour(0xff101012));
    g.fillEllipse(juce::Rectangle<float>(r * 2, r * 2).withCentre(c));
    g.setColour(juce::Colour(0xffd8d8d8));
    g.drawEllipse(juce::Rectangle<float>(r * 2, r * 2).withCentre(c), 1.0f);
    // The cap covers 78% of the skirt's radius, which leaves the skirt and its pale rim visible as
    // a ring around it.
    drawKnob(g, c, r * 0.78f, knobAngle(frame, frames), juce::Colour(0xff2a2a2e));
}

void paintAmpKnob(juce::Graphics& g, int w, int h, int frame, int frames)
{
    const juce::Point<float> c((float)w / 2, (float)h / 2);
    const float r = (float)juce::jmin(w, h) / 2 - 2.0f;
    const float a = knobAngle(frame, frames);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(juce::Rectangle<float>(r * 1.6f, r * 1.6f).withCentre(c.translated(1.5f, 2.0f)));
    // A cream cap with a tapering pointer, like the heads of old amps.
    juce::Path pointer;
    // The pointer is outlined around the origin, pointing up, so that it can be rotated about its
    // own pivot before being moved to the centre. Swapping those two transforms would swing it
    // around the image's top left corner.
    pointer.startNewSubPath(-r * 0.22f, 0.0f);
    pointer.lineTo(-r * 0.08f, -r * 0.98f);
    pointer.lineTo(r * 0.08f, -r * 0.98f);
    pointer.lineTo(r * 0.22f, 0.0f);
    pointer.closeSubPath();
    g.setColour(juce::Colour(0xffe8dcc0));
    g.fillPath(pointer, juce::AffineTransform::rotation(a).translated(c));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xfff4ead2), c.x - r * 0.4f, c.y - r * 0.5f,
                                           juce::Colour(0xff8a7c60), c.x + r * 0.6f, c.y + r * 0.7f, true));
    // The cap's radius is 0.7 r, so it hides the pointer's wide base and lets only the tip, which
    // reaches 0.98 r, stick out.
    g.fillEllipse(juce::Rectangle<float>(r * 1.4f, r * 1.4f).withCentre(c));
    g.setColour(juce::Colour(0xff201810));
    // Angle 0 points up and y grows downwards, hence (sin, -cos); the line follows the same angle
    // as the pointer beneath it.
    g.drawLine(juce::Line<float>(c, c + juce::Point<float>(std::sin(a), -std::cos(a)) * (r * 0.95f)), 1.6f);
}

void paintFader(juce::Graphics& g, int w, int h, int frame, int frames)
{
    const juce::Point<float> c((float)w / 2, (float)h / 2 + 1.0f);
    // A fixed radius, unlike the other knobs: a new size in the table moves the centre but does
    // not scale the drawing. The ticks reach 15.5 pixels from the centre, which just fits the 32
    // pixel width.
    const float r = 12.0f;
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven ticks through the same angle function as the cap, 27 degrees apart, so the first
        // and last tick line up with the knob's end positions.
        const float a = knobAngle(i, 11);
        const auto d = juce::Point<float>(std::sin(a), -std::cos(a));
        g.setColour(colours::label.withAlpha(0.5f));
        g.drawLine(juce::Line<float>(c + d * (r + 1.5f), c + d * (r + 3.5f)), 1.0f);
    }
    drawKnob(g, c, r - 1.0f, knobAngle(frame, frames), juce::Colour(0xff45484f));
}

void paintFootswitch(juce::Graphics& g, int w, int h, int frame, int)
{
    const bool pressed = frame == 1;
    const juce::Point<float> c((float)w / 2, (float)h / 2);
    const float r = (float)juce::jmin(w, h) / 2 - 2.0f;
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(juce::Rectangle<float>(r * 2, r * 2).withCentre(c.translated(1.0f, 2.0f)));
    // Hex nut, then the domed cap; pressed, the cap sits lower and darker.
    juce::Path nut;
    // Starting at 30 degrees puts corners at the left and right and a flat edge on top.
    nut.addPolygon(c, 6, r, kPi / 6);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd0d2d8), c.x - r, c.y - r, juce::Colour(0xff5a5c62),
                                           c.x + r, c.y + r, false));
    g.fillPath(nut);
    const float cap = r * (pressed ? 0.58f : 0.64f);
    const auto capCentre = c.translated(0.0f, pressed ? 1.5f : 0.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(pressed ? 0xffa0a2a8 : 0xfff4f6fa), capCentre.x - cap * 0.4f,
                                           capCentre.y - cap * 0.5f, juce::Colour(pressed ? 0xff404248 : 0xff70727a),
                                           capCentre.x + cap, capCentre.y + cap, true));
    g.fillEllipse(juce::Rectangle<float>(cap * 2, cap * 2).withCentre(capCentre));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawEllipse(juce::Rectangle<float>(cap * 2, cap * 2).withCentre(capCentre), 1.0f);
}

void paintLed(juce::Graphics& g, int w, int h, int frame, int)
{
    drawLamp(g, {(float)w / 2, (float)h / 2}, (float)juce::jmin(w, h) / 2 - 3.5f, juce::Colour(0xffff2a1a), frame == 1);
}

void paintToggle(juce::Graphics& g, int w, int h, int frame, int)
{
    const bool up = frame == 1;
    const juce::Point<float> c((float)w / 2, (float)h / 2);
    g.setColour(juce::Colour(0xff101012));
    g.fillEllipse(c.x - 6.0f, c.y - 6.0f, 12.0f, 12.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffe0e2e8), c.x - 6.0f, c.y, juce::Colour(0xff6a6c72),
                                           c.x + 6.0f, c.y, false));
    g.fillEllipse(c.x - 4.5f, c.y - 4.5f, 9.0f, 9.0f);
    // The lever runs from the middle to 3 pixels from the top or bottom edge, so its length
    // follows the image height.
    const float tipY = up ? 3.0f : (float)h - 3.0f;
    g.setColour(juce::Colour(0xffc8cad0));
    g.drawLine(c.x, c.y, c.x, tipY, 3.5f);
    g.setColour(juce::Colour(0xfff0f2f6));
    g.fillEllipse(c.x - 3.5f, tipY - 3.5f, 7.0f, 7.0f);
}

void paintSelector(juce::Graphics& g, int w, int h, int frame, int frames)
{
    const juce::Point<float> c((float)w / 2, (float)h / 2);
    const float r = (float)juce::jmin(w, h) / 2 - 2.0f;
    // Position dots around a pointer knob; the selected one is lit.
    for (int i = 0; i < frames; ++i)
    {
        // Positions spread over 240 degrees, not the knobs' 270: three positions sit at -120, 0
        // and 120, thirteen are 20 degrees apart. The cap's angle below repeats this formula and
        // must change with it, or the pointer misses the lit dot.
        const float a = frames > 1 ? (-120.0f + 240.0f * (float)i / (float)(frames - 1)) * kPi / 180.0f : 0.0f;
        const auto p = c + juce::Point<float>(std::sin(a), -std::cos(a)) * (r - 1.0f);
        g.setColour(i == frame ? colours::accent : juce::Colour(0xffd8d8d8).withAlpha(0.7f));
        g.fillEllipse(juce::Rectangle<float>(i == frame ? 4.0f : 2.5f, i == frame ? 4.0f : 2.5f).withCentre(p));
    }
    const float a = frames > 1 ? (-120.0f + 240.0f * (float)frame / (float)(frames - 1)) * kPi / 180.0f : 0.0f;
    drawKnob(g, c, r * 0.66f, a, juce::Colour(0xff2a2a2e));
}

// The text parameter keeps this from matching the painter signature, so the table wraps it in a
// lambda for each label.
void paintSmallButton(juce::Graphics& g, int w, int h, int frame, const juce::String& text)
{
    drawButton(g, juce::Rectangle<float>((float)w, (float)h).reduced(1.0f), text, frame == 1);
}

void paintPedalThumb(juce::Graphics& g, int w, int h, int, int)
{
    // The treadle's rubber pad with ribs.
    g.setColour(juce::Colour(0xff141416));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)w, (float)h, 4.0f);
    g.setColour(juce::Colour(0xff3a3c42));
    // The bound keeps the last rib off the bottom edge: at a height of 22 the ribs start at 4, 8,
    // 12 and 16.
    for (int y = 4; y < h - 3; y += 4)
        g.fillRect(4.0f, (float)y, (float)w - 8, 1.5f);
    g.setColour(colours::accent);
    g.fillRect(2.0f, (float)h / 2 - 1.0f, 3.0f, 2.0f);
}
} // namespace

// The image starts fully transparent, so whatever the painter leaves untouched shows the
// background. The frame number is passed on unchecked; callers keep it below the set's frame
// count.
juce::Image FrameSet::render(int frame) const
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    paint(g, width, height, frame, frames);
    return image;
}

// The underscore separates the position count from the two frame digits: frame 2 of three
// positions is "sel3_02".
juce::String selectorName(int positions) { return "sel" + juce::String(positions) + "_"; }

const std::vector<FrameSet>& commonFrames()
{
    // Built on the first call and kept until the program ends, so references into it stay valid.
    static const std::vector<FrameSet> sets = []
    {
        std::vector<FrameSet> s;
        s.push_back({"knob", 44, 44, kKnobFrames, paintPedalKnob});
        s.push_back({"ampknob", 36, 36, kKnobFrames, paintAmpKnob});
        s.push_back({"fader", 32, 34, kKnobFrames, paintFader});
        s.push_back({"footsw", 46, 46, 2, paintFootswitch});
        s.push_back({"led", 14, 14, 2, paintLed});
        s.push_back({"toggle", 20, 34, 2, paintToggle});
        s.push_back({"tap", 44, 20, 2,
                     [](juce::Graphics& g, int w, int h, int f, int) { paintSmallButton(g, w, h, f, "TAP"); }});
        s.push_back({"time", 44, 20, 2,
                     [](juce::Graphics& g, int w, int h, int f, int) { paintSmallButton(g, w, h, f, "ms"); }});
        s.push_back({"pedalthumb", 52, 22, 0, paintPedalThumb});
        // The frame count doubles as the number of positions, which is how paintSelector knows how
        // many dots to draw.
        for (int n = 3; n <= 13; ++n)
            s.push_back({selectorName(n), 40, 40, n, paintSelector});
        return s;
    }();
    return sets;
}

const FrameSet& commonFrame(const juce::String& name)
{
    for (const auto& s : commonFrames())
        if (s.name == name)
            return s;
    // An unknown name, such as selectorName(14), stops a debug build here; otherwise the caller
    // gets the first set, "knob", with its 49 frames.
    jassertfalse;
    return commonFrames().front();
}
} // namespace artgen
