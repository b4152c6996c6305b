// The floor, its cables and tools, and the amplifier and cabinet panes.
#include "CableGeometry.h"
#include "EmbeddedArt.h"
#include "Paint.h"

#include <cmath>

namespace artgen
{
namespace
{
// A full turn in radians; the sines below multiply it by a count of cycles.
constexpr float kTwoPi = 6.28318531f;

// The painter is stored with the entry and not run here, so whatever it captures has to stay valid
// for as long as the list does.
void add(PictureList& l, const char* group, const char* name, const char* ext, int w, int h,
         std::function<void(juce::Graphics&, int, int)> paint)
{
    l.push_back({group, name, ext, w, h, std::move(paint)});
}

// Dark stage boards. Everything periodic runs a whole number of times across
// the tile and the rows divide its height, so the tile repeats without seams.
void paintFloor(juce::Graphics& g, int w, int h)
{
    // Left uncleared because the loops below write every pixel.
    juce::Image img(juce::Image::RGB, w, h, false);
    constexpr int rows = 7;
    // Needs a height of at least 7, or the division by rowH below would be by zero. The registered
    // height of 343 gives rows of exactly 49 pixels.
    const int rowH = h / rows;
    {
        // The inner scope ends the pixel access before the image is drawn.
        juce::Image::BitmapData px(img, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
        {
            // The clamp puts any pixels left over by the integer division into the last row.
            const int row = juce::jmin(rows - 1, y / rowH);
            const int inRow = y - row * rowH;
            // Rows alternate between 3 and 4 planks. The count must stay whole, so that a plank
            // cut by the right edge continues at the left one.
            const int planks = 3 + row % 2;
            // Shifts each row's joints sideways by its own amount; the value depends on the row
            // alone, so it holds across the whole tile.
            const float phase = hashNoise(row, 1, 77);
            for (int x = 0; x < w; ++x)
            {
                const float u = (float)x / (float)w;
                const float pos = u * (float)planks + phase;
                const int plank = (int)std::floor(pos);
                const float inPlank = pos - (float)plank;
                // The plank number is wrapped so that both halves of a cut plank share one tone:
                // with 3 planks, number 3 at the right edge becomes 0, the one at the left edge.
                // Adding planks before the second modulo keeps a negative number in range. The
                // factor 8 exceeds the plank count, so no two rows use the same key.
                const float tone = 0.85f + 0.3f * hashNoise(row * 8 + ((plank % planks) + planks) % planks, 3, 78);
                // 23 and 61 are whole cycles over the width, which lets the grain meet itself at
                // the tile's edges. The inRow terms slant the streaks.
                const float grain = 0.5f +
                                    0.25f * std::sin(kTwoPi * (u * 23.0f + (float)inRow / (float)rowH * 1.3f + phase)) +
                                    0.25f * std::sin(kTwoPi * (u * 61.0f + (float)inRow * 0.21f));
                float v = (0.16f + 0.05f * grain) * tone + 0.025f * (hashNoise(x, y, 79) - 0.5f);
                // Distance to the nearer plank end in pixels, so that joints are equally thin in
                // rows of 3 and of 4 planks. Each plank darkens its own last pixel, which makes a
                // joint about two pixels wide.
                const float edgeDistance = juce::jmin(inPlank, 1.0f - inPlank) * (float)w / (float)planks;
                if (inRow == 0 || edgeDistance < 1.0f)
                    v *= 0.35f;
                else if (inRow == 1)
                    v *= 1.35f;
                // Red is raised and blue lowered for a warm brown; the limits keep each channel
                // within the range a colour accepts.
                const auto c =
                    juce::Colour::fromFloatRGBA(juce::jlimit(0.0f, 1.0f, v * 1.25f), juce::jlimit(0.0f, 1.0f, v),
                                                juce::jlimit(0.0f, 1.0f, v * 0.78f), 1.0f);
                px.setPixelColour(x, y, c);
            }
        }
    }
    g.drawImageAt(img, 0, 0);
}

// A shielded cable along a path in one of the three styles the floor draws.
void strokeCable(juce::Graphics& g, const juce::Path& p, CableStyle style)
{
    // The shadow is a picture of its own, moved 3 right and 6 down from the cable's path. Two
    // translucent strokes fake a soft edge: the rim has an alpha of 0.22, and the middle, where
    // both overlap, about 0.45 (1 - 0.78 * 0.7).
    if (style == CableStyle::shadow)
    {
        g.setColour(juce::Colours::black.withAlpha(0.22f));
        g.strokePath(p, juce::PathStrokeType(17.0f), juce::AffineTransform::translation(3.0f, 6.0f));
        g.setColour(juce::Colours::black.withAlpha(0.3f));
        g.strokePath(p, juce::PathStrokeType(11.0f), juce::AffineTransform::translation(3.0f, 6.0f));
        return;
    }
    const bool lit = style == CableStyle::lit;
    // The tube is built from strokes of falling width, so the order matters: the 8-pixel body
    // leaves 2 pixels of the 12-pixel edge colour showing on either side.
    g.setColour(lit ? juce::Colour(0xff3a5a10) : juce::Colour(0xff0c0c0d));
    g.strokePath(p, juce::PathStrokeType(12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.setColour(lit ? juce::Colour(0xff8ad830) : juce::Colour(0xff2c2d30));
    g.strokePath(p, juce::PathStrokeType(8.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    // The braid's sheen along the middle of the tube.
    g.setColour(lit ? juce::Colour(0xffd8ff90) : juce::Colour(0xff5a5c62));
    g.strokePath(p, juce::PathStrokeType(2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

// Runs from row y0 at the left edge to row y1 at the right. It starts and ends 4 pixels outside
// the picture, so the butt ends of the strokes are cut off and the cable fills the edge columns.
juce::Path cablePath(int w, float y0, float y1)
{
    juce::Path p;
    const float run = 18.0f;
    p.startNewSubPath(-4.0f, y0);
    p.lineTo(run, y0);
    const float mid = (float)w / 2.0f;
    // Both control points sit at mid-width on the row of their own end, so the curve leaves and
    // arrives level and joins the straight 18-pixel runs without a kink. Equal rows give a
    // straight cable.
    p.cubicTo(mid, y0, mid, y1, (float)w - run, y1);
    p.lineTo((float)w + 4.0f, y1);
    return p;
}

void addCables(PictureList& l)
{
    // The two arrays run in parallel: the suffix at an index names the style at the same index.
    const char* suffix[] = {"_b", "_g", "_sh"};
    const CableStyle styles[] = {CableStyle::plain, CableStyle::lit, CableStyle::shadow};
    for (const auto& shape : cableShapes())
        for (int s = 0; s < 3; ++s)
        {
            const auto name = juce::String("shield_") + shape.name + suffix[s];
            const auto style = styles[s];
            // Shape and style are captured by value, since the painter outlives the loop
            // variables.
            add(l, "ResFloor", name.toRawUTF8(), "png", kCableWidth, shape.height,
                [shape, style](juce::Graphics& g, int w, int)
                { strokeCable(g, cablePath(w, (float)shape.startRow, (float)shape.endRow), style); });
        }
    // The vertical cable comes only as plain and lit, the first two styles; it gets no shadow
    // picture.
    for (int s = 0; s < 2; ++s)
    {
        const auto style = styles[s];
        add(l, "ResFloor", s == 0 ? "shield_v_b" : "shield_v_g", "png", 224, 213,
            [style](juce::Graphics& g, int, int h)
            {
                // Stretched from the floor's top down to the jack; the cable hangs
                // over the jack's centre, 93 + 17 pixels from the left.
                juce::Path p;
                // The path passes both edges by 4 pixels to hide its ends. Each row of the picture
                // is alike, so stretching it in height does not distort the cable.
                p.startNewSubPath(110.0f, -4.0f);
                p.lineTo(110.0f, (float)h + 4.0f);
                strokeCable(g, p, style);
            });
    }
}

void paintBar(juce::Graphics& g, int w, int h, const juce::String& text)
{
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff4a4e57), 0.0f, 0.0f, juce::Colour(0xff1c1e22), (float)w, 0.0f, false));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)w, (float)h, 3.0f);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(0.5f, 0.5f, (float)w - 1, (float)h - 1, 3.0f, 1.0f);
    // One screw near each end, 8 pixels in.
    for (int y : {8, h - 8})
        drawScrew(g, {(float)w / 2, (float)y}, 3.0f);
    g.saveState();
    // Turns the text to read from bottom to top. A local point (x, y) lands at (y, h - x), so the
    // text box below has the bar's height as its width: for a 25 by 212 bar it is 172 by 25, and
    // the 20 pixels cut from each end keep it off the screws.
    g.addTransform(juce::AffineTransform::rotation(-kTwoPi / 4).translated(0.0f, (float)h));
    drawTextFitted(g, text, {20, 0, h - 40, w}, sansFont(12.0f, true), colours::accent);
    g.restoreState();
}

// The triangle is inset from the picture's edges, which leaves room for the shadow that is drawn
// first, 1.5 right and 2 down.
void paintTriangle(juce::Graphics& g, int w, int h, bool right, bool lit)
{
    juce::Path p;
    if (right)
        p.addTriangle(5.0f, 3.0f, 5.0f, (float)h - 3, (float)w - 4, (float)h / 2);
    else
        p.addTriangle((float)w - 5, 3.0f, (float)w - 5, (float)h - 3, 4.0f, (float)h / 2);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillPath(p, juce::AffineTransform::translation(1.5f, 2.0f));
    g.setGradientFill(juce::ColourGradient(lit ? colours::accent.brighter(0.4f) : juce::Colour(0xff8a8d95), 0.0f, 0.0f,
                                           lit ? colours::accent.darker(0.3f) : juce::Colour(0xff44474e), 0.0f,
                                           (float)h, false));
    g.fillPath(p);
    g.setColour(juce::Colours::black);
    g.strokePath(p, juce::PathStrokeType(1.2f));
}

// Works in fixed coordinates and ignores the size it is given; they suit the registered 30 by 34
// pixels.
void paintMagnifier(juce::Graphics& g, int, int, bool plus)
{
    const juce::Point<float> c(12.5f, 12.5f);
    g.setColour(juce::Colour(0xff2a1a10));
    // The handle goes first because it starts about 9 pixels from the lens centre, under the ring
    // that is drawn over it.
    g.drawLine(19.0f, 19.0f, 27.0f, 31.0f, 5.5f);
    g.setColour(juce::Colour(0xff8a5a30));
    g.drawLine(19.5f, 19.5f, 26.5f, 30.0f, 3.0f);
    g.setColour(juce::Colour(0xffb8bcc4));
    g.drawEllipse(c.x - 10.0f, c.y - 10.0f, 20.0f, 20.0f, 3.0f);
    g.setColour(juce::Colour(0x9fb8e0ff));
    // Radius 8.5 is the ring's inner edge: radius 10 less half of its 3-pixel stroke.
    g.fillEllipse(c.x - 8.5f, c.y - 8.5f, 17.0f, 17.0f);
    g.setColour(juce::Colour(0xff10161e));
    // The bar alone is the minus sign; the upright below turns it into a plus.
    g.fillRect(c.x - 5.0f, c.y - 1.25f, 10.0f, 2.5f);
    if (plus)
        g.fillRect(c.x - 1.25f, c.y - 5.0f, 2.5f, 10.0f);
}

void paintTrashCan(juce::Graphics& g, int w, int h, bool open)
{
    // The body begins at row 13 to leave space for the lid above it.
    const auto body = juce::Rectangle<float>(6.0f, 13.0f, (float)w - 12, (float)h - 14);
    juce::Path can;
    can.startNewSubPath(body.getX(), body.getY());
    can.lineTo(body.getRight(), body.getY());
    can.lineTo(body.getRight() - 3.0f, body.getBottom());
    can.lineTo(body.getX() + 3.0f, body.getBottom());
    can.closeSubPath();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffa8acb4), body.getX(), 0.0f, juce::Colour(0xff50535a),
                                           body.getRight(), 0.0f, false));
    g.fillPath(can);
    g.setColour(juce::Colour(0xff2a2c30));
    g.strokePath(can, juce::PathStrokeType(1.0f));
    // Three ribs at the quarters of the body: at a width of 36 they stand at x = 12, 18 and 24.
    for (int i = 1; i < 4; ++i)
    {
        const float x = body.getX() + body.getWidth() * (float)i / 4.0f;
        g.drawLine(x, body.getY() + 4.0f, x, body.getBottom() - 4.0f, 1.2f);
    }
    juce::Path lid;
    lid.addRoundedRectangle(3.0f, 7.0f, (float)w - 6, 5.0f, 1.5f);
    lid.addRoundedRectangle((float)w / 2 - 5, 4.0f, 10.0f, 4.0f, 1.5f);
    // Opening turns the lid about its lower left corner, so that the right side rises, and then
    // lifts it by 3 pixels. Fill and outline must use the same transform to stay together.
    const auto lidMove =
        open ? juce::AffineTransform::rotation(-0.55f, 3.0f, 12.0f).translated(0.0f, -3.0f) : juce::AffineTransform();
    g.setColour(open ? colours::accent : juce::Colour(0xff8a8d95));
    g.fillPath(lid, lidMove);
    g.setColour(juce::Colour(0xff2a2c30));
    g.strokePath(lid, juce::PathStrokeType(1.0f), lidMove);
}

void paintNoAmp(juce::Graphics& g, int w, int h)
{
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff1e1a22), 0.0f, 0.0f, juce::Colour(0xff0e0d10), 0.0f, (float)h, false));
    g.fillAll();
    // Stage curtain folds behind the empty amp stand.
    for (int x = 0; x < w; ++x)
    {
        // Fold goes from 0 to 1 and back every 37 pixels, giving the red columns an alpha between
        // 0.10 and 0.22 over the gradient.
        const float fold = 0.5f + 0.5f * std::sin(kTwoPi * (float)x / 37.0f);
        g.setColour(juce::Colour(0xff5a1418).withAlpha(0.10f + 0.12f * fold));
        g.fillRect((float)x, 0.0f, 1.0f, (float)h - 40);
    }
    // Centred for a picture 554 wide (97 + 360 / 2 = 277). Its bottom at 158 stays above the floor
    // strip, which starts at 168 when the height is 208.
    const auto outline = juce::Rectangle<float>(97.0f, 38.0f, 360.0f, 120.0f);
    juce::Path dashed;
    juce::Path box;
    box.addRoundedRectangle(outline, 10.0f);
    const float dashes[] = {9.0f, 6.0f};
    // The dashes, 9 pixels on and 6 off, come back as closed outlines, which is why the result is
    // filled and not stroked.
    juce::PathStrokeType(2.0f).createDashedStroke(dashed, box, dashes, 2);
    g.setColour(colours::label.withAlpha(0.35f));
    g.fillPath(dashed);
    drawTextFitted(g, "NO AMPLIFIER", outline.toNearestInt().withTrimmedBottom(40), sansFont(26.0f, true),
                   colours::label.withAlpha(0.6f));
    drawTextFitted(g, "Drag an amplifier from the catalog here", outline.toNearestInt().withTrimmedTop(70),
                   sansFont(14.0f), colours::label.withAlpha(0.45f));
    g.setColour(juce::Colour(0xff2a221c));
    g.fillRect(0, h - 40, w, 40);
    g.setColour(juce::Colour(0xff0a0908));
    g.fillRect(0, h - 40, w, 2);
}

// A studio room: treated wall, skirting and a wooden floor, with light from
// above where the cabinet stands.
void paintCabinetRoom(juce::Graphics& g, int w, int h)
{
    // A height of 383 puts the floor's top at row 287.
    const int floorTop = h * 3 / 4;
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3430), (float)w / 2, 0.0f, juce::Colour(0xff15120f), 0.0f,
                                           (float)floorTop, true));
    g.fillRect(0, 0, w, floorTop);
    const int panel = 76;
    // Twelve panels of 76 fill a width of 912 exactly. The fourth row starts at 238 and reaches
    // below the floor line, so the skirting and the floor must be painted after the panels to
    // cover it.
    for (int x = 0; x < w; x += panel)
        for (int y = 10; y < floorTop - 20; y += panel)
        {
            const auto r = juce::Rectangle<float>((float)x + 4, (float)y, (float)panel - 8, (float)panel - 8);
            g.setColour(juce::Colours::black.withAlpha(0.22f + 0.1f * hashNoise(x, y, 91)));
            g.fillRoundedRectangle(r, 4.0f);
            g.setColour(juce::Colours::white.withAlpha(0.05f));
            g.drawRoundedRectangle(r, 4.0f, 1.0f);
        }
    g.setColour(juce::Colour(0xff0c0a08));
    g.fillRect(0, floorTop - 8, w, 8);
    for (int y = floorTop; y < h; ++y)
    {
        const float t = (float)(y - floorTop) / (float)(h - floorTop);
        g.setColour(juce::Colour(0xff4a3422).interpolatedWith(juce::Colour(0xff24180f), t));
        g.fillRect(0, y, w, 1);
    }
    // Each line's upper end lies at 0.6 of its lower end's distance from the middle: x = 0 at the
    // bottom meets the wall at about 182 for a width of 912. The 400 extra pixels on both sides
    // are needed to fill the upper corners of the floor.
    for (int x = -400; x < w + 400; x += 64)
    {
        // Boards run towards the viewer.
        g.setColour(juce::Colours::black.withAlpha(0.35f));
        g.drawLine((float)w / 2 + ((float)x - (float)w / 2) * 0.6f, (float)floorTop, (float)x, (float)h, 1.0f);
    }
    // Painted last so that the light falls on wall and floor alike; it fades out with distance
    // from the top centre.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.12f), (float)w / 2, 0.0f,
                                           juce::Colours::transparentWhite, (float)w / 2 + 300, (float)h, true));
    g.fillRect(0, 0, w, h);
}
} // namespace

// Only registers the pictures with their sizes and painters; nothing is drawn here. Several
// painters use fixed coordinates, so a changed size means checking its painter too.
void addFloorArt(PictureList& l)
{
    add(l, "ResFloor", "floor", "jpg", 2333, 343, paintFloor);
    add(l, "ResFloor", "barinput", "png", 25, 212, [](juce::Graphics& g, int w, int h) { paintBar(g, w, h, "INPUT"); });
    add(l, "ResFloor", "baroutput", "png", 25, 212,
        [](juce::Graphics& g, int w, int h) { paintBar(g, w, h, "OUTPUT"); });
    for (int lit = 0; lit < 2; ++lit)
        for (int right = 0; right < 2; ++right)
        {
            // Gives triangle01l, triangle01r, triangle02l and triangle02r, where 02 is the lit
            // pair.
            const auto name = juce::String("triangle0") + juce::String(lit + 1) + (right ? "r" : "l");
            add(l, "ResFloor", name.toRawUTF8(), "png", 27, 30,
                [lit, right](juce::Graphics& g, int w, int h) { paintTriangle(g, w, h, right != 0, lit != 0); });
        }
    add(l, "ResFloor", "magnifier_plus", "png", 30, 34,
        [](juce::Graphics& g, int w, int h) { paintMagnifier(g, w, h, true); });
    add(l, "ResFloor", "magnifier_minus", "png", 30, 34,
        [](juce::Graphics& g, int w, int h) { paintMagnifier(g, w, h, false); });
    add(l, "ResFloor", "trash_can01", "png", 36, 43,
        [](juce::Graphics& g, int w, int h) { paintTrashCan(g, w, h, false); });
    add(l, "ResFloor", "trash_can02", "png", 36, 43,
        [](juce::Graphics& g, int w, int h) { paintTrashCan(g, w, h, true); });
    addCables(l);

    // These two sizes equal the amplifier pane and the room picture in Faceplate.h.
    add(l, "ResAmp", "noamp", "jpg", 554, 208, paintNoAmp);
    add(l, "ResCabi", "bkgd", "jpg", 912, 383, paintCabinetRoom);
    add(l, "ResCabi", "magplus", "png", 30, 34, [](juce::Graphics& g, int w, int h) { paintMagnifier(g, w, h, true); });
    add(l, "ResCabi", "magminus", "png", 30, 34,
        [](juce::Graphics& g, int w, int h) { paintMagnifier(g, w, h, false); });
}
} // namespace artgen
