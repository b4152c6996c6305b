/*
 * Turns a module's parameter list into its faceplate: a Description with geometry, jacks and
 * controls, plus the painted pictures. buildModuleResources() picks a builder by module kind. The
 * pedal and amplifier builders plan a look for each named parameter, place the controls in a grid,
 * paint the background around them and derive the thumbnail from both; cabinets, microphones and
 * the amplifier model are drawn from fixed shapes. Sizes must be settled before jacks, zoom area
 * and painting, which read them. toXml() writes a Description as an element tree, without the
 * pictures.
 */
#include "Faceplate.h"

#include "CommonFrames.h"
#include "Paint.h"

#include <cmath>

namespace artgen
{
namespace
{
// A parameter with n steps has n + 1 positions, so selectors cover 3 to 13 positions. Raising this
// limit needs a selector frame set in the common frames for each further count, because
// makeControl() looks the set up by steps + 1.
constexpr int kMaxSelectorSteps = 12;

enum class Look
{
    footswitch,
    toggle,
    selector,
    knob,
    slider
};

struct Planned
{
    // Index into ModuleInfo::parameters, not the position in the plan; the two differ as soon as
    // an unnamed parameter has been skipped.
    int prm = 0;
    Look look = Look::knob;
    int steps = 0;
    juce::String label;
    float value = 0.0f;
};

// A travel control needs both a fine resolution and a telling name. A parameter called "Position"
// with 3 steps is therefore a selector, and one with 100 steps a slider.
bool isPedalPosition(const ParameterInfo& p)
{
    const juce::String name(p.name);
    return p.steps > kMaxSelectorSteps && (name.containsIgnoreCase("pedal") || name.containsIgnoreCase("position"));
}

// Each parameter with a name gets one control of the look its steps call for.
std::vector<Planned> planControls(const ModuleInfo& info, bool effect)
{
    std::vector<Planned> planned;
    for (int i = 0; i < (int)info.parameters.size(); ++i)
    {
        const auto& p = info.parameters[(size_t)i];
        // Names made of blanks count as empty. The skipped parameter still uses up its index, so
        // the prm of those after it stays right.
        if (juce::String(p.name).trim().isEmpty())
            continue;
        Planned c;
        c.prm = i;
        c.steps = p.steps;
        c.label = juce::String(p.name).trim().toUpperCase();
        c.value = p.value;
        // Sorted by steps: 0 or 1 gives a switch, 2 to 12 a selector, more a slider or a knob.
        // Only parameter 0 of an effect can become the footswitch, so a plan holds at most one; if
        // parameter 0 is unnamed or has more than one step, there is none. Amplifiers pass false
        // and get a toggle there instead.
        if (p.steps <= 1)
            c.look = effect && i == 0 ? Look::footswitch : Look::toggle;
        else if (p.steps <= kMaxSelectorSteps)
            c.look = Look::selector;
        else if (isPedalPosition(p))
            c.look = Look::slider;
        else
            c.look = Look::knob;
        planned.push_back(c);
    }
    return planned;
}

// The control of one planned parameter centred in a cell.
ControlSpec makeControl(const Planned& p, juce::Rectangle<int> cell, const juce::String& knobSet, int band, int& index)
{
    ControlSpec c;
    c.index = index++;
    c.prm = p.prm;
    c.label = p.label;
    juce::String set;
    switch (p.look)
    {
    case Look::knob:
        c.type = "Knob";
        set = knobSet;
        c.max = kKnobFrames;
        break;
    case Look::selector:
        c.type = "ImgKey";
        set = selectorName(p.steps + 1);
        c.max = p.steps + 1;
        break;
    case Look::toggle:
        c.type = "ImgKey";
        set = "toggle";
        c.max = 2;
        break;
    case Look::slider:
        c.type = "Slider";
        set = "pedalthumb";
        break;
    case Look::footswitch:
        c.type = "PushKey";
        set = "footsw";
        break;
    }
    c.img = "Common:" + set;
    const auto& frames = commonFrame(set);
    if (p.look == Look::slider)
    {
        c.slWidth = frames.width;
        c.slHeight = frames.height;
        // The slider is as tall as the cell allows while leaving 14 pixels for the label, up to
        // 60: a 66 pixel cell gives 52. withCentre() serves only the horizontal position, since
        // setY() then moves the slider to the top of the cell.
        c.bounds =
            juce::Rectangle<int>(frames.width, juce::jmin(cell.getHeight() - 14, 60)).withCentre(cell.getCentre());
        c.bounds.setY(cell.getY());
    }
    else
    {
        // Controls of a row share the middle of a band, labels one line
        // under it.
        const int rowBand = juce::jmax(band, frames.height);
        // With a band of 44, a control 30 tall is centred 22 below the cell's top and its label
        // starts at 45. A picture taller than the band widens it for its own cell only, which
        // drops that control and its label below its neighbours'.
        c.bounds = juce::Rectangle<int>(frames.width, frames.height)
                       .withCentre({cell.getCentreX(), cell.getY() + rowBand / 2});
        c.labelY = cell.getY() + rowBand + 1;
    }
    c.centre = {c.bounds.getWidth() / 2, c.bounds.getHeight() / 2};
    return c;
}

// Tap tempo and typed time for the parameter a module's time lands in.
void addTimeControls(const ModuleInfo& info, juce::Rectangle<int> row, std::vector<ControlSpec>& out, int& index)
{
    // Only the row's corner is used; the controls run rightwards from it and are not wrapped, so
    // the caller has to reserve the width.
    int x = row.getX();
    for (int i = 0; i < (int)info.parameters.size(); ++i)
    {
        if (!info.parameters[(size_t)i].takesTime)
            continue;
        // Both controls carry the same prm but get an index each; 6 pixels separate each control
        // from the next.
        for (const char* type : {"Tap", "NInputKey"})
        {
            const auto& frames = commonFrame(juce::String(type) == "Tap" ? "tap" : "time");
            ControlSpec c;
            c.index = index++;
            c.prm = i;
            c.type = type;
            c.img = "Common:" + frames.name;
            c.bounds = {x, row.getY(), frames.width, frames.height};
            c.label = {};
            out.push_back(c);
            x += frames.width + 6;
        }
    }
}

bool hasTimeControls(const ModuleInfo& info)
{
    for (const auto& p : info.parameters)
        if (p.takesTime)
            return true;
    return false;
}

int countTimeParameters(const ModuleInfo& info)
{
    int n = 0;
    for (const auto& p : info.parameters)
        n += p.takesTime ? 1 : 0;
    return n;
}

juce::Colour inkOn(juce::Colour body)
{
    return body.getPerceivedBrightness() > 0.55f ? juce::Colour(0xff1a1a1a) : juce::Colour(0xfff2efe6);
}

juce::String displayName(const juce::String& type)
{
    const auto* e = findCatalogEntry(type);
    return e != nullptr ? juce::String(e->name) : type;
}

juce::Colour bodyColour(const juce::String& type)
{
    const auto* e = findCatalogEntry(type);
    return e != nullptr ? juce::Colour(e->colour) : juce::Colour(0xff606670);
}

void drawJackSocket(juce::Graphics& g, juce::Point<int> jack)
{
    const auto c = juce::Point<float>((float)jack.x + kJackWidth / 2.0f, (float)jack.y + kJackHeight / 2.0f);
    g.setColour(juce::Colour(0xff101012));
    g.fillRoundedRectangle(juce::Rectangle<float>(22.0f, 30.0f).withCentre(c), 4.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd8dae0), c.x - 8, c.y - 8, juce::Colour(0xff5a5c62),
                                           c.x + 8, c.y + 8, false));
    g.fillEllipse(juce::Rectangle<float>(16.0f, 16.0f).withCentre(c));
    g.setColour(juce::Colours::black);
    g.fillEllipse(juce::Rectangle<float>(7.0f, 7.0f).withCentre(c));
}

// Each label gets a box 68 wide and 12 high around the control's middle, whatever the control's
// width. A negative labelY means no line was fixed, and the label goes right under the control's
// bounds. Controls with an empty label, like the footswitch, are left out.
void drawLabels(juce::Graphics& g, const std::vector<ControlSpec>& controls, juce::Colour ink, float size)
{
    for (const auto& c : controls)
        if (c.label.isNotEmpty())
            drawTextFitted(g, c.label,
                           {c.bounds.getCentreX() - 34, c.labelY >= 0 ? c.labelY : c.bounds.getBottom() + 1, 68, 12},
                           sansFont(size, true), ink);
}

// The faceplate with every control drawn at its starting value: the
// catalog's thumbnails and drag pictures show it so.
juce::Image composite(const juce::Image& background, const std::vector<ControlSpec>& controls, const ModuleInfo* info)
{
    // juce::Image shares its pixels between copies, so without createCopy() the controls would be
    // drawn into the caller's background as well.
    juce::Image image = background.createCopy();
    juce::Graphics g(image);
    for (const auto& c : controls)
    {
        if (!c.img.startsWith("Common:"))
            continue;
        const auto& set = commonFrame(c.img.fromFirstOccurrenceOf("Common:", false, false));
        int frame = 0;
        // Frame 0 is used when there is nothing to choose by: no module info, a prm past the end,
        // a set of one frame, or one of the key types named here.
        if (info != nullptr && c.prm < (int)info->parameters.size() && set.frames > 1 && c.type != "PushKey" &&
            c.type != "Tap" && c.type != "NInputKey")
        {
            const auto& p = info->parameters[(size_t)c.prm];
            // An LED is on for any value above zero. Other sets spread their frames over the
            // steps, rounding down: step 50 of 100 with 31 frames gives 50 * 30 / 100 = 15, and
            // the last step gives the last frame. jmax() avoids a division by zero for a parameter
            // without steps.
            if (c.type == "Led")
                frame = p.value > 0.0f ? 1 : 0;
            else
                frame = stepOf(p, p.value) * (set.frames - 1) / juce::jmax(1, p.steps);
        }
        if (c.type == "Slider")
        {
            // The thumb goes to the middle of its travel and does not follow the parameter: bounds
            // 52 high with a thumb of 11 leave a travel of 40, so it sits 20 below the top.
            const int travel = c.bounds.getHeight() - c.slHeight - 1;
            g.drawImageAt(set.render(0), c.bounds.getX(), c.bounds.getY() + travel / 2);
        }
        else
            g.drawImageAt(set.render(frame), c.bounds.getX(), c.bounds.getY());
    }
    return image;
}

juce::Image scaledInto(const juce::Image& source, int w, int h)
{
    juce::Image out(juce::Image::ARGB, w, h, true);
    juce::Graphics g(out);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // The smaller ratio keeps the whole source visible in its own proportions; the rest stays
    // transparent. 200 by 300 into 100 by 100 scales by 1/3 to about 67 by 100, with some 17
    // pixels free on the left and right. The source must not be empty, since its sides are
    // divisors.
    const float s = juce::jmin((float)w / (float)source.getWidth(), (float)h / (float)source.getHeight());
    const float dw = (float)source.getWidth() * s, dh = (float)source.getHeight() * s;
    g.drawImage(source, juce::Rectangle<float>(((float)w - dw) / 2, ((float)h - dh) / 2, dw, dh));
    return out;
}

juce::Image paintPicture(int w, int h, const std::function<void(juce::Graphics&)>& paint)
{
    // Starts out fully transparent, so what paint leaves alone stays see-through. paint runs
    // before the function returns, which is why callers may capture their locals by reference.
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    paint(g);
    return image;
}

// The zoom area is computed from width and height, so both must be final before this is called.
void setCommonParts(Description& d, const ModuleInfo& info)
{
    d.type = juce::String(info.type);
    d.thumb = "thumb.png";
    d.background = "faceplate.png";
    d.zoom = {d.width / 2, 0, d.width, d.height};
}

// A stompbox: jacks on its sides, controls in rows, the name, the LED and
// the footswitch at the bottom.
ModuleResources buildPedal(const ModuleInfo& info)
{
    ModuleResources r;
    auto& d = r.description;
    d.kind = ModuleKind::effect;
    auto planned = planControls(info, true);
    std::vector<Planned> upper;
    // Points into planned, which therefore must not be changed or moved while foot is in use, down
    // to the paint lambda.
    const Planned* foot = nullptr;
    for (const auto& p : planned)
    {
        if (p.look == Look::footswitch)
            foot = &p;
        else
            upper.push_back(p);
    }
    const int cellW = 62, cellH = 66;
    const int timeRow = hasTimeControls(info) ? 28 : 0;
    const int timeWidth = countTimeParameters(info) * 100;
    // Space under the grid. With a footswitch: 34 for the name, 20 for the LED, 50 for the switch
    // and 14 below it, 118 in all; without one, 44 for the name and a margin. The same 34 and 20
    // place the LED and the switch further down, so change them together.
    const int bottom = foot != nullptr ? 34 + 20 + 50 + 14 : 44;
    // One column per control up to three, and one even when there are none. Four controls form two
    // rows of two rather than three and one.
    int cols = juce::jlimit(1, 3, (int)upper.size());
    if (upper.size() == 4)
        cols = 2;
    auto rowsOf = [&](int c) { return upper.empty() ? 0 : ((int)upper.size() + c - 1) / c; };
    auto heightOf = [&](int c) { return 18 + rowsOf(c) * cellH + timeRow + bottom; };
    // Too tall a pedal trades rows for columns. 7 controls with a footswitch and no time row are
    // 18 + 3 * 66 + 118 = 334 high in 3 columns, but 18 + 2 * 66 + 118 = 268 in 4. At 8 columns
    // the loop stops even if the pedal is still too tall.
    while (heightOf(cols) > kFloorImageHeight - kJackLine + 20 && cols < 8)
        ++cols;
    const int twoJacks = juce::jmax(info.inJacks, info.outJacks) > 1;
    const int jackY = 40;
    // Wide enough for the grid or the time row, whichever is wider, plus a jack's width on each
    // side, and never under 160. The output jacks hang on the right edge, so this has to come
    // before them.
    d.width = juce::jmax(160, juce::jmax(cols * cellW, timeWidth) + 2 * kJackWidth + 8);
    d.height = juce::jmax(heightOf(cols), twoJacks ? jackY + kJackPitch + kJackHeight + 8 : 0);
    for (int j = 0; j < info.inJacks; ++j)
        d.inJacks.push_back({0, jackY + j * kJackPitch});
    for (int j = 0; j < info.outJacks; ++j)
        d.outJacks.push_back({d.width - kJackWidth, jackY + j * kJackPitch});
    setCommonParts(d, info);

    int index = 0;
    const int gridX = (d.width - cols * cellW) / 2;
    for (size_t i = 0; i < upper.size(); ++i)
    {
        const int row = (int)i / cols, col = (int)i % cols;
        // A short last row is centred.
        const int inRow = row == rowsOf(cols) - 1 ? (int)upper.size() - row * cols : cols;
        // With 5 controls in 3 columns the last row holds 2, and each moves right by (3 - 2) * 62
        // / 2 = 31 pixels.
        const int x = gridX + (cols - inRow) * cellW / 2 + col * cellW;
        d.controls.push_back(makeControl(upper[i], {x, 18 + row * cellH, cellW, cellH}, "knob", 44, index));
    }
    const int timeY = 18 + rowsOf(cols) * cellH;
    if (timeRow > 0)
        addTimeControls(info, {(d.width - timeWidth) / 2 + 3, timeY, timeWidth, 20}, d.controls, index);
    const int nameY = timeY + timeRow;
    if (foot != nullptr)
    {
        // LED and switch share the footswitch's parameter. The LED takes its index first although
        // the switch enters the list first, so list order and index order differ here.
        ControlSpec led;
        led.index = index++;
        led.prm = foot->prm;
        led.type = "Led";
        led.img = "Common:led";
        led.onIfNotMin = true;
        led.editable = false;
        const auto& ledFrames = commonFrame("led");
        led.bounds = juce::Rectangle<int>(ledFrames.width, ledFrames.height).withCentre({d.width / 2, nameY + 34 + 8});
        auto sw = makeControl(*foot, {d.width / 2 - 30, nameY + 34 + 20, 60, 50}, "knob", 46, index);
        sw.label = {};
        d.controls.push_back(sw);
        d.controls.push_back(led);
    }

    const auto colour = bodyColour(d.type);
    const auto ink = inkOn(colour);
    const juce::String name = displayName(d.type);
    const auto controls = d.controls;
    const auto jacks = d.inJacks;
    const auto outs = d.outJacks;
    const int w = d.width, h = d.height;
    // Painted from back to front: the jack sockets come first so that the body, which starts 12
    // pixels in, covers whatever part of them reaches under it; then shadow, body, outline, name
    // and labels. The controls themselves are absent, because the faceplate is only the background
    // they are laid on.
    auto background = paintPicture(
        w, h,
        [&](juce::Graphics& g)
        {
            const auto body = juce::Rectangle<float>(12.0f, 2.0f, (float)w - 24, (float)h - 4);
            for (const auto& j : jacks)
                drawJackSocket(g, j);
            for (const auto& j : outs)
                drawJackSocket(g, j);
            g.setColour(juce::Colours::black.withAlpha(0.5f));
            g.fillRoundedRectangle(body.translated(2.0f, 3.0f), 12.0f);
            g.setGradientFill(juce::ColourGradient(colour.brighter(0.25f), body.getX(), body.getY(),
                                                   colour.darker(0.35f), body.getRight(), body.getBottom(), false));
            g.fillRoundedRectangle(body, 12.0f);
            g.setColour(juce::Colours::black.withAlpha(0.55f));
            g.drawRoundedRectangle(body, 12.0f, 1.5f);
            g.setColour(juce::Colours::white.withAlpha(0.18f));
            g.drawRoundedRectangle(body.reduced(2.0f), 10.0f, 1.0f);
            // Name plate between the controls and the footswitch.
            drawTextFitted(g, name.toUpperCase(), {20, nameY + 4, w - 40, 26}, sansFont(15.0f, true), ink);
            g.setColour(ink.withAlpha(0.4f));
            g.drawHorizontalLine(nameY + 31, 28.0f, (float)w - 28);
            for (const auto& c : controls)
                if (c.type == "Slider")
                {
                    // The treadle's travel.
                    g.setColour(juce::Colours::black.withAlpha(0.55f));
                    g.fillRoundedRectangle(c.bounds.toFloat().expanded(2.0f), 4.0f);
                }
            drawLabels(g, controls, ink, 8.5f);
            if (foot != nullptr)
            {
                // The footswitch area is a darker well of its own.
                const auto well = juce::Rectangle<float>(24.0f, (float)nameY + 52, (float)w - 48, 56.0f);
                g.setColour(juce::Colours::black.withAlpha(0.25f));
                g.fillRoundedRectangle(well, 8.0f);
            }
            for (float x : {22.0f, (float)w - 22})
                for (float y : {12.0f, (float)h - 12})
                    drawScrew(g, {x, y}, 3.5f);
        });
    r.pictures.push_back({"faceplate.png", background});
    const auto thumb = thumbnailSize(ModuleKind::effect);
    // The thumbnail is the only picture here that shows the controls. composite() works on a copy,
    // so the faceplate already stored above stays bare.
    r.pictures.push_back({"thumb.png", scaledInto(composite(background, d.controls, &info), thumb.x, thumb.y)});
    return r;
}

// An amplifier head: grille and logo above, the control panel below, all
// inside the amplifier pane.
ModuleResources buildAmplifier(const ModuleInfo& info)
{
    ModuleResources r;
    auto& d = r.description;
    d.kind = ModuleKind::amplifier;
    d.width = kAmpPaneWidth;
    d.height = kAmpPaneHeight;
    const int jackY = 60;
    for (int j = 0; j < info.inJacks; ++j)
        d.inJacks.push_back({0, jackY + j * kJackPitch});
    for (int j = 0; j < info.outJacks; ++j)
        d.outJacks.push_back({d.width - kJackWidth, jackY + j * kJackPitch});
    setCommonParts(d, info);

    const auto planned = planControls(info, false);
    const int left = kJackWidth + 8, right = d.width - kJackWidth - 8;
    const int cellW = 44, cellH = 56;
    // A pane with 300 pixels between left and right would hold 6 cells of 44 per row, so 8
    // controls would need (8 + 5) / 6 = 2 rows. jmax() keeps the divisor above zero.
    const int perRow = juce::jmax(1, (right - left) / cellW);
    const int rows = ((int)planned.size() + perRow - 1) / perRow;
    // The pane's height is fixed and the panel is anchored to its bottom, so more rows make it
    // grow upwards at the grille's expense. It keeps the height of one row even when there are no
    // controls.
    const int panelTop = d.height - 6 - juce::jmax(1, rows) * cellH;
    int index = 0;
    for (size_t i = 0; i < planned.size(); ++i)
    {
        const int row = (int)i / perRow, col = (int)i % perRow;
        const int inRow = juce::jmin(perRow, (int)planned.size() - row * perRow);
        // Each row is centred by its own count: in those 300 pixels a last row of 2 starts (300 -
        // 88) / 2 = 106 from left.
        const int x = left + ((right - left) - inRow * cellW) / 2 + col * cellW;
        d.controls.push_back(
            makeControl(planned[i], {x, panelTop + 4 + row * cellH, cellW, cellH}, "ampknob", 38, index));
    }

    const auto colour = bodyColour(d.type);
    const juce::String name = displayName(d.type);
    const auto controls = d.controls;
    const int w = d.width, h = d.height;
    // Chooses between two colour schemes: light covering gets a dark panel with light labels and
    // no gold line, dark covering a gold panel with dark labels. Panel and label colours must be
    // switched together or the labels become hard to read.
    const bool lightCovering = colour.getPerceivedBrightness() > 0.4f;
    auto background = paintPicture(
        w, h,
        [&](juce::Graphics& g)
        {
            const auto cabinet = juce::Rectangle<float>(4.0f, 4.0f, (float)w - 8, (float)h - 8);
            g.setColour(juce::Colours::black.withAlpha(0.6f));
            g.fillRoundedRectangle(cabinet.translated(2.0f, 3.0f), 10.0f);
            // Tolex, with a fine grain.
            g.setColour(colour);
            g.fillRoundedRectangle(cabinet, 10.0f);
            for (int y = 6; y < h - 6; y += 3)
                for (int x = 6; x < w - 6; x += 3)
                    if (hashNoise(x, y, 401) > 0.7f)
                    {
                        g.setColour(juce::Colours::white.withAlpha(0.04f));
                        g.fillRect(x, y, 2, 2);
                    }
            g.setColour(juce::Colour(0xffb89a60).withAlpha(lightCovering ? 0.0f : 0.7f));
            g.drawRoundedRectangle(cabinet.reduced(3.0f), 8.0f, 1.5f);
            // Grille cloth with the logo over it.
            const auto grille = juce::Rectangle<float>(24.0f, 14.0f, (float)w - 48, (float)panelTop - 24);
            // The grille ends 10 pixels above panelTop, and at a height of 10 or less grille and
            // logo are dropped together; that happens once panelTop is 34 or smaller.
            if (grille.getHeight() > 10.0f)
            {
                g.setColour(lightCovering ? juce::Colour(0xff5a3a24) : juce::Colour(0xff2e2a26));
                g.fillRoundedRectangle(grille, 4.0f);
                g.setColour(juce::Colour(lightCovering ? 0xff8a6a48 : 0xff4a4540).withAlpha(0.8f));
                for (float x = grille.getX(); x < grille.getRight(); x += 4.0f)
                    g.drawLine(x, grille.getY(), x, grille.getBottom(), 0.8f);
                for (float y = grille.getY(); y < grille.getBottom(); y += 4.0f)
                    g.drawLine(grille.getX(), y, grille.getRight(), y, 0.6f);
                const auto logo = juce::Rectangle<int>(w / 2 - 120, (int)grille.getY() + 6, 240, 30);
                g.setColour(juce::Colours::black.withAlpha(0.5f));
                g.fillRoundedRectangle(logo.toFloat(), 6.0f);
                drawTextFitted(g, name, logo.reduced(8, 2),
                               juce::Font("DejaVu Serif", 20.0f, juce::Font::bold | juce::Font::italic),
                               juce::Colour(0xfff0e4c8));
            }
            // The control panel: brushed gold or chrome strip.
            const auto panel =
                juce::Rectangle<float>(16.0f, (float)panelTop - 4, (float)w - 32, (float)(h - 6 - panelTop) + 2);
            fillBrushed(g, panel, lightCovering ? juce::Colour(0xff3a3228) : juce::Colour(0xffb0a070), 402);
            g.setColour(juce::Colours::black.withAlpha(0.6f));
            g.drawRect(panel, 1.0f);
            drawLabels(g, controls, lightCovering ? juce::Colour(0xfff0e4c8) : juce::Colour(0xff1a1408), 7.5f);
            for (int x : {14, w - 14})
                drawLamp(g, {(float)x, (float)panelTop + 18}, 3.0f, juce::Colour(0xffff3a1e), true);
        });
    r.pictures.push_back({"faceplate.png", background});
    const auto thumb = thumbnailSize(ModuleKind::amplifier);
    r.pictures.push_back({"thumb.png", scaledInto(composite(background, d.controls, &info), thumb.x, thumb.y)});
    return r;
}

// Speakers of a cabinet from its name ("Lead Stack 4x12": four twelves).
struct SpeakerLayout
{
    int count = 4;
    int inches = 12;
};

SpeakerLayout speakersOf(const juce::String& name)
{
    SpeakerLayout s;
    // Only the last word is read, and a name without a blank counts as that word. "4x12" splits
    // into 4 and 12 at the small x. The lower limits catch words that merely contain an x: "Relax"
    // has no numbers and gives 1 speaker of 8 inches. paintCabinet() divides by a value taken from
    // count, so it must not be 0. Without an x the defaults stay.
    const auto word = name.fromLastOccurrenceOf(" ", false, false);
    if (word.containsChar('x'))
    {
        s.count = juce::jmax(1, word.upToFirstOccurrenceOf("x", false, false).getIntValue());
        s.inches = juce::jmax(8, word.fromFirstOccurrenceOf("x", false, false).getIntValue());
    }
    return s;
}

// A cabinet drawn at any scale: the room picture takes it small, the catalog
// larger.
void paintCabinet(juce::Graphics& g, juce::Rectangle<float> box, juce::Colour tolex, SpeakerLayout speakers, bool combo)
{
    // Lengths are in hundredths of the box width, so the same drawing serves the room picture and
    // the thumbnail. jmax() further down keeps thin lines visible where unit gets small.
    const float unit = box.getWidth() / 100.0f;
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRoundedRectangle(box.translated(unit * 1.5f, unit * 2.0f), unit * 4.0f);
    g.setColour(tolex);
    g.fillRoundedRectangle(box, unit * 4.0f);
    auto front = box.reduced(unit * 5.0f);
    if (combo)
    {
        const auto panel = front.removeFromTop(front.getHeight() * 0.2f);
        g.setColour(juce::Colour(0xffb0a070));
        g.fillRect(panel.reduced(unit * 2.0f, unit * 1.0f));
        g.setColour(juce::Colour(0xff201810));
        for (int i = 0; i < 6; ++i)
            g.fillEllipse(
                juce::Rectangle<float>(unit * 5.0f, unit * 5.0f)
                    .withCentre({panel.getX() + panel.getWidth() * (0.2f + 0.12f * (float)i), panel.getCentreY()}));
        front.removeFromTop(unit * 2.0f);
    }
    const bool lightCovering = tolex.getPerceivedBrightness() > 0.4f;
    g.setColour(lightCovering ? juce::Colour(0xff6a4a30) : juce::Colour(0xff26241f));
    g.fillRect(front);
    g.setColour(juce::Colours::white.withAlpha(0.06f));
    for (float x = front.getX(); x < front.getRight(); x += juce::jmax(1.5f, unit * 2.0f))
        g.drawVerticalLine((int)x, front.getY(), front.getBottom());
    // One to three speakers stand side by side, four or more in two columns: 8 give 4 rows. Two
    // are stacked instead when the front is clearly taller than wide. For a 2x15 box of 56 by 96,
    // unit is 0.56 and the front about 50 by 90, a ratio of 1.8 and above the 1.3 needed.
    int cols = speakers.count >= 4 ? 2 : speakers.count;
    int rows = (speakers.count + cols - 1) / cols;
    if (speakers.count == 2 && front.getHeight() > front.getWidth() * 1.3f)
    {
        cols = 1;
        rows = 2;
    }
    const float cellW = front.getWidth() / (float)cols, cellH = front.getHeight() / (float)rows;
    for (int rIdx = 0; rIdx < rows; ++rIdx)
        for (int cIdx = 0; cIdx < cols; ++cIdx)
        {
            // An odd count leaves the last cell empty: 5 speakers take 3 rows of 2.
            if (rIdx * cols + cIdx >= speakers.count)
                break;
            // Cones seen through the cloth.
            const auto centre = juce::Point<float>(front.getX() + cellW * ((float)cIdx + 0.5f),
                                                   front.getY() + cellH * ((float)rIdx + 0.5f));
            const float radius = juce::jmin(cellW, cellH) * 0.42f;
            g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.55f), centre.x, centre.y,
                                                   juce::Colours::black.withAlpha(0.15f), centre.x + radius, centre.y,
                                                   true));
            g.fillEllipse(juce::Rectangle<float>(radius * 2, radius * 2).withCentre(centre));
            g.setColour(juce::Colours::black.withAlpha(0.5f));
            g.drawEllipse(juce::Rectangle<float>(radius * 2, radius * 2).withCentre(centre),
                          juce::jmax(0.6f, unit * 0.8f));
            g.fillEllipse(juce::Rectangle<float>(radius * 0.5f, radius * 0.5f).withCentre(centre));
        }
    g.setColour(lightCovering ? juce::Colour(0xff3a2a18) : juce::Colour(0xffb8b8b8));
    g.drawRoundedRectangle(box.reduced(unit * 1.5f), unit * 3.0f, juce::jmax(0.6f, unit * 0.8f));
}

ModuleResources buildCabinet(const ModuleInfo& info)
{
    ModuleResources r;
    auto& d = r.description;
    d.kind = ModuleKind::cabinet;
    d.isCabinet = true;
    const auto name = displayName(juce::String(info.type));
    const auto speakers = speakersOf(name);
    const bool combo = name.containsIgnoreCase("combo");
    // Sizes in room pixels (the room is 256 wide and about 107 high, its
    // floor line at 81).
    int cw = 76, ch = 76;
    // The order decides. A single speaker is 62 by 70 whether combo or not, a 2x15 combo is caught
    // by the tall size before combo is asked, and a 4x10 combo gets 64 by 70 because combo is
    // asked before the 10 inches. What matches nothing, like a plain 4x12, stays 76 by 76.
    if (speakers.count >= 8)
        cw = 62, ch = 100;
    else if (speakers.count == 2 && speakers.inches >= 15)
        cw = 56, ch = 96;
    else if (speakers.count == 1)
        cw = 62, ch = 70;
    else if (combo && speakers.count == 2)
        cw = 78, ch = 56;
    else if (combo)
        cw = 64, ch = 70;
    else if (speakers.inches == 10)
        cw = 64, ch = 64;
    // Width and height are the room's here, while for pedals, heads and microphones they are the
    // picture's; cw and ch hold the cabinet's own size.
    d.width = kRoomWidth;
    d.height = kRoomWidth * kRoomPictureHeight / kRoomPictureWidth;
    d.cabinetInRoom = {(kRoomWidth - cw) / 2, 100 - ch};
    // The pane shows this area at the closest distance: its aspect is the
    // pane's, 383:161, and it is centred on the cabinet.
    const int centreW = 100, centreH = 42;
    // The limits keep the area inside the room. That 4x12 has its middle at 128, 62, so the area
    // starts at 128 - 50 = 78 and 62 - 21 = 41.
    const int cx = d.cabinetInRoom.x + cw / 2, cy = d.cabinetInRoom.y + ch / 2;
    d.cabinetCentre = {juce::jlimit(0, kRoomWidth - centreW, cx - centreW / 2),
                       juce::jlimit(0, d.height - centreH, cy - centreH / 2), centreW, centreH};
    for (int j = 0; j < info.inJacks; ++j)
        d.inJacks.push_back({0, 40 + j * kJackPitch});
    // Output jacks sit on the cabinet's own right edge, hence cw and not d.width, which is the
    // room's.
    for (int j = 0; j < info.outJacks; ++j)
        d.outJacks.push_back({cw - kJackWidth, 40 + j * kJackPitch});
    d.type = juce::String(info.type);
    d.thumb = "thumb.png";
    d.background = "cabinet.png";
    const auto colour = bodyColour(d.type);
    r.pictures.push_back(
        {"cabinet.png", paintPicture(cw, ch,
                                     [&](juce::Graphics& g) {
                                         paintCabinet(g, {0.0f, 0.0f, (float)cw, (float)ch}, colour, speakers, combo);
                                     })});
    const auto thumb = thumbnailSize(ModuleKind::cabinet);
    // The cabinet is painted again at the thumbnail's size instead of resampling the room picture,
    // so its lines stay crisp. reduced(2.0f) leaves a small margin, as the shadow reaches beyond
    // the box.
    const float s = juce::jmin((float)thumb.x / (float)cw, (float)thumb.y / (float)ch);
    r.pictures.push_back({"thumb.png", paintPicture(thumb.x, thumb.y,
                                                    [&](juce::Graphics& g)
                                                    {
                                                        const auto box =
                                                            juce::Rectangle<float>((float)cw * s, (float)ch * s)
                                                                .withCentre({(float)thumb.x / 2, (float)thumb.y / 2})
                                                                .reduced(2.0f);
                                                        paintCabinet(g, box, colour, speakers, combo);
                                                    })});
    return r;
}

// A microphone on a short stand, drawn at any scale.
void paintMicrophone(juce::Graphics& g, juce::Rectangle<float> box, juce::Colour body, bool condenser)
{
    // Widths scale with the box width, u being a fortieth of it, while the lengths of stand and
    // body follow the height. Boxes of other proportions therefore stretch the microphone rather
    // than leave margins.
    const float u = box.getWidth() / 40.0f;
    const float cx = box.getCentreX();
    // Stand and base.
    g.setColour(juce::Colour(0xff1a1a1c));
    g.fillRoundedRectangle(cx - 14.0f * u, box.getBottom() - 6.0f * u, 28.0f * u, 6.0f * u, 2.0f * u);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff8a8c92), cx - 2.0f * u, 0.0f, juce::Colour(0xff3a3c40),
                                           cx + 2.0f * u, 0.0f, false));
    // Painted before the body, which hides its upper end. In a box of 40 by 150 the stand runs
    // from 82.5 to 145.5, the narrow body ends at 92.5 and the base begins at 144, so no gap
    // shows.
    g.fillRect(cx - 1.5f * u, box.getY() + box.getHeight() * 0.55f, 3.0f * u, box.getHeight() * 0.42f);
    // Body and head.
    const float bodyTop = box.getY() + (condenser ? 4.0f : 10.0f) * u;
    const float bodyW = condenser ? 22.0f * u : 14.0f * u;
    const auto bodyRect = juce::Rectangle<float>(cx - bodyW / 2, bodyTop, bodyW, box.getHeight() * 0.55f);
    g.setGradientFill(juce::ColourGradient(body.brighter(0.5f), bodyRect.getX(), 0.0f, body.darker(0.5f),
                                           bodyRect.getRight(), 0.0f, false));
    g.fillRoundedRectangle(bodyRect, bodyW * 0.3f);
    const auto head =
        juce::Rectangle<float>(cx - bodyW * 0.55f, bodyTop - 2.0f * u, bodyW * 1.1f, bodyW * (condenser ? 1.2f : 1.0f));
    g.setColour(juce::Colour(0xffb8bcc4));
    g.fillRoundedRectangle(head, bodyW * 0.45f);
    g.setColour(juce::Colour(0xff50545a));
    for (float y = head.getY() + 1.5f * u; y < head.getBottom() - u; y += 1.6f * u)
        g.drawHorizontalLine((int)y, head.getX() + u, head.getRight() - u);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawRoundedRectangle(head, bodyW * 0.45f, juce::jmax(0.5f, 0.6f * u));
}

ModuleResources buildMicrophone(const ModuleInfo& info)
{
    ModuleResources r;
    auto& d = r.description;
    d.kind = ModuleKind::microphone;
    d.type = juce::String(info.type);
    d.width = 40;
    d.height = 150;
    d.thumb = "thumb.png";
    d.background = "microphone.png";
    d.zoom = {d.width / 2, 0, d.width, d.height};
    for (int j = 0; j < info.inJacks; ++j)
        d.inJacks.push_back({0, 40 + j * kJackPitch});
    for (int j = 0; j < info.outJacks; ++j)
        d.outJacks.push_back({d.width - kJackWidth, 40 + j * kJackPitch});
    const auto colour = bodyColour(d.type);
    // The shape follows the catalog's name for the type, so renaming a catalog entry can change
    // the drawing.
    const bool condenser = displayName(d.type).containsIgnoreCase("condenser");
    const int w = d.width, h = d.height;
    r.pictures.push_back(
        {"microphone.png", paintPicture(w, h,
                                        [&](juce::Graphics& g) {
                                            paintMicrophone(g, {0.0f, 0.0f, (float)w, (float)h}, colour, condenser);
                                        })});
    const auto thumb = thumbnailSize(ModuleKind::microphone);
    r.pictures.push_back(
        {"thumb.png",
         paintPicture(thumb.x, thumb.y,
                      [&](juce::Graphics& g) {
                          paintMicrophone(g, {0.0f, 0.0f, (float)thumb.x, (float)thumb.y}, colour, condenser);
                      })});
    return r;
}

// Fixed stages are never drawn; the engine reads only the signal strip's two
// fader knobs and the level meter's scale from them.
ModuleResources buildFixedStage(const ModuleInfo& info)
{
    ModuleResources r;
    auto& d = r.description;
    d.kind = ModuleKind::fixedStage;
    d.type = juce::String(info.type);
    // index and prm are the same number here. The size of 32 by 34 and its middle as the pivot are
    // written out by hand rather than read from the fader frames.
    const auto fader = [](int prm, const char* label)
    {
        ControlSpec c;
        c.index = prm;
        c.prm = prm;
        c.type = "Knob";
        c.img = "Common:fader";
        c.max = kKnobFrames;
        c.bounds = {0, 0, 32, 34};
        c.centre = {16, 17};
        c.initWhenClick = true;
        c.label = label;
        return c;
    };
    // The size checks keep prm within the parameter list: MASTER is parameter 2 and needs at least
    // three. A stage that fails its check, or is none of these three, gets a description without
    // controls.
    if (d.type == "PatchGain" && !info.parameters.empty())
        d.controls.push_back(fader(0, "PATCH"));
    else if (d.type == "OutStage" && info.parameters.size() > 2)
        d.controls.push_back(fader(2, "MASTER"));
    else if (d.type == "LevelMeter" && !info.parameters.empty())
    {
        ControlSpec c;
        c.index = 0;
        c.prm = 0;
        c.dispMin = -20;
        c.editable = false;
        d.controls.push_back(c);
    }
    return r;
}
} // namespace

ModuleResources buildModuleResources(const ModuleInfo& info)
{
    // kindOf() alone decides the builder. The amplifier model's resources do not depend on info,
    // and a kind without its own case is treated as a fixed stage, which yields no pictures.
    switch (kindOf(juce::String(info.type)))
    {
    case ModuleKind::amplifier:
        return buildAmplifier(info);
    case ModuleKind::cabinet:
        return buildCabinet(info);
    case ModuleKind::microphone:
        return buildMicrophone(info);
    case ModuleKind::effect:
        return buildPedal(info);
    case ModuleKind::ampModel:
        return buildAmpModelResources();
    case ModuleKind::fixedStage:
    default:
        return buildFixedStage(info);
    }
}

// The amplifier model as it stands on the floor: a flight case holding the
// amplifier, the cabinet and the microphone, its send and return on top and
// a lamp that lights while it is the model in use.
ModuleResources buildAmpModelResources()
{
    ModuleResources r;
    auto& d = r.description;
    d.kind = ModuleKind::ampModel;
    d.type = "AmpMdl";
    d.width = 260;
    d.height = 300;
    d.inJacks.push_back({0, 40});
    d.outJacks.push_back({d.width - kJackWidth, 40});
    d.hasSendReturn = true;
    d.send = {56, 0};
    d.ret = {d.width - 56 - kJackWidth, 0};
    d.thumb = "thumb.png";
    d.background = "faceplate.png";
    d.zoom = {d.width / 2, 0, d.width, d.height};
    ControlSpec lamp;
    lamp.index = 0;
    lamp.prm = -1; // the graph has no parameters; no prm attribute is written
    lamp.img = "lamp";
    lamp.bounds = {(d.width - 96) / 2, d.height - 44, 96, 24};
    lamp.editable = false;
    d.controls.push_back(lamp);

    const int w = d.width, h = d.height;
    const auto lampRect = lamp.bounds;
    // Draws the plate at the origin, so the same code serves the two lamp pictures directly and
    // the faceplate after setOrigin(). Size and look have to agree in all three, since the lamp
    // control has the same bounds as the plate painted into the faceplate.
    const auto paintLampPlate = [lampRect](juce::Graphics& g, bool lit)
    {
        const auto rr = juce::Rectangle<float>((float)lampRect.getWidth(), (float)lampRect.getHeight());
        g.setColour(juce::Colour(0xff0c0c0e));
        g.fillRoundedRectangle(rr, 5.0f);
        g.setColour(lit ? colours::lit : juce::Colour(0xff2a4a24));
        g.drawRoundedRectangle(rr.reduced(1.0f), 4.0f, 1.5f);
        drawLamp(g, {12.0f, rr.getCentreY()}, 4.5f, colours::lit, lit);
        drawTextFitted(g, "ACTIVE", rr.toNearestInt().withTrimmedLeft(22), sansFont(11.0f, true),
                       lit ? colours::lit : juce::Colour(0xff3a5a34));
    };
    auto background = paintPicture(
        w, h,
        [&](juce::Graphics& g)
        {
            drawJackSocket(g, d.inJacks[0]);
            drawJackSocket(g, d.outJacks[0]);
            const auto caseRect = juce::Rectangle<float>(12.0f, 10.0f, (float)w - 24, (float)h - 14);
            g.setColour(juce::Colours::black.withAlpha(0.5f));
            g.fillRoundedRectangle(caseRect.translated(2.0f, 3.0f), 10.0f);
            fillBrushed(g, caseRect, juce::Colour(0xff3a3d44), 501);
            g.setColour(juce::Colour(0xffb8bcc4));
            g.drawRoundedRectangle(caseRect, 10.0f, 2.0f);
            for (float x : {caseRect.getX() + 6, caseRect.getRight() - 6})
                for (float y : {caseRect.getY() + 6, caseRect.getBottom() - 6})
                    drawScrew(g, {x, y}, 4.0f);
            // Send and return sockets on the top edge.
            for (const auto& p : {d.send, d.ret})
            {
                g.setColour(juce::Colour(0xff101012));
                g.fillRoundedRectangle((float)p.x + 5.0f, 6.0f, 24.0f, 16.0f, 3.0f);
                g.setColour(juce::Colour(0xffc8cad0));
                g.fillEllipse((float)p.x + 11.0f, 8.0f, 12.0f, 12.0f);
            }
            drawTextFitted(g, "SEND", {d.send.x - 6, 24, 46, 12}, sansFont(8.0f, true), colours::label);
            drawTextFitted(g, "RETURN", {d.ret.x - 6, 24, 46, 12}, sansFont(8.0f, true), colours::label);
            // The three parts inside.
            const auto head = juce::Rectangle<float>(36.0f, 52.0f, (float)w - 72, 60.0f);
            g.setColour(juce::Colour(0xff26221e));
            g.fillRoundedRectangle(head, 5.0f);
            fillBrushed(g, head.withTrimmedTop(40.0f).reduced(6.0f, 2.0f), juce::Colour(0xffb0a070), 502);
            for (int i = 0; i < 6; ++i)
                drawKnob(g, {head.getX() + 26.0f + (float)i * 26.0f, head.getBottom() - 10.0f}, 5.0f,
                         -1.0f + 0.4f * (float)i, juce::Colour(0xff222222));
            drawTextFitted(g, "AMP", head.toNearestInt().withHeight(38), sansFont(16.0f, true),
                           juce::Colour(0xfff0e4c8));
            paintCabinet(g, {44.0f, 122.0f, 108.0f, 108.0f}, juce::Colour(0xff1c1c1c), {4, 12}, false);
            paintMicrophone(g, {176.0f, 140.0f, 36.0f, 90.0f}, juce::Colour(0xff4a4c52), false);
            drawTextFitted(g, "AMP MODEL", {20, h - 66, w - 40, 18}, sansFont(12.0f, true), colours::accent);
            g.saveState();
            g.setOrigin(lampRect.getPosition());
            paintLampPlate(g, false);
            g.restoreState();
        });
    r.pictures.push_back({"faceplate.png", background});
    // The number in the name is the state: lamp00 unlit, lamp01 lit, both for the control whose
    // img is lamp.
    r.pictures.push_back({"lamp00.png", paintPicture(lampRect.getWidth(), lampRect.getHeight(),
                                                     [&](juce::Graphics& g) { paintLampPlate(g, false); })});
    r.pictures.push_back({"lamp01.png", paintPicture(lampRect.getWidth(), lampRect.getHeight(),
                                                     [&](juce::Graphics& g) { paintLampPlate(g, true); })});
    const auto thumb = thumbnailSize(ModuleKind::ampModel);
    // No composite() here: it would skip the lamp, whose picture is not a common one, and the
    // faceplate already shows the plate unlit.
    r.pictures.push_back({"thumb.png", scaledInto(background, thumb.x, thumb.y)});
    return r;
}

namespace
{
void addInt(juce::XmlElement& parent, const char* name, int value)
{
    parent.createNewChildElement(name)->addTextElement(juce::String(value));
}

void addJacks(juce::XmlElement& total, const char* name, const std::vector<juce::Point<int>>& jacks)
{
    auto* list = total.createNewChildElement(name);
    for (const auto& j : jacks)
    {
        auto* jack = list->createNewChildElement("Jack");
        addInt(*jack, "PosX", j.x);
        addInt(*jack, "PosY", j.y);
    }
}
} // namespace

std::unique_ptr<juce::XmlElement> toXml(const Description& d)
{
    // The root owns each element created under it, so the raw pointers below stay valid as long as
    // root does. Optional parts are written only when set, and a reader must cope with their
    // absence. label, labelY and editable do not go into the XML.
    auto root = std::make_unique<juce::XmlElement>("EfxType");
    auto* total = root->createNewChildElement("Total");
    addInt(*total, "Width", d.width);
    addInt(*total, "Height", d.height);
    if (d.thumb.isNotEmpty())
        total->createNewChildElement("Thumb")->addTextElement(d.thumb);
    if (d.background.isNotEmpty())
        total->createNewChildElement("BkgdImg")->createNewChildElement("Img")->addTextElement(d.background);
    addJacks(*total, "Inputs", d.inJacks);
    addJacks(*total, "Outputs", d.outJacks);
    if (!d.zoom.isEmpty())
    {
        auto* zoom = total->createNewChildElement("ZoomArea");
        addInt(*zoom, "X", d.zoom.getX());
        addInt(*zoom, "Y", d.zoom.getY());
        addInt(*zoom, "Width", d.zoom.getWidth());
        addInt(*zoom, "Height", d.zoom.getHeight());
    }
    if (d.hasSendReturn)
    {
        for (const auto& [name, p] : {std::pair<const char*, juce::Point<int>>{"Send", d.send}, {"Return", d.ret}})
        {
            auto* jack = total->createNewChildElement(name)->createNewChildElement("Jack");
            addInt(*jack, "PosX", p.x);
            addInt(*jack, "PosY", p.y);
        }
    }
    // Tests the flag and not the position for zero, since 0, 0 could be a real place in the room.
    if (d.isCabinet)
    {
        auto* room = total->createNewChildElement("CabiInRoom");
        addInt(*room, "PosX", d.cabinetInRoom.x);
        addInt(*room, "PosY", d.cabinetInRoom.y);
        auto* centre = total->createNewChildElement("CabiCenter");
        addInt(*centre, "PosX", d.cabinetCentre.getX());
        addInt(*centre, "PosY", d.cabinetCentre.getY());
        addInt(*centre, "Width", d.cabinetCentre.getWidth());
        addInt(*centre, "Height", d.cabinetCentre.getHeight());
    }
    auto* ctrls = root->createNewChildElement("Ctrls");
    for (const auto& c : d.controls)
    {
        auto* e = ctrls->createNewChildElement("Ctrl");
        e->setAttribute("index", c.index);
        if (c.prm >= 0)
            e->setAttribute("prm", c.prm);
        if (c.type.isNotEmpty())
            e->createNewChildElement("Type")->addTextElement(c.type);
        if (c.img.isNotEmpty())
            e->createNewChildElement("Img")->addTextElement(c.img);
        if (c.max != -1)
            addInt(*e, "Max", c.max);
        addInt(*e, "PosX", c.bounds.getX());
        addInt(*e, "PosY", c.bounds.getY());
        addInt(*e, "Width", c.bounds.getWidth());
        addInt(*e, "Height", c.bounds.getHeight());
        if (c.type == "Knob")
        {
            addInt(*e, "CenterX", c.centre.x);
            addInt(*e, "CenterY", c.centre.y);
        }
        if (c.onIfNotMin)
            addInt(*e, "OnIfNotMin", 1);
        if (c.initWhenClick)
            addInt(*e, "InitWhenCtrlClick", 1);
        if (c.slWidth > 0)
        {
            addInt(*e, "SlWidth", c.slWidth);
            addInt(*e, "SlHeight", c.slHeight);
        }
        if (c.dispMin != 0)
            addInt(*e, "DispMin", c.dispMin);
    }
    return root;
}
} // namespace artgen
