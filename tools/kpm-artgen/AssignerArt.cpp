// The assignment panel: its background, the two interfaces' pedals and
// switches, the row icons, the patch choice and the pedal calibration.
#include "EmbeddedArt.h"
#include "Paint.h"

#include <cmath>

namespace artgen
{
namespace
{
// Single precision is enough here: it only turns the pedals' degrees into radians.
constexpr float kPi = 3.14159265f;
const juce::Colour kOrange{255, 155, 0};
const juce::Colour kBody{0xff2b2e35};

// Files one picture under the ResAssigner group. The painter is only stored here and runs later
// with a graphics context and the size, so whatever it captures must still be valid then.
void add(PictureList& l, const juce::String& name, int w, int h, std::function<void(juce::Graphics&, int, int)> paint)
{
    l.push_back({"ResAssigner", name, "png", w, h, std::move(paint)});
}

// Common route for captions, left-aligned unless told otherwise. The explanatory text in paintStep
// is the exception, since it needs several lines.
void label(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> r, float size, juce::Colour c,
           juce::Justification j = juce::Justification::centredLeft)
{
    drawTextFitted(g, text, r, sansFont(size, true), c, j);
}

// The panel's own picture: the frames behind the two lists, the surface and
// the buttons, and their titles.
void paintBackground(juce::Graphics& g, int w, int h)
{
    // Positions are fixed for the 334 by 406 picture; only the fill and the screws follow the size
    // passed in. Changing the size therefore means moving the wells and titles by hand.
    fillBrushed(g, {0.0f, 0.0f, (float)w, (float)h}, juce::Colour(0xff25282e), 41);
    label(g, "ASSIGN", {16, 10, 200, 20}, 15.0f, colours::accent);
    label(g, "CONTROL", {50, 22, 120, 12}, 9.0f, colours::label.withAlpha(0.7f));
    // The wells are stacked with room for the titles between them: this one ends at y 165, the
    // next title starts at 182 and its well runs from 197 to 281.
    drawWell(g, {47.0f, 33.0f, 257.0f, 132.0f}, 4.0f);
    label(g, "GLOBAL FUNCTION", {50, 182, 190, 14}, 9.0f, colours::label.withAlpha(0.7f));
    drawWell(g, {47.0f, 197.0f, 257.0f, 84.0f}, 4.0f);
    // At 138 by 90 this well is six pixels larger each way than the 132 by 84 surface pictures,
    // which leaves a rim of three pixels round a centred one.
    drawWell(g, {46.0f, 293.0f, 138.0f, 90.0f}, 5.0f);
    label(g, "MACHINE", {196, 292, 100, 12}, 9.0f, colours::label.withAlpha(0.7f));
    drawScrew(g, {12.0f, (float)h - 12}, 4.0f);
    drawScrew(g, {(float)w - 12, (float)h - 12}, 4.0f);
}

// A floor unit seen from above with an empty bay for the drawn pedal.
void paintSurface(juce::Graphics& g, int w, int h, const juce::String& name)
{
    // The panel's buttons reach under the right edge of the surface's place:
    // the last columns stay clear.
    w -= 4;
    // The black shape goes first and the body is inset by one pixel, so what stays visible of the
    // black is a thin outline.
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(0.0f, 0.0f, (float)w, (float)h, 5.0f);
    fillBrushed(g, {1.0f, 1.0f, (float)w - 2, (float)h - 2}, kBody, 7);
    // The bay spans x 81 to 127, just inside the 128 columns left after the cut. Its 46 by 59
    // pixels have room for a 33 by 54 pedal frame next to an 8 by 55 meter frame.
    drawWell(g, {81.0f, 22.0f, 46.0f, 59.0f}, 3.0f);
    label(g, name, {4, 2, 76, 12}, 8.0f, colours::label.withAlpha(0.8f));
}

// The pedal from the side: its plate turns about the hinge at the heel from
// toe up (t 0) to toe down (t 1).
void paintPedalFrame(juce::Graphics& g, int w, int h, float t)
{
    // The hinge stays put and only the toe is computed, so the plate keeps its length in each
    // frame.
    const juce::Point<float> hinge{5.0f, (float)h - 5};
    // The angle is measured from the horizontal: 82 degrees at t 0, 67 at t 0.5 and 52 at t 1. A
    // larger t lays the plate flatter.
    const float a = (82.0f - 30.0f * t) * kPi / 180.0f;
    const float length = 46.0f;
    // The sine is subtracted because y grows downwards. In a 54-pixel-high frame the hinge is at y
    // 49, and at t 0 the toe comes to about (11.4, 3.4).
    const juce::Point<float> toe{hinge.x + length * std::cos(a), hinge.y - length * std::sin(a)};
    g.setColour(juce::Colour(0xff15161a));
    g.fillRect(2.0f, (float)h - 5, (float)w - 4, 4.0f);
    juce::Path plate;
    plate.startNewSubPath(hinge);
    plate.lineTo(toe);
    g.setColour(juce::Colour(0xff9aa0aa));
    g.strokePath(plate, juce::PathStrokeType(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The same path is stroked again, thin and dark, on top of the wide light one, which leaves a
    // line along the middle of the plate.
    g.setColour(juce::Colour(0xff505560));
    g.strokePath(plate, juce::PathStrokeType(1.5f));
    g.setColour(juce::Colour(0xff3a3d45));
    // Drawn last so that the hinge covers the plate's heel end.
    g.fillEllipse(hinge.x - 3, hinge.y - 3, 6.0f, 6.0f);
    juce::ignoreUnused(w);
}

// The level beside the pedal: rises from the bottom with the value.
void paintMeterFrame(juce::Graphics& g, int w, int h, float t)
{
    g.setColour(juce::Colour(0xff0c0d10));
    g.fillRect(0, 0, w, h);
    // One pixel is kept free at top and bottom. With h 55 the bar is 53 pixels high at t 1, 26.5
    // at t 0.5, and has no height at t 0.
    const float level = t * (float)(h - 2);
    // The gradient spans the whole meter and not the current bar, so a given row has the same
    // colour in each frame; a low level shows only the lower end of the colours.
    g.setGradientFill(juce::ColourGradient(kOrange, 0.0f, 1.0f, colours::lit, 0.0f, (float)h - 1, false));
    g.fillRect(1.0f, (float)h - 1 - level, (float)w - 2, level);
}

// Serves both sizes of round switch, as everything scales with the radius: a black disc, a metal
// disc one pixel smaller, and the lamp on top.
void paintRoundSwitch(juce::Graphics& g, int w, int h, bool on)
{
    const float r = (float)juce::jmin(w, h) / 2.0f;
    g.setColour(juce::Colours::black);
    g.fillEllipse(0.0f, 0.0f, (float)w, (float)h);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffc0c4cc), r * 0.6f, r * 0.5f, juce::Colour(0xff50545c),
                                           r * 1.6f, r * 1.8f, true));
    g.fillEllipse(1.0f, 1.0f, (float)w - 2, (float)h - 2);
    // The lamp takes 45 percent of the radius: 4.95 for the 22-pixel switch and about 2.5 for the
    // 11-pixel one. The lower limit of 1.5 applies only below a radius of about 3.3.
    drawLamp(g, {r, r}, juce::jmax(1.5f, r * 0.45f), juce::Colour(0xffff3020), on);
}

// The lamp sits above the button, and the button's diameter comes from the width alone. At 38 by
// 52 the black disc is 30 wide and spans y 18 to 48, clear of the lamp, which ends at y 12.
void paintFootSwitch(juce::Graphics& g, int w, int h, bool on)
{
    drawLamp(g, {(float)w / 2, 8.0f}, 4.0f, juce::Colour(0xffff3020), on);
    const float d = (float)w - 8;
    g.setColour(juce::Colours::black);
    g.fillEllipse(4.0f, (float)h - d - 4, d, d);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd0d4dc), 12.0f, (float)h - d, juce::Colour(0xff5a5e66),
                                           (float)w - 6, (float)h - 6, false));
    // The cap is inset by two pixels on all sides, so the black disc shows as a ring.
    g.fillEllipse(6.0f, (float)h - d - 2, d - 4, d - 4);
}

// The text size follows the height but stops at 11: a 27-pixel button would give 12.15 and gets
// 11. The caption turns dark in the on state to stay readable on the changed face.
void paintTextButton(juce::Graphics& g, int w, int h, const juce::String& text, bool on)
{
    drawButton(g, juce::Rectangle<float>((float)w, (float)h).reduced(1.0f), {}, on);
    label(g, text, {0, 0, w, h}, juce::jmin(11.0f, (float)h * 0.45f), on ? juce::Colour(0xff1a1206) : colours::label,
          juce::Justification::centred);
}

void paintAssignIcon(juce::Graphics& g, int w, int h)
{
    // A plug: what the user drags onto a control.
    const float cy = (float)h / 2;
    g.setColour(kOrange);
    g.fillRoundedRectangle(10.0f, cy - 5, 12.0f, 10.0f, 2.0f);
    g.fillRect(22.0f, cy - 4, 4.0f, 2.0f);
    g.fillRect(22.0f, cy + 2, 4.0f, 2.0f);
    g.drawLine(3.0f, cy, 10.0f, cy, 2.0f);
    // The plug is laid out from the left at fixed positions, so the width is not needed; this
    // keeps the compiler from warning about it.
    juce::ignoreUnused(w);
}

// The can is an open outline below a solid lid and handle, with its sides inset from the lid.
void paintTrashcan(juce::Graphics& g, int w, int h)
{
    g.setColour(kOrange);
    g.fillRect(4.0f, 4.0f, (float)w - 8, 2.0f);
    g.fillRect((float)w / 2 - 2, 2.0f, 4.0f, 2.0f);
    juce::Path can;
    can.addRectangle(5.5f, 7.5f, (float)w - 11, (float)h - 10);
    g.strokePath(can, juce::PathStrokeType(1.5f));
    // The ribs depend on the width: at 20 pixels the limit is x 13, which gives two of them, at 8
    // and 11.
    for (float x = 8.0f; x < (float)w - 7; x += 3.0f)
        g.drawLine(x, 10.0f, x, (float)h - 5, 1.0f);
}

// Text starts at x 154, which leaves the left side free for a pedal picture 140 wide. With ok
// false the frame and the title turn red, while the explanation keeps its normal colour.
void paintStep(juce::Graphics& g, int w, int h, const juce::String& title, const juce::String& text, bool ok)
{
    g.setColour(ok ? kOrange : juce::Colour(0xffff3020));
    g.drawRoundedRectangle(1.0f, 1.0f, (float)w - 2, (float)h - 2, 5.0f, 2.0f);
    label(g, title, {154, 8, w - 160, 16}, 11.0f, ok ? kOrange : juce::Colour(0xffff3020));
    g.setColour(colours::label);
    g.setFont(sansFont(9.5f));
    // The box is 103 wide in a 263-pixel picture and the text may wrap to three lines; a longer
    // message would be squeezed to fit.
    g.drawFittedText(text, 154, 26, w - 160, 40, juce::Justification::topLeft, 3);
}

// The pedal for a calibration step: raised, or pressed down to the end.
void paintCalibrationPedal(juce::Graphics& g, int w, int h, bool down)
{
    const juce::Point<float> hinge{20.0f, (float)h - 14};
    // Measured from the base plate, unlike the steep angles of paintPedalFrame. In the 140 by 100
    // picture the toe lies near (106.6, 36) when raised and near (119.5, 75.5) when down.
    const float a = (down ? 6.0f : 30.0f) * kPi / 180.0f;
    const juce::Point<float> toe{hinge.x + 100.0f * std::cos(a), hinge.y - 100.0f * std::sin(a)};
    g.setColour(juce::Colour(0xff15161a));
    g.fillRoundedRectangle(8.0f, (float)h - 14, (float)w - 16, 10.0f, 3.0f);
    juce::Path plate;
    plate.startNewSubPath(hinge);
    plate.lineTo(toe);
    g.setColour(juce::Colour(0xff9aa0aa));
    g.strokePath(plate, juce::PathStrokeType(9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The arrow tells which way to move the pedal.
    juce::Path arrow;
    // The arrow is 20 long and stands just right of the toe. Raised, it runs from y 60 up to 40,
    // below the tip; pressed, from about 53.5 down to 73.5, above the tip.
    const float x = toe.x + 6, y = down ? toe.y - 22 : toe.y + 4;
    arrow.addArrow({x, down ? y : y + 20, x, down ? y + 20 : y}, 3.0f, 9.0f, 7.0f);
    g.setColour(kOrange);
    g.fillPath(arrow);
}

// Empty text paints nothing. That is how calibration_non becomes a blank of the same size as the
// COMPLETE and ERROR pictures.
void paintResult(juce::Graphics& g, int w, int h, const juce::String& text, juce::Colour c)
{
    if (text.isNotEmpty())
        label(g, text, {0, 0, w, h}, 15.0f, c, juce::Justification::centred);
}

// The base of both dialog pictures. The title may be empty, as for calibration_b, and each caller
// passes its own seed for the brushed surface.
void paintDialog(juce::Graphics& g, int w, int h, const juce::String& title, std::uint32_t seed)
{
    fillBrushed(g, {0.0f, 0.0f, (float)w, (float)h}, juce::Colour(0xff25282e), seed);
    label(g, title, {12, 4, w - 24, 18}, 10.0f, colours::label.withAlpha(0.6f));
}
} // namespace

// Registers the pictures in list order without drawing them. Where a control has two states, both
// get the same size, so swapping one for the other does not shift anything.
void addAssignerArt(PictureList& l)
{
    // A painter that already takes just the context and the size is passed directly; the others
    // are wrapped in a lambda that fixes the text or state.
    add(l, "assign_q7v_no_png", 334, 406, paintBackground);
    add(l, "buttonmachinechange", 12, 17,
        [](juce::Graphics& g, int w, int h)
        {
            juce::Path p;
            p.addTriangle(2.0f, 2.0f, (float)w - 2, (float)h / 2, 2.0f, (float)h - 2);
            g.setColour(kOrange);
            g.fillPath(p);
        });
    // In the 01 and 02 pairs of text buttons, 01 is the off picture and 02 the on picture.
    add(l, "connect01", 60, 27, [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "CONNECT", false); });
    add(l, "connect02", 60, 27, [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "CONNECT", true); });
    add(l, "midi01", 60, 27, [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "MIDI", false); });
    add(l, "midi02", 60, 27, [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "MIDI", true); });
    add(l, "pedalcal01", 131, 28,
        [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "PEDAL CALIBRATION", false); });
    add(l, "pedalcal02", 131, 28,
        [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "PEDAL CALIBRATION", true); });

    add(l, "pedal_q7v_no", 132, 84, [](juce::Graphics& g, int w, int h) { paintSurface(g, w, h, "Q7v"); });
    add(l, "pedalk3_no", 132, 84, [](juce::Graphics& g, int w, int h) { paintSurface(g, w, h, "K3.8v"); });
    add(l, "pedalswitch01", 38, 52, [](juce::Graphics& g, int w, int h) { paintFootSwitch(g, w, h, false); });
    add(l, "pedalswitch02", 38, 52, [](juce::Graphics& g, int w, int h) { paintFootSwitch(g, w, h, true); });
    add(l, "maru01on", 22, 22, [](juce::Graphics& g, int w, int h) { paintRoundSwitch(g, w, h, true); });
    add(l, "maru01off", 22, 22, [](juce::Graphics& g, int w, int h) { paintRoundSwitch(g, w, h, false); });
    add(l, "maru02on", 11, 11, [](juce::Graphics& g, int w, int h) { paintRoundSwitch(g, w, h, true); });
    add(l, "maru02off", 11, 11, [](juce::Graphics& g, int w, int h) { paintRoundSwitch(g, w, h, false); });
    // Frame 1 stands for the top value, frame 17 for the lowest.
    for (int f = 1; f <= 17; ++f)
    {
        // Turns the frame number into a value from 1 down to 0: frame 1 gives 1, frame 9 gives
        // 0.5, frame 17 gives 0.
        const float t = (float)(17 - f) / 16.0f;
        // Two digits for each number, so the names run from pedal01 to pedal17.
        const auto number = juce::String(f).paddedLeft('0', 2);
        // The value is captured by copy because the painter runs after the loop has moved on.
        // Pedal and meter frames with the same number share it and so show the same position.
        add(l, "pedal" + number, 33, 54, [t](juce::Graphics& g, int w, int h) { paintPedalFrame(g, w, h, t); });
        add(l, "meta" + number, 8, 55, [t](juce::Graphics& g, int w, int h) { paintMeterFrame(g, w, h, t); });
    }

    add(l, "assign_icon", 36, 21, paintAssignIcon);
    add(l, "trashcan", 20, 20, paintTrashcan);
    add(l, "bars", 59, 12,
        [](juce::Graphics& g, int w, int h)
        {
            g.setColour(juce::Colour(0xff0c0d10));
            g.fillRoundedRectangle(0.0f, 0.0f, (float)w, (float)h, 2.0f);
            g.setColour(kOrange.withAlpha(0.6f));
            g.drawLine(3.0f, (float)h - 3, (float)w - 3, (float)h - 3, 1.0f);
        });
    add(l, "triangle01", 7, 12,
        [](juce::Graphics& g, int w, int h)
        {
            juce::Path p;
            // Points up: the base lies on the bottom edge and the tip seven pixels higher, at y 5.
            // The rows above stay empty.
            p.addTriangle(0.0f, (float)h, (float)w, (float)h, (float)w / 2, (float)h - 7);
            g.setColour(colours::lit);
            g.fillPath(p);
        });
    add(l, "triangle02", 7, 12,
        [](juce::Graphics& g, int w, int h)
        {
            juce::Path p;
            // The same seven rows turned over, so the tip touches the bottom edge where the other
            // triangle has its base.
            p.addTriangle(0.0f, (float)h - 7, (float)w, (float)h - 7, (float)w / 2, (float)h);
            g.setColour(kOrange);
            g.fillPath(p);
        });

    add(l, "patchselect_no", 309, 241,
        [](juce::Graphics& g, int w, int h)
        {
            paintDialog(g, w, h, "PATCH SELECT", 43);
            // The well ends at y 177, which leaves 64 rows of the dialog below it, more than the
            // 30 an OK button needs.
            drawWell(g, {33.0f, 26.0f, 246.0f, 151.0f}, 3.0f);
        });
    add(l, "ok01", 80, 30, [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "OK", false); });
    add(l, "ok02", 80, 30, [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "OK", true); });

    add(l, "calibration_b", 309, 400,
        [](juce::Graphics& g, int w, int h)
        {
            paintDialog(g, w, h, {}, 47);
            g.setColour(colours::frameEdge.brighter(0.2f));
            // Each frame is two pixels smaller each way than its step picture: 261 by 126 against
            // 263 by 128, and 261 by 100 against 263 by 102. A change to one size needs the same
            // change to the other.
            for (auto r : {juce::Rectangle<float>(24.0f, 13.0f, 261.0f, 126.0f),
                           {24.0f, 148.0f, 261.0f, 126.0f},
                           {24.0f, 288.0f, 261.0f, 100.0f}})
                g.drawRoundedRectangle(r, 5.0f, 1.0f);
            // Faint titles for the steps. A step picture placed one pixel outside its frame, at
            // (23, 12), puts its own title at (177, 20), practically over this one.
            label(g, "STEP 1", {178, 20, 100, 16}, 11.0f, colours::label.withAlpha(0.35f));
            label(g, "STEP 2", {178, 155, 100, 16}, 11.0f, colours::label.withAlpha(0.35f));
            label(g, "STEP 3", {178, 295, 100, 16}, 11.0f, colours::label.withAlpha(0.35f));
        });
    add(l, "calibrationstep01", 263, 128,
        [](juce::Graphics& g, int w, int h)
        { paintStep(g, w, h, "STEP 1", "Raise the pedal fully, then click OK.", true); });
    add(l, "calibrationstep02", 263, 128,
        [](juce::Graphics& g, int w, int h)
        { paintStep(g, w, h, "STEP 2", "Press the pedal fully down, then click OK.", true); });
    // The two outcomes of step 3 share one size and differ in text and in the ok flag, which turns
    // the second one red.
    add(l, "calibrationstep03ok", 263, 102,
        [](juce::Graphics& g, int w, int h) { paintStep(g, w, h, "STEP 3", "Calibration is complete.", true); });
    add(l, "calibrationstep03ng", 263, 102,
        [](juce::Graphics& g, int w, int h)
        { paintStep(g, w, h, "STEP 3", "The range is too small. Click OK to try again.", false); });
    add(l, "calibration_pedal_raise", 140, 100,
        [](juce::Graphics& g, int w, int h) { paintCalibrationPedal(g, w, h, false); });
    add(l, "calibration_pedal_down", 140, 100,
        [](juce::Graphics& g, int w, int h) { paintCalibrationPedal(g, w, h, true); });
    add(l, "calibration_non", 140, 36, [](juce::Graphics& g, int w, int h) { paintResult(g, w, h, {}, {}); });
    add(l, "calibration_complete", 140, 36,
        [](juce::Graphics& g, int w, int h) { paintResult(g, w, h, "COMPLETE", colours::lit); });
    add(l, "calibration_error", 140, 36,
        [](juce::Graphics& g, int w, int h) { paintResult(g, w, h, "ERROR", juce::Colour(0xffff3020)); });
    add(l, "calibrationok_off", 62, 30, [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "OK", false); });
    add(l, "calibrationok_on", 62, 30, [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "OK", true); });
    add(l, "calibrationexit_off", 62, 30,
        [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "EXIT", false); });
    add(l, "calibrationexit_on", 62, 30,
        [](juce::Graphics& g, int w, int h) { paintTextButton(g, w, h, "EXIT", true); });
}
} // namespace artgen
