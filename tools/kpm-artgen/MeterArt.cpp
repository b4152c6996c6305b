// The VU section, the signal strip and the tuner.
#include "EmbeddedArt.h"
#include "Paint.h"
#include "VuGeometry.h"

#include <cmath>

namespace artgen
{
namespace
{
// Fills a PictureList with entries that hold a group, a name, a size and a closure that paints the
// picture when called. addMeterArt runs addVu, addSignal and addTuner in turn, and these reach the
// list through add. Nothing is painted while the list is built, so the closures copy the loop
// values they need. The VU painters take pivot and angles from the vu geometry, while the tuner
// pictures share the position tables and size constants below.
constexpr float kPi = 3.14159265f;

// Turns a dial angle into image coordinates. Degrees run anticlockwise from the right, and the
// sine is subtracted because y grows downwards: 90 degrees lands straight above the pivot, 0
// degrees to its right.
juce::Point<float> onDial(float degrees, float radius)
{
    const float a = degrees * kPi / 180.0f;
    return {vu::pivotX + radius * std::cos(a), vu::pivotY - radius * std::sin(a)};
}

// The meter's face: cream paper with the scale the needle sweeps over. The
// marks sit at the angles the meter gives their levels.
void paintVuBackground(juce::Graphics& g, int w, int h)
{
    fillBrushed(g, {0.0f, 0.0f, (float)w, (float)h}, juce::Colour(0xff202226), 21);
    // With w at 144 the face spans x 6 to 138 and y 8 to 130. paintVuFront cuts its opening with
    // the same numbers, so the two must change together.
    const auto face = juce::Rectangle<float>(6.0f, 8.0f, (float)w - 12, 122.0f);
    g.setGradientFill(juce::ColourGradient(colours::cream.brighter(0.15f), face.getCentreX(), face.getY() + 30,
                                           colours::cream.darker(0.25f), face.getX(), face.getBottom(), true));
    g.fillRoundedRectangle(face, 5.0f);

    // The red zone above 0 dB.
    juce::Path red;
    // addCentredArc measures clockwise from twelve o'clock, so a dial angle becomes 90 minus
    // itself. minAngle is the loud end of the scale. A stroke of 4 on radius 58 covers radii 56 to
    // 60, just outside the scale line at 55.
    red.addCentredArc(vu::pivotX, vu::pivotY, 58.0f, 58.0f, 0.0f, (90.0f - vu::angleOfDb(0.0f)) * kPi / 180.0f,
                      (90.0f - vu::minAngle) * kPi / 180.0f, true);
    g.setColour(juce::Colour(0xffc8281e));
    g.strokePath(red, juce::PathStrokeType(4.0f));
    juce::Path arc;
    arc.addCentredArc(vu::pivotX, vu::pivotY, 55.0f, 55.0f, 0.0f, (90.0f - vu::maxAngle) * kPi / 180.0f,
                      (90.0f - vu::minAngle) * kPi / 180.0f, true);
    g.setColour(juce::Colour(0xff2a2418));
    g.strokePath(arc, juce::PathStrokeType(1.2f));

    struct Mark
    {
        float db;
        const char* text;
    };
    // Every mark gets a tick; only those far enough apart get a figure.
    const Mark marks[] = {{-20.0f, "20"},   {-10.0f, "10"},   {-7.0f, nullptr}, {-5.0f, "5"},
                          {-3.0f, nullptr}, {-2.0f, nullptr}, {-1.0f, nullptr}, {0.0f, "0"},
                          {1.0f, nullptr},  {2.0f, "+2"},     {3.0f, nullptr},  {4.0f, "+4"}};
    for (const auto& m : marks)
    {
        const float a = vu::angleOfDb(m.db);
        const bool major = m.db == 0.0f || m.db == -20.0f || m.db == -10.0f || m.db == 4.0f;
        g.setColour(m.db > 0.0f ? juce::Colour(0xffb01e14) : juce::Colour(0xff2a2418));
        const auto inner = onDial(a, 55.0f);
        const auto outer = onDial(a, major ? 63.0f : 60.0f);
        g.drawLine({inner, outer}, major ? 1.6f : 1.0f);
        if (m.text == nullptr)
            continue;
        const auto at = onDial(a, 70.0f);
        drawTextFitted(g, m.text, juce::Rectangle<int>(18, 10).withCentre(at.toInt()), sansFont(8.5f, true),
                       m.db > 0.0f ? juce::Colour(0xffb01e14) : juce::Colour(0xff2a2418));
    }
    // Adds fine ticks at -20, -17.5, -15 and -12.5; the first falls on a major tick already drawn.
    // Steps of 2.5 are exact in a float, so the loop ends cleanly before -10.
    for (float db = -20.0f; db < -10.0f; db += 2.5f)
        g.drawLine({onDial(vu::angleOfDb(db), 55.0f), onDial(vu::angleOfDb(db), 58.0f)}, 0.8f);
    drawTextFitted(g, "VU", {52, 86, 40, 16}, sansFont(13.0f, true), juce::Colour(0xff2a2418));
}

// Glass, bezel and the cover over the pivot, drawn over the needle. The area
// the needle can reach stays fully clear.
void paintVuFront(juce::Graphics& g, int w, int h)
{
    // A layer of its own lets pixels be erased to full transparency before anything reaches g.
    // Drawing a transparent colour straight onto g would leave its pixels as they were.
    juce::Image layer(juce::Image::ARGB, w, h, true);
    {
        // The inner block ends this Graphics before BitmapData opens the same image, so the
        // drawing is finished when pixels are changed directly.
        juce::Graphics lg(layer);
        juce::Path bezel;
        bezel.addRectangle(0.0f, 0.0f, (float)w, (float)h);
        bezel.addRoundedRectangle(6.0f, 8.0f, (float)w - 12, 122.0f, 5.0f);
        // Even-odd filling turns the inner rounded rectangle into a hole; with non-zero winding
        // the opening could be filled too.
        bezel.setUsingNonZeroWinding(false);
        lg.setColour(juce::Colour(0xff2b2e34));
        lg.fillPath(bezel);
        lg.setColour(juce::Colours::black.withAlpha(0.6f));
        lg.drawRoundedRectangle(6.0f, 8.0f, (float)w - 12, 122.0f, 5.0f, 2.0f);
        // The cover plate hides the needle's foot below the pivot.
        lg.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3d44), 0.0f, 116.0f, juce::Colour(0xff1e2024), 0.0f,
                                                (float)h, false));
        // Starts at 116, 14 pixels above the lower edge of the opening at 130, and runs to the
        // bottom of the picture.
        lg.fillRect(6.0f, 116.0f, (float)w - 12, (float)h - 116);
        lg.setColour(juce::Colour(0xff111215));
        lg.fillEllipse(vu::pivotX - 9.0f, 110.0f, 18.0f, 14.0f);
        // A soft reflection along the glass's upper edge.
        lg.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.28f), 0.0f, 9.0f,
                                                juce::Colours::white.withAlpha(0.0f), 0.0f, 40.0f, false));
        lg.fillRoundedRectangle(8.0f, 9.0f, (float)w - 16, 30.0f, 4.0f);
        for (int x : {10, w - 10})
            drawScrew(lg, {(float)x, 140.0f}, 3.0f);
    }
    juce::Image::BitmapData px(layer, juce::Image::BitmapData::readWrite);
    // Clearing comes last, so whatever the steps above painted in the sweep goes. A pixel is
    // cleared when its centre, upper-left corner or lower-right corner lies inside, which also
    // catches pixels the sweep's edge only partly covers.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (vu::inSweep((float)x + 0.5f, (float)y + 0.5f) || vu::inSweep((float)x, (float)y) ||
                vu::inSweep((float)x + 1.0f, (float)y + 1.0f))
                px.setPixelColour(x, y, juce::Colours::transparentBlack);
    g.drawImageAt(layer, 0, 0);
}

// Enters a picture of w by h pixels as a png. The painter is moved into the list and may run after
// the adding function has returned, so it must not refer to that function's locals.
void add(PictureList& l, const char* group, const char* name, int w, int h,
         std::function<void(juce::Graphics&, int, int)> paint)
{
    l.push_back({group, name, "png", w, h, std::move(paint)});
}

void addVu(PictureList& l)
{
    add(l, "ResVU", "vu_bkgd", 144, 153, paintVuBackground);
    add(l, "ResVU", "vu_front", 144, 153, paintVuFront);
    // The flag picks the name and is copied into the painter, since the loop variable is gone by
    // the time that runs. Reducing by 2 leaves a margin: a body of 70 by 24 in 74 by 28.
    for (bool on : {false, true})
    {
        add(l, "ResVU", on ? "bypasson" : "bypassoff", 74, 28,
            [on](juce::Graphics& g, int w, int h)
            { drawButton(g, juce::Rectangle<float>((float)w, (float)h).reduced(2.0f), "BYPASS", on); });
        add(l, "ResVU", on ? "muteon" : "muteoff", 74, 28,
            [on](juce::Graphics& g, int w, int h) {
                drawButton(g, juce::Rectangle<float>((float)w, (float)h).reduced(2.0f), "MUTE", on,
                           juce::Colour(0xffe04030));
            });
    }
    add(l, "ResVU", "current", 137, 28,
        [](juce::Graphics& g, int w, int h)
        { drawButton(g, juce::Rectangle<float>((float)w, (float)h).reduced(2.0f), "CURRENT", false); });
    add(l, "ResVU", "original", 137, 28,
        [](juce::Graphics& g, int w, int h)
        {
            drawButton(g, juce::Rectangle<float>((float)w, (float)h).reduced(2.0f), "ORIGINAL", true,
                       juce::Colour(0xffd8b070));
        });
}

// The angle is in radians, clockwise. The triangle is built around the origin pointing up, so it
// must be rotated before it is moved to the centre, or it would swing around the picture's corner.
// An angle of kPi / 2 takes the tip from (0, -5) to (5, 0), pointing right.
void paintFoldArrow(juce::Graphics& g, int w, int h, float angle, bool on)
{
    drawButton(g, {0.0f, 0.0f, (float)w, (float)h}, {}, on);
    juce::Path arrow;
    arrow.addTriangle(-6.0f, 3.5f, 6.0f, 3.5f, 0.0f, -5.0f);
    g.setColour(on ? juce::Colour(0xff1a1206) : colours::label);
    g.fillPath(arrow, juce::AffineTransform::rotation(angle).translated((float)w / 2, (float)h / 2));
}

// The kind picks the drawing and also indexes the captions directly, so it must be 0, 1 or 2.
void paintPickup(juce::Graphics& g, int w, int h, int kind)
{
    // 0 single coil, 1 humbucker, 2 off.
    g.setColour(colours::well);
    g.fillRoundedRectangle(0.0f, 0.0f, (float)w, (float)h, 5.0f);
    g.setColour(colours::frameEdge.brighter(0.3f));
    // Inset by half a pixel, so the 1 pixel outline falls on whole pixels instead of blurring over
    // two.
    g.drawRoundedRectangle(0.5f, 0.5f, (float)w - 1, (float)h - 1, 5.0f, 1.0f);
    const auto body = juce::Rectangle<float>(6.0f, 5.0f, 30.0f, 24.0f);
    if (kind == 2)
    {
        g.setColour(juce::Colour(0xff4a4d55));
        g.drawRoundedRectangle(body, 4.0f, 1.0f);
    }
    else
    {
        const int coils = kind == 1 ? 2 : 1;
        for (int c = 0; c < coils; ++c)
        {
            // Two coils 11 high and 13 apart fill the 24 pixel body with a gap of 2: y 5 to 16 and
            // 18 to 29. A single coil is 12 high and centred, y 11 to 23.
            const auto coil = kind == 1 ? body.withHeight(11.0f).translated(0.0f, (float)c * 13.0f)
                                        : body.withSizeKeepingCentre(30.0f, 12.0f);
            g.setColour(juce::Colour(0xff16171a));
            g.fillRoundedRectangle(coil, 3.0f);
            g.setColour(juce::Colour(0xffc8c8c8));
            for (int p = 0; p < 6; ++p)
                g.fillEllipse(coil.getX() + 3.0f + (float)p * 4.6f, coil.getCentreY() - 1.5f, 3.0f, 3.0f);
        }
    }
    const char* names[] = {"SINGLE", "HUMBUCK", "OFF"};
    drawTextFitted(g, names[kind], {38, 0, w - 40, h}, sansFont(9.0f, true),
                   kind == 2 ? colours::label.withAlpha(0.5f) : colours::accent);
}

// In the fold arrows the state goes with the direction: up and right are unlit, down and left are
// lit.
void addSignal(PictureList& l)
{
    const float half = kPi / 2;
    add(l, "ResSignal", "fold_u", 29, 26,
        [](juce::Graphics& g, int w, int h) { paintFoldArrow(g, w, h, 0.0f, false); });
    add(l, "ResSignal", "fold_d", 29, 26, [](juce::Graphics& g, int w, int h) { paintFoldArrow(g, w, h, kPi, true); });
    add(l, "ResSignal", "fold_r", 29, 26,
        [half](juce::Graphics& g, int w, int h) { paintFoldArrow(g, w, h, half, false); });
    add(l, "ResSignal", "fold_l", 29, 26,
        [half](juce::Graphics& g, int w, int h) { paintFoldArrow(g, w, h, -half, true); });
    for (bool on : {false, true})
        add(l, "ResSignal", on ? "btninputon" : "btninputoff", 25, 11,
            [on](juce::Graphics& g, int w, int h)
            {
                g.setColour(juce::Colours::black);
                g.fillRoundedRectangle(0.0f, 0.0f, (float)w, (float)h, 2.5f);
                g.setColour(on ? colours::lit : juce::Colour(0xff3a3d45));
                g.fillRoundedRectangle(1.0f, 1.0f, (float)w - 2, (float)h - 2, 2.0f);
                g.setColour(on ? colours::lit.brighter(0.6f) : juce::Colour(0xff60636b));
                g.fillRect(3.0f, 2.0f, (float)w - 6, 1.0f);
            });
    for (int kind = 0; kind < 3; ++kind)
    {
        const char* names[] = {"pickupsingle", "pickuphum", "pickupoff"};
        add(l, "ResSignal", names[kind], 77, 34,
            [kind](juce::Graphics& g, int w, int h) { paintPickup(g, w, h, kind); });
    }
    for (bool on : {false, true})
        add(l, "ResSignal", on ? "inputlvon" : "inputlvoff", 66, 4,
            [on](juce::Graphics& g, int w, int h)
            {
                // Segmented bar: green up to the last fifth, then amber and red.
                for (int x = 0; x < w; x += 3)
                {
                    // The colour follows the segment's left edge as a share of the width. At 66
                    // pixels the step of 3 gives 22 segments with gaps of 1: 17 green (x up to
                    // 48), 3 amber (51 to 57) and 2 red (60 and 63).
                    const float t = (float)x / (float)w;
                    auto c = t < 0.75f ? colours::lit : (t < 0.9f ? colours::accent : juce::Colour(0xffff3020));
                    g.setColour(on ? c : c.darker(2.5f).withSaturation(0.3f));
                    g.fillRect((float)x, 0.0f, 2.0f, (float)h);
                }
            });
    add(l, "ResSignal", "cpubase", 39, 33,
        [](juce::Graphics& g, int w, int h)
        {
            g.setColour(colours::well);
            g.fillRoundedRectangle(0.0f, 0.0f, (float)w, (float)h, 4.0f);
            g.setColour(colours::frameEdge.brighter(0.3f));
            g.drawRoundedRectangle(0.5f, 0.5f, (float)w - 1, (float)h - 1, 4.0f, 1.0f);
            drawTextFitted(g, "CPU", {0, 2, w, 11}, sansFont(9.0f, true), colours::label.withAlpha(0.7f));
        });
    for (bool on : {false, true})
        add(l, "ResSignal", on ? "cpuon" : "cpuoff", 27, 10,
            [on](juce::Graphics& g, int w, int h)
            {
                for (int x = 0; x < w; x += 3)
                {
                    // Works like the input level bar with other limits: 27 pixels give 9 segments,
                    // 6 green (x up to 15), 2 amber (18 and 21) and 1 red (24).
                    const float t = (float)x / (float)w;
                    auto c = t < 0.6f ? colours::lit : (t < 0.85f ? colours::accent : juce::Colour(0xffff3020));
                    g.setColour(on ? c : c.darker(2.5f).withSaturation(0.3f));
                    g.fillRect((float)x, 1.0f, 2.0f, (float)h - 2);
                }
            });
    for (bool on : {false, true})
        add(l, "ResSignal", on ? "connecton" : "connectoff", 84, 39,
            [on](juce::Graphics& g, int w, int h)
            {
                g.setColour(colours::well);
                g.fillRoundedRectangle(1.0f, 1.0f, (float)w - 2, (float)h - 2, 5.0f);
                drawTextFitted(g, "KPM", {28, 3, w - 32, 20}, sansFont(17.0f, true),
                               on ? colours::accent : colours::label.withAlpha(0.35f));
                drawTextFitted(g, on ? "CONNECTED" : "NO DEVICE", {28, 22, w - 32, 12}, sansFont(8.0f, true),
                               on ? colours::lit : colours::label.withAlpha(0.45f));
                drawLamp(g, {15.0f, (float)h / 2}, 6.0f, on ? colours::lit : juce::Colour(0xffff3020), on);
            });
}

// Tuner: the LED arc, arrow lamps and seven-segment field sit where the
// panel draws them over its background.
constexpr int kLedX[21] = {54,  64,  75,  86,  97,  108, 118, 129, 139, 149, 160,
                           172, 183, 194, 204, 215, 226, 236, 247, 257, 268};
// Together with kLedX this gives the upper-left corner of each LED in panel coordinates, from left
// to right. Index 10 is the middle LED; the row drops from y 60 there to 69 at both ends.
constexpr int kLedY[21] = {69, 67, 65, 63, 62, 61, 60, 60, 60, 60, 60, 60, 60, 60, 60, 61, 62, 63, 65, 67, 69};
// Bounds of the strip led_alloff. With kLedSize added, the LEDs cover x 54 to 278 and y 60 to 79,
// inside the strip's 53 to 280 and 57 to 80. An LED moved beyond that would be cut off.
constexpr int kArcX = 53, kArcY = 57, kArcW = 227, kArcH = 23;
constexpr int kLedSize = 10;
constexpr int kSegW = 34, kSegH = 44;
constexpr int kLampW = 16, kLampH = 14;

// Takes the corner of the LED's cell and centres the lamp in it. The unlit strip and the single
// lit pictures both use it, so a lit cell placed at its table position covers the unlit lamp.
void paintLed(juce::Graphics& g, float x, float y, juce::Colour c, bool on)
{
    drawLamp(g, {x + kLedSize / 2.0f, y + kLedSize / 2.0f}, 3.6f, c, on);
}

// Segments a..g of a seven-segment digit: top, upper right, lower right,
// bottom, lower left, upper left, middle.
void paintSegments(juce::Graphics& g, int w, int h, unsigned mask, bool sharp)
{
    g.fillAll(juce::Colour(0xff120606));
    // At 34 by 44 the digit spans x 6 to 24 and y 5 to 39, split at y 22. The 10 pixels kept free
    // on the right leave room for the dot.
    const float t = 4.0f, x0 = 6.0f, x1 = (float)w - 10.0f, y0 = 5.0f, ym = (float)h / 2, y1 = (float)h - 5.0f;
    // The order fixes the bits: entry i is lit by bit i of the mask, so reordering these would
    // change the shape of the notes and digits below.
    const juce::Rectangle<float> seg[7] = {{x0 + 2, y0, x1 - x0 - 4, t},        {x1 - t, y0 + 2, t, ym - y0 - 3},
                                           {x1 - t, ym + 1, t, y1 - ym - 3},    {x0 + 2, y1 - t, x1 - x0 - 4, t},
                                           {x0, ym + 1, t, y1 - ym - 3},        {x0, y0 + 2, t, ym - y0 - 3},
                                           {x0 + 2, ym - t / 2, x1 - x0 - 4, t}};
    for (int i = 0; i < 7; ++i)
    {
        // Unlit segments are drawn too, in dark red, so mask 0 gives a blank digit with its
        // segments still visible. Mask 0x06 sets bits 1 and 2, upper right and lower right, which
        // reads as 1.
        g.setColour((mask >> i) & 1 ? juce::Colour(0xffff3a1e) : juce::Colour(0xff2a0c08));
        g.fillRoundedRectangle(seg[i], 1.5f);
    }
    g.setColour(sharp ? juce::Colour(0xffff3a1e) : juce::Colour(0xff2a0c08));
    g.fillEllipse((float)w - 7.0f, 4.0f, 5.0f, 5.0f);
}

void paintTunerButton(juce::Graphics& g, int w, int h, int kind, bool on)
{
    // 0 down, 1 up, 2 flat, 3 double flat.
    drawButton(g, juce::Rectangle<float>((float)w, (float)h).reduced(2.0f), {}, on);
    const auto ink = on ? juce::Colour(0xff1a1206) : colours::label;
    if (kind < 2)
    {
        // Built around the origin pointing down, as kind 0 needs it; kind 1 turns it half a circle
        // before it is moved to the centre.
        juce::Path arrow;
        arrow.addTriangle(-7.0f, -4.0f, 7.0f, -4.0f, 0.0f, 6.0f);
        g.setColour(ink);
        g.fillPath(arrow,
                   juce::AffineTransform::rotation(kind == 1 ? kPi : 0.0f).translated((float)w / 2, (float)h / 2));
    }
    else
        drawTextFitted(g, kind == 2 ? juce::String(juce::CharPointer_UTF8("\xe2\x99\xad")) : "bb", {0, 0, w, h},
                       juce::Font("DejaVu Sans", 19.0f, juce::Font::bold), ink);
}

void addTuner(PictureList& l)
{
    add(l, "ResTuner", "tunertuner_kno", 334, 406,
        [](juce::Graphics& g, int w, int h)
        {
            fillBrushed(g, {0.0f, 0.0f, (float)w, (float)h}, juce::Colour(0xff25282e), 31);
            drawTextFitted(g, "TUNER", {16, 10, 200, 20}, sansFont(15.0f, true), colours::accent,
                           juce::Justification::centredLeft);
            // This well spans x 40 to 294 and y 44 to 174, so it surrounds the LED strip, which
            // starts at (53, 57) and measures 227 by 23.
            drawWell(g, {40.0f, 44.0f, 254.0f, 130.0f}, 8.0f);
            drawTextFitted(g, juce::CharPointer_UTF8("\xe2\x99\xad"), {40, 82, 40, 16}, sansFont(14.0f, true),
                           colours::label.withAlpha(0.6f));
            drawTextFitted(g, "#", {254, 82, 40, 16}, sansFont(14.0f, true), colours::label.withAlpha(0.6f));
            drawWell(g, {100.0f, 246.0f, 146.0f, 128.0f}, 6.0f);
            drawTextFitted(g, "MODE", {140, 255, 60, 12}, sansFont(9.0f, true), colours::label.withAlpha(0.6f));
            drawTextFitted(g, "FLAT", {140, 303, 60, 12}, sansFont(9.0f, true), colours::label.withAlpha(0.6f));
            drawTextFitted(g, "CALIB", {140, 326, 60, 12}, sansFont(9.0f, true), colours::label.withAlpha(0.6f));
            drawScrew(g, {12.0f, (float)h - 12}, 4.0f);
            drawScrew(g, {(float)w - 12, (float)h - 12}, 4.0f);
        });
    add(l, "ResTuner", "led_alloff", kArcW, kArcH,
        [](juce::Graphics& g, int, int)
        {
            // The tables hold panel coordinates, and subtracting the strip's origin makes them
            // local. LED 0 goes to (54 - 53, 69 - 57) = (1, 12), the green middle one to (107, 3).
            for (int i = 0; i < 21; ++i)
                paintLed(g, (float)(kLedX[i] - kArcX), (float)(kLedY[i] - kArcY),
                         i == 10 ? colours::lit : juce::Colour(0xffff3020), false);
        });
    add(l, "ResTuner", "led_gon", kLedSize, kLedSize,
        [](juce::Graphics& g, int, int) { paintLed(g, 0.0f, 0.0f, colours::lit, true); });
    add(l, "ResTuner", "led_ron", kLedSize, kLedSize,
        [](juce::Graphics& g, int, int) { paintLed(g, 0.0f, 0.0f, juce::Colour(0xffff3020), true); });
    for (bool on : {false, true})
        for (bool right : {false, true})
        {
            // "right" lights on the flat side and points right, towards the pitch.
            const juce::String name = juce::String(right ? "right" : "left") + (on ? "_on" : "_off");
            add(l, "ResTuner", name.toRawUTF8(), kLampW, kLampH,
                [on, right](juce::Graphics& g, int w, int h)
                {
                    juce::Path p;
                    if (right)
                        p.addTriangle(2.0f, 1.0f, 2.0f, (float)h - 1, (float)w - 2, (float)h / 2);
                    else
                        p.addTriangle((float)w - 2, 1.0f, (float)w - 2, (float)h - 1, 2.0f, (float)h / 2);
                    g.setColour(on ? juce::Colour(0xffff4a26) : juce::Colour(0xff3a1610));
                    g.fillPath(p);
                    g.setColour(juce::Colours::black);
                    g.strokePath(p, juce::PathStrokeType(1.0f));
                });
        }
    add(l, "ResTuner", "seg_off", kSegW, kSegH,
        [](juce::Graphics& g, int w, int h) { paintSegments(g, w, h, 0, false); });
    // Letters on seven segments: A b C d E F G; sharps light the dot.
    struct Note
    {
        const char* name;
        unsigned mask;
        bool sharp;
    };
    // A sharp has the mask of its natural and differs only in the dot. 0x7c sets bits 2 to 6,
    // leaving out the top and upper right, which draws a small b; 0x77 leaves out only the bottom
    // and draws A.
    const Note notes[] = {{"seg_a", 0x77, false}, {"seg_a_", 0x77, true}, {"seg_b", 0x7c, false},
                          {"seg_c", 0x39, false}, {"seg_c_", 0x39, true}, {"seg_d", 0x5e, false},
                          {"seg_d_", 0x5e, true}, {"seg_e", 0x79, false}, {"seg_f", 0x71, false},
                          {"seg_f_", 0x71, true}, {"seg_g", 0x3d, false}, {"seg_g_", 0x3d, true}};
    // Copies the Note into the painter: the array is local and ends with addTuner, while the
    // painters stay in the list.
    for (const auto& n : notes)
        add(l, "ResTuner", n.name, kSegW, kSegH,
            [n](juce::Graphics& g, int w, int h) { paintSegments(g, w, h, n.mask, n.sharp); });
    // Masks for 1 to 7 in order, so entry i gets the name ending in i + 1: digits[0] becomes
    // seg_01. 0x07 adds the top segment to the two of 1, which makes 7.
    const unsigned digits[7] = {0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07};
    for (int i = 0; i < 7; ++i)
    {
        const auto name = juce::String("seg_0") + juce::String(i + 1);
        const unsigned mask = digits[i];
        add(l, "ResTuner", name.toRawUTF8(), kSegW, kSegH,
            [mask](juce::Graphics& g, int w, int h) { paintSegments(g, w, h, mask, false); });
    }
    struct Button
    {
        const char* group;
        const char* name;
        int kind;
        bool on;
    };
    const Button buttons[] = {{"KpmJuce_TunerDown", "sita", 0, false}, {"KpmJuce_TunerDown", "sitaOn", 0, true},
                              {"KpmJuce_TunerUp", "ue", 1, false},     {"KpmJuce_TunerUp", "ueOn", 1, true},
                              {"KpmJuce_TunerB", "b", 2, false},       {"KpmJuce_TunerB", "bOn", 2, true},
                              {"KpmJuce_TunerBB", "bb", 3, false},     {"KpmJuce_TunerBB", "bbOn", 3, true}};
    for (const auto& b : buttons)
        add(l, b.group, b.name, 38, 40,
            [b](juce::Graphics& g, int w, int h) { paintTunerButton(g, w, h, b.kind, b.on); });
}
} // namespace

void addMeterArt(PictureList& l)
{
    addVu(l);
    addSignal(l);
    addTuner(l);
}
} // namespace artgen
