// The editor frame: the three layout backgrounds, the tab bar, the splash,
// the patch manager's panels and buttons, the dialog, and the cursors.
#include "EmbeddedArt.h"
#include "Paint.h"

#include <cmath>

namespace artgen
{
namespace
{
// One recess of a layout background, in picture pixels.
struct Well
{
    // The usable area; paintFrame draws the recess 4 pixels larger on each side, so {355, 51, 554,
    // 208} is painted as {351, 47, 562, 216}.
    juce::Rectangle<int> area;
    // Null for a well without a caption.
    const char* caption;
};

// Paints backdrop, border, wells and screws in that order, so the screws lie on top of any well
// that reaches a corner.
void paintFrame(juce::Graphics& g, int w, int h, const std::vector<Well>& wells, std::uint32_t seed)
{
    fillBrushed(g, {0.0f, 0.0f, (float)w, (float)h}, colours::frame, seed);
    g.setColour(colours::frameEdge);
    g.drawRect(0, 0, w, h, 2);
    for (const auto& well : wells)
    {
        drawWell(g, well.area.toFloat().expanded(4.0f), 7.0f);
        // The caption is 12 pixels high and starts 17 above the area, so it ends one pixel above
        // the recess: for y = 278 it fills 261 to 273 and the recess starts at 274. An area close
        // to the top edge has no room for it and goes without.
        if (well.caption != nullptr && well.area.getY() > 14)
            drawTextFitted(g, well.caption, {well.area.getX() + 6, well.area.getY() - 17, 200, 12},
                           sansFont(10.0f, true), colours::label.withAlpha(0.55f), juce::Justification::centredLeft);
    }
    for (int x : {8, w - 8})
        for (int y : {8, h - 8})
            if (h > 60)
                drawScrew(g, {(float)x, (float)y}, 4.0f);
}

// The signal strip has no picture of its own: each layout prints the names
// of the strip's parts where the strip places them.
void paintStripLabels(juce::Graphics& g, int x0)
{
    const auto ink = colours::label.withAlpha(0.7f);
    const auto font = sansFont(8.0f, true);
    // x counts from x0 while y is taken as it stands, so the labels move sideways with the strip
    // but keep their height in every layout. With x0 = 345, INPUT starts at 381.
    auto text = [&](const char* t, int x, int y, int w, int h) { drawTextFitted(g, t, {x0 + x, y, w, h}, font, ink); };
    text("INPUT", 36, 5, 60, 11);
    text("ST", 39, 34, 25, 11);
    text("IN", 177, 28, 26, 10);
    text("OUT", 292, 28, 28, 10);
    text("PATCH", 391, 38, 44, 8);
    text("MASTER", 428, 38, 44, 8);
    g.setColour(colours::well.brighter(0.1f));
    g.fillRoundedRectangle((float)(x0 + 176), 5.0f, 194.0f, 16.0f, 3.0f);
    for (int x : {205, 322})
        g.fillRect(x0 + x - 1, 27, 72, 12);
}

void paintFullLayout(juce::Graphics& g, int w, int h)
{
    // The order of the wells matters, because the expanded recesses overlap and a later one covers
    // an earlier one. The strip's recess ends at y = 50, for example, while the first starts at
    // 47.
    paintFrame(g, w, h,
               {{{355, 51, 554, 208}, nullptr},
                {{372, 278, 383, 161}, "CABINET"},
                {{35, 455, 878, 212}, nullptr},
                {{345, 0, 599, 46}, nullptr},
                {{778, 253, 144, 199}, nullptr},
                {{20, 43, 334, 406}, nullptr}},
               1);
    paintStripLabels(g, 345);
    // Names of the four tab buttons, printed under each button of the tab bar.
    const char* names[] = {"CATALOG", "TUNER", "ASSIGN", "PATCH"};
    // Button positions inside the tab bar, whose origin is taken as (35, 2). A button picture is
    // 45 wide and its label 57, hence the 6 pixels to the left: the first button covers 52 to 97
    // and its label 46 to 103.
    const int xs[] = {17, 86, 155, 225};
    for (int i = 0; i < 4; ++i)
        drawTextFitted(g, names[i], {35 + xs[i] - 6, 2 + 31, 57, 10}, sansFont(9.0f, true), colours::label);
}

// Uses the full layout's wells moved left by 320 or 321 pixels, with a narrower bottom well and
// without the tall one on the left. The strip labels take x0 = 24, the left edge of the strip's
// well, and the two have to move together.
void paintNarrowLayout(juce::Graphics& g, int w, int h)
{
    paintFrame(g, w, h,
               {{{34, 51, 554, 208}, nullptr},
                {{52, 278, 383, 161}, "CABINET"},
                {{30, 455, 561, 212}, nullptr},
                {{24, 0, 599, 46}, nullptr},
                {{457, 253, 144, 199}, nullptr}},
               2);
    paintStripLabels(g, 24);
}

// This picture holds just the strip, so the labels start at x0 = 0 and there are no wells or
// screws. Its width of 599 equals that of the strip's well in the other two layouts.
void paintMinLayout(juce::Graphics& g, int w, int h)
{
    fillBrushed(g, {0.0f, 0.0f, (float)w, (float)h}, colours::frame, 3);
    g.setColour(colours::frameEdge);
    g.drawRect(0, 0, w, h, 1);
    paintStripLabels(g, 0);
}

// Both states have an empty label, since the names are printed into the layout background instead.
void paintTabButton(juce::Graphics& g, int w, int h, bool on)
{
    drawButton(g, {0.0f, 0.0f, (float)w, (float)h}, {}, on);
    // A slot stripe tells the tab apart even when its label is out of sight.
    g.setColour(on ? juce::Colour(0xff3a2500) : colours::label.withAlpha(0.4f));
    g.fillRoundedRectangle((float)w * 0.3f, (float)h * 0.5f - 1.5f, (float)w * 0.4f, 3.0f, 1.5f);
}

// The well and the pedals hang on the bottom edge through h, but the pedal spacing is fixed. At
// 424 by 258 the well ends at y = 188 and the pedals start at 196.
void paintSplash(juce::Graphics& g, int w, int h)
{
    fillBrushed(g, {0.0f, 0.0f, (float)w, (float)h}, juce::Colour(0xff202329), 7);
    drawWell(g, juce::Rectangle<float>(20.0f, 20.0f, (float)w - 40, (float)h - 90), 10.0f);
    drawTextFitted(g, "KPM", {20, 36, w - 40, 90}, sansFont(84.0f, true), colours::accent);
    drawTextFitted(g, "Guitar & Bass Multi-Effect Suite", {20, 126, w - 40, 24}, sansFont(17.0f), colours::label);
    // A row of pedals as a nod to the floor the suite gives the player.
    const juce::Colour pedals[] = {juce::Colour(0xff2f8f4f), juce::Colour(0xffd0b020), juce::Colour(0xffc03a2a),
                                   juce::Colour(0xff2a63c0)};
    for (int i = 0; i < 4; ++i)
    {
        // Pedals start at x = 60, 140, 220 and 300 with gaps of 22 pixels, and the last one ends
        // at 358.
        auto r = juce::Rectangle<float>(60.0f + (float)i * 80.0f, (float)h - 62, 58, 44);
        g.setColour(pedals[i]);
        g.fillRoundedRectangle(r, 5.0f);
        // The knobs turn step by step from -0.6 to 0.6 radians, and the lamps of the first and
        // third pedal are lit.
        drawKnob(g, r.getCentre().translated(0, -6), 8.0f, -0.6f + (float)i * 0.4f, juce::Colour(0xff222222));
        drawLamp(g, r.getCentre().translated(0, 13), 3.0f, juce::Colours::red, i % 2 == 0);
    }
    drawTextFitted(g, "OVIX", {w - 90, h - 30, 80, 20}, sansFont(15.0f, true), colours::label.withAlpha(0.8f));
}

// Unlike paintFrame, this draws each well exactly as given, so callers add the margin around a
// table themselves.
void paintPanelBackground(juce::Graphics& g, int w, int h, const juce::String& title,
                          std::vector<juce::Rectangle<int>> wells)
{
    fillBrushed(g, {0.0f, 0.0f, (float)w, (float)h}, juce::Colour(0xff272a31), 11);
    g.setColour(colours::frameEdge.brighter(0.2f));
    g.drawRoundedRectangle(1.0f, 1.0f, (float)w - 2, (float)h - 2, 6.0f, 1.5f);
    drawTextFitted(g, title, {12, 6, w - 24, 16}, sansFont(12.0f, true), colours::accent,
                   juce::Justification::centredLeft);
    for (const auto& r : wells)
        drawWell(g, r.toFloat(), 4.0f);
}

// Stores the painter without running it. The name may point into a temporary string, as it does
// from addButtonPair, and such a pointer is valid only until this call returns, so the stored
// entry has to hold its own copy.
void add(PictureList& l, const char* group, const char* name, const char* ext, int w, int h,
         std::function<void(juce::Graphics&, int, int)> paint)
{
    l.push_back({group, name, ext, w, h, std::move(paint)});
}

// Adds two pictures that differ only in the lit state: the stem "dialog_ok" gives "dialog_ok_off"
// and "dialog_ok_on". The painters run after this function has returned, so they capture the label
// by value.
void addButtonPair(PictureList& l, const char* group, const char* stem, int w, int h, const char* label)
{
    const juce::String s(stem);
    const juce::String text(label);
    add(l, group, (s + "_off").toRawUTF8(), "png", w, h,
        [text](juce::Graphics& g, int w, int h) {
            drawButton(g, {0.0f, 0.0f, (float)w, (float)h}, text, false);
        });
    add(l, group, (s + "_on").toRawUTF8(), "png", w, h,
        [text](juce::Graphics& g, int w, int h) {
            drawButton(g, {0.0f, 0.0f, (float)w, (float)h}, text, true);
        });
}

// Cursors are small, two-tone and outlined so they read on any background.
void strokeCursor(juce::Graphics& g, const juce::Path& p)
{
    g.setColour(juce::Colours::white);
    g.fillPath(p);
    g.setColour(juce::Colours::black);
    g.strokePath(p, juce::PathStrokeType(1.5f));
}

void paintJackCursor(juce::Graphics& g, int, int)
{
    // A jack plug whose tip is the hot spot (2, 2).
    juce::Path tip;
    // Tip and body are built upright with the tip's end at the origin: the tip covers y 0 to 9 and
    // the body 9 to 23.
    tip.addRoundedRectangle(-2.0f, 0.0f, 4.0f, 9.0f, 1.5f);
    juce::Path body;
    body.addRoundedRectangle(-4.0f, 9.0f, 8.0f, 14.0f, 2.0f);
    // Turning by -45 degrees swings the body down and to the right, then the shift puts the tip's
    // end on the hot spot. The far end lands near (18, 18), so the plug stays inside 24 by 24.
    const auto t = juce::AffineTransform::rotation(-juce::MathConstants<float>::pi / 4).translated(2.0f, 2.0f);
    tip.applyTransform(t);
    body.applyTransform(t);
    strokeCursor(g, tip);
    // The body reverses strokeCursor's colours, dark with a white outline, and is drawn after the
    // tip to cover the joint.
    g.setColour(juce::Colour(0xff303030));
    g.fillPath(body);
    g.setColour(juce::Colours::white);
    g.strokePath(body, juce::PathStrokeType(1.0f));
}

// Builds a hand from overlapping rounded rectangles: a palm from y = 11, four fingers above it and
// a thumb.
juce::Path handPath(float fingerLength, bool pinch)
{
    juce::Path p;
    p.addRoundedRectangle(5.0f, 11.0f, 15.0f, 11.0f, 4.0f);
    for (int i = 0; i < 4; ++i)
    {
        // The second finger is the longest: a length of 9 gives 8, 9, 8 and 7. With pinch, every
        // finger but the first is folded to 3.
        const float len = pinch && i > 0 ? 3.0f : fingerLength - (float)std::abs(i - 1);
        // Only the top moves with the length. Each finger ends at y = 14, three pixels inside the
        // palm, so no gap opens, and the last one ends at x = 20 like the palm.
        p.addRoundedRectangle(5.0f + (float)i * 3.8f, 12.0f - len, 3.6f, len + 2.0f, 1.8f);
    }
    p.addRoundedRectangle(1.0f, 13.0f, 6.0f, 3.5f, 1.7f); // thumb
    return p;
}

// These painters ignore the size they are handed and draw at fixed coordinates for 24 by 24, so
// another size needs new shapes.
void add_cursors(PictureList& l)
{
    add(l, "", "orenojack", "gif", 24, 24, paintJackCursor);
    add(l, "", "orenokobushi", "gif", 24, 24,
        [](juce::Graphics& g, int, int) { strokeCursor(g, handPath(3.0f, false)); });
    add(l, "", "orenote", "gif", 24, 24, [](juce::Graphics& g, int, int) { strokeCursor(g, handPath(9.0f, false)); });
    add(l, "", "orenotsumami", "gif", 24, 24,
        [](juce::Graphics& g, int, int)
        {
            // Pinching fingers meet at the hot spot (6, 0).
            juce::Path p = handPath(3.0f, true);
            // The raised finger covers x 4.5 to 8 from the top edge and runs down into the palm.
            p.addRoundedRectangle(4.5f, 0.0f, 3.5f, 13.0f, 1.7f);
            strokeCursor(g, p);
        });
    add(l, "", "nodrag", "gif", 24, 24,
        [](juce::Graphics& g, int, int)
        {
            // Hot spot (0, 0): a small arrow with the no-entry sign beside it.
            juce::Path arrow;
            arrow.startNewSubPath(0.0f, 0.0f);
            arrow.lineTo(0.0f, 12.0f);
            arrow.lineTo(3.5f, 9.0f);
            arrow.lineTo(8.0f, 8.0f);
            arrow.closeSubPath();
            strokeCursor(g, arrow);
            g.setColour(juce::Colours::white);
            g.fillEllipse(9.0f, 9.0f, 14.0f, 14.0f);
            g.setColour(juce::Colour(0xffd02020));
            // With its thickness of 2.5 the ring reaches from 9.25 to 22.75, just inside the white
            // disc that spans 9 to 23.
            g.drawEllipse(10.5f, 10.5f, 11.0f, 11.0f, 2.5f);
            g.drawLine(12.5f, 20.0f, 19.5f, 13.0f, 2.5f);
        });
}
} // namespace

// Appends the pictures to the list; nothing is painted until an entry is rendered. Most painters
// use fixed coordinates, so a size given here can't change without its painter.
void addShellArt(PictureList& l)
{
    add(l, "ResLayout", "ap", "jpg", 944, 672, paintFullLayout);
    add(l, "ResLayout", "ap_nocat", "jpg", 624, 672, paintNarrowLayout);
    add(l, "ResLayout", "ap_min", "jpg", 599, 47, paintMinLayout);

    add(l, "ResTab", "btnoffimage", "png", 45, 16,
        [](juce::Graphics& g, int w, int h) { paintTabButton(g, w, h, false); });
    add(l, "ResTab", "btnonimage", "png", 45, 16,
        [](juce::Graphics& g, int w, int h) { paintTabButton(g, w, h, true); });
    // The dark rim has a radius of 3.6 and fits the 8-pixel picture. The lit glow would reach 5.2
    // from the centre and is cut off at the edges.
    add(l, "ResTab", "ledoffimage", "png", 8, 8,
        [](juce::Graphics& g, int, int) {
            drawLamp(g, {4.0f, 4.0f}, 2.6f, colours::lit, false);
        });
    add(l, "ResTab", "ledonimage", "png", 8, 8,
        [](juce::Graphics& g, int, int) {
            drawLamp(g, {4.0f, 4.0f}, 2.6f, colours::lit, true);
        });

    add(l, "KSplash", "splash", "jpg", 424, 258, paintSplash);

    add(l, "ResPatch", "patch_bkgd", "png", 325, 402,
        [](juce::Graphics& g, int w, int h)
        {
            // Wells just around the bank table (50, 41) and the patch table
            // (50, 191) the panel lays over them.
            paintPanelBackground(g, w, h, "BANK", {{46, 37, 252, 115}, {46, 187, 252, 155}});
            // The second heading stands between the wells, which leave y 152 to 187 free.
            drawTextFitted(g, "PATCH", {12, 168, 200, 16}, sansFont(12.0f, true), colours::accent,
                           juce::Justification::centredLeft);
        });
    add(l, "ResPatch", "patch_storeas_bkgd", "png", 309, 400,
        [](juce::Graphics& g, int w, int h)
        {
            // Around the dialog's tables at (35, 38) and (35, 188).
            paintPanelBackground(g, w, h, "STORE AS", {{31, 34, 250, 114}, {31, 184, 250, 155}});
            // Here the free band is y 148 to 184, so the heading sits two pixels higher than on
            // the patch panel.
            drawTextFitted(g, "PATCH", {12, 166, 200, 16}, sansFont(12.0f, true), colours::accent,
                           juce::Justification::centredLeft);
        });
    add(l, "ResPatch", "dialog_bkgd", "jpg", 288, 161,
        [](juce::Graphics& g, int w, int h)
        {
            // The message is written into (42, 36, 224, 74); the sign beside it.
            paintPanelBackground(g, w, h, "KPM", {{36, 30, 240, 86}});
            g.setColour(colours::accent);
            juce::Path sign;
            // The sign ends at x = 30, left of the well that starts at 36.
            sign.addTriangle(20.0f, 40.0f, 30.0f, 58.0f, 10.0f, 58.0f);
            g.fillPath(sign);
            drawTextFitted(g, "!", {10, 43, 20, 15}, sansFont(12.0f, true), juce::Colour(0xff1a1206));
        });
    addButtonPair(l, "ResPatch", "dialog_ok", 70, 30, "OK");
    addButtonPair(l, "ResPatch", "dialog_cancel", 70, 30, "Cancel");
    addButtonPair(l, "ResPatch", "folder", 57, 20, "Folder");
    addButtonPair(l, "ResPatch", "bank_new", 57, 20, "New");
    addButtonPair(l, "ResPatch", "bank_delete", 57, 20, "Delete");
    addButtonPair(l, "ResPatch", "bank_import", 57, 20, "Import");
    addButtonPair(l, "ResPatch", "bank_export", 57, 20, "Export");
    addButtonPair(l, "ResPatch", "patch_import", 72, 20, "Import");
    addButtonPair(l, "ResPatch", "patch_export", 72, 20, "Export");
    addButtonPair(l, "ResPatch", "patch_store", 72, 20, "Store");
    addButtonPair(l, "ResPatch", "patch_new", 72, 20, "New");
    addButtonPair(l, "ResPatch", "patch_delete", 72, 20, "Delete");
    addButtonPair(l, "ResPatch", "patch_storeas", 72, 20, "Store As");

    add_cursors(l);
}
} // namespace artgen
