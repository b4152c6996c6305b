/*
 * Places the window's sections at fixed pixel positions over a background image. The sections
 * belong to the window and are only borrowed as children, so each activate() clears its own layout
 * and then claims what it shows. Sections a layout does not use keep their former parent and
 * bounds.
 */
#include "Layout.h"

#include "GuiMain.h"
#include "KpmEmbeddedArt.h"
#include "SectionAmp.h"
#include "SectionAssigner.h"
#include "SectionCabi.h"
#include "SectionCatalog.h"
#include "SectionFloor.h"
#include "SectionPatch.h"
#include "SectionSignal.h"
#include "SectionTab.h"
#include "SectionTuner.h"
#include "SectionVU.h"

Layout::Layout(GuiMain* w, EditorEngineIF* c, juce::Image image)
    : window(w)
    , controller(c)
    , background(std::move(image))
{
    // The derived constructors set a fixed size afterwards, so the layout's size holds even
    // without a valid image.
    if (background.isValid())
        setSize(background.getWidth(), background.getHeight());
}

// Detaches the borrowed sections without deleting them.
Layout::~Layout() { removeAllChildren(); }

void Layout::paint(juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt(background, 0, 0);
}

// With add false only the bounds are set; the window adds the picked pane section later.
void Layout::place(juce::Component* section, int x, int y, int w, int h, bool add)
{
    if (section == nullptr)
        return;
    section->setBounds(x, y, w, h);
    if (add)
        addAndMakeVisible(section);
}

LayoutAll::LayoutAll(GuiMain* w, EditorEngineIF* c)
    : Layout(w, c, juce::ImageCache::getFromMemory(ResLayout::ap_jpg, ResLayout::ap_jpgSize))
{
    setSize(944, 672);
}

// Later children lie in front: the VU section starts at y 253 and covers the amp's last rows,
// which end at 51 + 208 = 259.
void LayoutAll::activate()
{
    removeAllChildren();
    place(window->getSectionAmp(), 355, 51, 554, 208, true);
    place(window->getSectionCabi(), 372, 278, 383, 161, true);
    place(window->getSectionFloor(), 35, 455, 878, 212, true);
    place(window->getSectionSignal(), 345, 0, 599, 46, true);
    place(window->getSectionTab(), 35, 2, 298, 45, true);
    place(window->getSectionVU(), 778, 253, 144, 199, true);
    place(window->getSectionCatalog(), paneX, paneY, paneW, paneH, false);
    place(window->getSectionAssigner(), paneX, paneY, paneW, paneH, false);
    place(window->getSectionPatch(), paneX, paneY, paneW, paneH, false);
    place(window->getSectionTuner(), paneX, paneY, paneW, paneH, false);
}

LayoutNarrow::LayoutNarrow(GuiMain* w, EditorEngineIF* c)
    : Layout(w, c, juce::ImageCache::getFromMemory(ResLayout::ap_nocat_jpg, ResLayout::ap_nocat_jpgSize))
{
    setSize(624, 672);
}

// The tab and the four pane sections are not placed here. The floor section gets 561 pixels of
// width instead of 878.
void LayoutNarrow::activate()
{
    removeAllChildren();
    place(window->getSectionAmp(), 34, 51, 554, 208, true);
    place(window->getSectionCabi(), 52, 278, 383, 161, true);
    place(window->getSectionFloor(), 30, 455, 561, 212, true);
    place(window->getSectionSignal(), 24, 0, 599, 46, true);
    place(window->getSectionVU(), 457, 253, 144, 199, true);
}

LayoutMin::LayoutMin(GuiMain* w, EditorEngineIF* c)
    : Layout(w, c, juce::ImageCache::getFromMemory(ResLayout::ap_min_jpg, ResLayout::ap_min_jpgSize))
{
    setSize(599, 47);
}

void LayoutMin::activate()
{
    removeAllChildren();
    place(window->getSectionSignal(), 0, 0, 599, 46, true);
}
