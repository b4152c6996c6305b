// The catalog's pages and page buttons: a ring-bound book whose category
// tabs stick out on the right.
#include "CatalogLayout.h"
#include "EmbeddedArt.h"
#include "Paint.h"

#include <cmath>

namespace artgen
{
namespace
{
constexpr int kPageW = 333;
constexpr int kPageH = 424;

juce::Colour tabColour(int category)
{
    const juce::uint32 colours[kCategoryCount] = {0xffc0582a, 0xff7a4ab0, 0xff8a6a3a, 0xff4a7a9a, 0xff3a9a6a,
                                                  0xffc03030, 0xff3a62c0, 0xff2aa0a0, 0xff808080};
    return juce::Colour(colours[category]);
}

void paintTabs(juce::Graphics& g, int highlighted)
{
    for (int i = 0; i < kCategoryCount; ++i)
    {
        const auto& tab = categoryTabs()[(size_t)i];
        const auto r =
            juce::Rectangle<float>((float)tab.x - 3.0f, (float)tab.y, (float)tab.width + 3.0f, (float)tab.height);
        const auto base = tabColour(i);
        g.setColour(juce::Colours::black.withAlpha(0.3f));
        g.fillRoundedRectangle(r.translated(1.0f, 1.5f), 4.0f);
        g.setGradientFill(juce::ColourGradient(base.brighter(i == highlighted ? 0.5f : 0.1f), r.getX(), 0.0f,
                                               base.darker(i == highlighted ? 0.1f : 0.5f), r.getRight(), 0.0f, false));
        g.fillRoundedRectangle(r, 4.0f);
        g.saveState();
        g.addTransform(juce::AffineTransform::rotation(1.5707963f).translated(r.getRight(), r.getY()));
        drawTextFitted(g, tab.label, {2, 2, (int)r.getHeight() - 4, (int)r.getWidth() - 4}, sansFont(8.0f, true),
                       juce::Colours::white.withAlpha(i == highlighted ? 1.0f : 0.8f));
        g.restoreState();
    }
}

// The holes the rings run through.
void paintHoles(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff2a2a2a));
    for (int i = 0; i < 5; ++i)
        g.fillEllipse(7.0f, 40.0f + (float)i * 82.0f, 8.0f, 8.0f);
}

void paintPaper(juce::Graphics& g, juce::Colour paper, int highlighted)
{
    paintTabs(g, highlighted);
    const auto sheet = juce::Rectangle<float>(0.0f, 0.0f, 301.0f, (float)kPageH - 2);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(sheet.translated(2.0f, 2.0f), 3.0f);
    g.setGradientFill(
        juce::ColourGradient(paper, 0.0f, 0.0f, paper.darker(0.08f), sheet.getRight(), sheet.getBottom(), false));
    g.fillRoundedRectangle(sheet, 3.0f);
    g.setColour(paper.darker(0.25f));
    g.drawRoundedRectangle(sheet.reduced(0.5f), 3.0f, 1.0f);
    paintHoles(g);
}

// The ring binding along the left edge, drawn over the page.
void paintRings(juce::Graphics& g, int, int)
{
    for (int i = 0; i < 5; ++i)
    {
        const float y = 36.0f + (float)i * 82.0f;
        g.setColour(juce::Colours::black.withAlpha(0.4f));
        g.drawEllipse(-4.0f, y + 2.0f, 18.0f, 14.0f, 3.0f);
        g.setGradientFill(
            juce::ColourGradient(juce::Colour(0xffeeeeee), 0.0f, y, juce::Colour(0xff707070), 10.0f, y + 14.0f, false));
        g.drawEllipse(-5.0f, y, 18.0f, 14.0f, 2.5f);
    }
}

// The overlay adds the light falling across the page and the shade at the
// binding, over everything printed on it.
void paintOverlay(juce::Graphics& g, int, int h, juce::Colour tint)
{
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.18f), 0.0f, 0.0f,
                                           juce::Colours::transparentBlack, 26.0f, 0.0f, false));
    g.fillRect(0, 0, 26, h);
    g.setGradientFill(
        juce::ColourGradient(tint.withAlpha(0.10f), 300.0f, 0.0f, tint.withAlpha(0.0f), 120.0f, (float)h, false));
    g.fillRect(0, 0, 301, h);
}

// The thumbnails stand on a dark board: the panel prints their names in
// white under the pictures, and in black over its half-white highlight
// while the mouse is over one. The board is dark enough for the white and
// light enough that the highlight over it stays light under the black. It
// spans the grid from the first column's left edge (the names that take
// two lines fill their strip) to the sheet's right edge, under the holes,
// and stops above the page number, which the panel prints in black on the
// paper.
void paintThumbnailBoard(juce::Graphics& g, int category)
{
    const auto board = juce::Rectangle<float>(11.0f, 46.0f, 290.0f, 322.0f);
    const auto base = juce::Colour(0xff393b41).interpolatedWith(tabColour(category), 0.12f);
    juce::Path shape;
    shape.addRoundedRectangle(board.getX(), board.getY(), board.getWidth(), board.getHeight(), 5.0f, 5.0f, true, false,
                              true, false);
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    g.fillPath(shape, juce::AffineTransform::translation(0.0f, 1.5f));
    g.setGradientFill(juce::ColourGradient(base.brighter(0.1f), 0.0f, board.getY(), base.darker(0.1f), 0.0f,
                                           board.getBottom(), false));
    g.fillPath(shape);
    // The board lies a little below the paper: a shadow under its top edge.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.4f), 0.0f, board.getY(),
                                           juce::Colours::transparentBlack, 0.0f, board.getY() + 7.0f, false));
    g.fillPath(shape);
    g.setColour(tabColour(category).withAlpha(0.6f));
    g.strokePath(shape, juce::PathStrokeType(1.0f));
    paintHoles(g);
}

void paintThumbnailBackground(juce::Graphics& g, int category)
{
    paintPaper(g, juce::Colour(0xfff7f4ec), category);
    paintThumbnailBoard(g, category);
    const auto band = juce::Rectangle<float>(18.0f, 10.0f, 275.0f, 30.0f);
    g.setColour(tabColour(category));
    g.fillRoundedRectangle(band, 4.0f);
    drawTextFitted(g, categoryTabs()[(size_t)category].title, band.toNearestInt().reduced(8, 0), sansFont(15.0f, true),
                   juce::Colours::white, juce::Justification::centredLeft);
}

void add(PictureList& l, const char* group, const char* name, std::function<void(juce::Graphics&, int, int)> paint,
         int w = kPageW, int h = kPageH)
{
    l.push_back({group, name, "png", w, h, std::move(paint)});
}

void paintPageButton(juce::Graphics& g, int w, int h, bool right)
{
    g.setColour(juce::Colour(0xfff0ece0));
    g.fillRoundedRectangle(1.0f, 1.0f, (float)w - 2, (float)h - 2, 4.0f);
    g.setColour(juce::Colour(0xff8a8478));
    g.drawRoundedRectangle(1.0f, 1.0f, (float)w - 2, (float)h - 2, 4.0f, 1.0f);
    juce::Path p;
    if (right)
        p.addTriangle(9.0f, 8.0f, 9.0f, (float)h - 8, (float)w - 7, (float)h / 2);
    else
        p.addTriangle((float)w - 9, 8.0f, (float)w - 9, (float)h - 8, 7.0f, (float)h / 2);
    g.setColour(juce::Colour(0xff3a3630));
    g.fillPath(p);
}
} // namespace

void addCatalogArt(PictureList& l)
{
    add(l, "ResCatalog", "cawhite", [](juce::Graphics& g, int, int) { paintPaper(g, juce::Colour(0xfffbf9f3), -1); });
    add(l, "ResCatalog", "lasterwh",
        [](juce::Graphics& g, int w, int h) { paintOverlay(g, w, h, juce::Colour(0xffffe0a0)); });
    add(l, "ResCatalog", "ring", paintRings);
    for (int c = 0; c < kCategoryCount; ++c)
    {
        const juce::String stem = juce::String("ca") + categoryTabs()[(size_t)c].stem;
        add(l, "ResCatalog", stem.toRawUTF8(), [c](juce::Graphics& g, int, int) { paintThumbnailBackground(g, c); });
        add(l, "ResCatalog", (stem + "h").toRawUTF8(),
            [c](juce::Graphics& g, int w, int h) { paintOverlay(g, w, h, tabColour(c)); });
    }
    add(
        l, "KpmJuce_PageDown", "cataLeft", [](juce::Graphics& g, int w, int h) { paintPageButton(g, w, h, false); }, 27,
        31);
    add(
        l, "KpmJuce_PageUp", "cataRight", [](juce::Graphics& g, int w, int h) { paintPageButton(g, w, h, true); }, 27,
        31);
}
} // namespace artgen
