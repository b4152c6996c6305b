// The standalone host's pictures: its splash, the BPM window, the device
// settings pages and buttons, and the message box, in the host's index order.
#include "EmbeddedArt.h"
#include "Paint.h"

namespace artgen
{
namespace
{
const juce::Colour hostPanel{0xff1e2026};

void add(PictureList& l, const char* name, const char* ext, int w, int h,
         std::function<void(juce::Graphics&, int, int)> paint)
{
    l.push_back({"Resources", name, ext, w, h, std::move(paint)});
}

// Title and well are both optional: an empty string or an empty rectangle leaves that part out.
// Each caller passes a seed of its own for the brushed panel.
void paintDialog(juce::Graphics& g, int w, int h, const juce::String& title, juce::Rectangle<int> well,
                 std::uint32_t seed)
{
    fillBrushed(g, {0.0f, 0.0f, (float)w, (float)h}, hostPanel, seed);
    g.setColour(colours::frameEdge.brighter(0.2f));
    g.drawRect(0, 0, w, h, 1);
    if (title.isNotEmpty())
        drawTextFitted(g, title, {12, 6, w - 24, 18}, sansFont(12.0f, true), colours::accent,
                       juce::Justification::centredLeft);
    if (!well.isEmpty())
        drawWell(g, well.toFloat(), 5.0f);
}

void paintHostSplash(juce::Graphics& g, int w, int h)
{
    fillBrushed(g, {0.0f, 0.0f, (float)w, (float)h}, juce::Colour(0xff202329), 19);
    // The well spans rows 20 to 170, and both lines of text lie inside it, the second starting at
    // row 118 where the first one's box ends.
    drawWell(g, {20.0f, 20.0f, (float)w - 40, 150.0f}, 10.0f);
    drawTextFitted(g, "KPM", {20, 34, w - 40, 84}, sansFont(78.0f, true), colours::accent);
    drawTextFitted(g, "Plug-in Host", {20, 118, w - 40, 26}, sansFont(18.0f), colours::label);
    // The lower band stays plain: the version texts are written over it.
    g.setColour(juce::Colour(0xff15171b));
    // Starts 20 rows below the well and runs to the bottom edge, covering the brushed surface
    // there.
    g.fillRect(0, 190, w, h - 190);
    drawTextFitted(g, "OVIX", {16, h - 34, 80, 20}, sansFont(15.0f, true), colours::label.withAlpha(0.8f),
                   juce::Justification::centredLeft);
}

// The painter keeps the label as a bare pointer, so pass a string literal or other text that lives
// as long as the list.
void button(PictureList& l, const char* name, int w, int h, const char* label, bool on)
{
    add(l, name, "png", w, h,
        [label, on](juce::Graphics& g, int bw, int bh) {
            // Inset by one pixel on each side of the picture.
            drawButton(g, {1.0f, 1.0f, (float)bw - 2, (float)bh - 2}, label, on);
        });
}
} // namespace

// The list is built on the first call and kept for the rest of the run; later calls return the
// same object. Position matters to the host, so a picture inserted or removed in the middle shifts
// the index of those after it.
const PictureList& hostPictures()
{
    static const PictureList list = []
    {
        PictureList l;
        add(l, "splash", "jpg", 446, 281, paintHostSplash);
        add(l, "bpmbkgd", "jpg", 143, 37,
            [](juce::Graphics& g, int w, int h)
            {
                fillBrushed(g, {0.0f, 0.0f, (float)w, (float)h}, hostPanel, 23);
                drawTextFitted(g, "BPM", {6, 0, 34, h}, sansFont(12.0f, true), colours::accent);
                drawWell(g, {42.0f, 8.0f, 42.0f, 21.0f}, 3.0f);
            });
        // Buttons come in pairs, off before on, with the same size and label and only the flag
        // differing.
        button(l, "set_off", 48, 17, "SET", false);
        button(l, "set_on", 48, 17, "SET", true);
        add(l, "latencydialog", "jpg", 309, 220,
            [](juce::Graphics& g, int w, int h) {
                // At 309 by 220 the well is 277 by 120 and ends at row 160, leaving 60 rows of
                // plain panel below it. The routing page shares this layout.
                paintDialog(g, w, h, "DEVICE", {16, 40, w - 32, 120}, 29);
            });
        add(l, "routingdialog", "jpg", 309, 220,
            [](juce::Graphics& g, int w, int h) {
                paintDialog(g, w, h, "ROUTING", {16, 40, w - 32, 120}, 31);
            });
        button(l, "control_panel_off", 100, 30, "CONTROL PANEL", false);
        button(l, "control_panel_on", 100, 30, "CONTROL PANEL", true);
        button(l, "device_off", 70, 30, "DEVICE", false);
        button(l, "device_on", 70, 30, "DEVICE", true);
        button(l, "routing_off", 70, 30, "ROUTING", false);
        button(l, "routing_on", 70, 30, "ROUTING", true);
        button(l, "close_off", 65, 30, "CLOSE", false);
        button(l, "close_on", 65, 30, "CLOSE", true);
        // The message box's text area is at 41, 35, 227 by 76.
        add(l, "dialog_bkgd", "jpg", 309, 177,
            [](juce::Graphics& g, int w, int h) {
                // No title here. The well is the text area widened by 4 pixels on every side: 41 -
                // 4 = 37, 35 - 4 = 31, 227 + 8 = 235 and 76 + 8 = 84. Move both together.
                paintDialog(g, w, h, {}, {37, 31, 235, 84}, 37);
            });
        button(l, "dialog_ok_off", 70, 30, "OK", false);
        button(l, "dialog_ok_on", 70, 30, "OK", true);
        button(l, "dialog_cancel_off", 70, 30, "CANCEL", false);
        button(l, "dialog_cancel_on", 70, 30, "CANCEL", true);
        return l;
    }();
    return list;
}
} // namespace artgen
