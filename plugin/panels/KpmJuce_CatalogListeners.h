#pragma once

// How the catalog's parts report to the panel that owns them.
#include <juce_gui_basics/juce_gui_basics.h>

class KpmJuce_TypeIcon;

// What the interaction states ask of the panel.
class SectionCatalogStateListner
{
public:
    virtual ~SectionCatalogStateListner() = default;
    virtual void DrawFromSurface(juce::Graphics& g) = 0;
    virtual void DrawSelectedOutline(juce::Graphics& g) = 0;
    virtual void DrawPageAnimation(juce::Graphics& g) = 0;
    virtual void Invalidate() = 0;
    virtual bool CheckUPButtonClicked(const juce::MouseEvent& e) = 0;
    virtual bool CheckCategoryTabsClicked(const juce::MouseEvent& e) = 0;
    virtual bool CheckPageClicked(const juce::MouseEvent& e) = 0;
    // direction 0 turns back, 1 forward.
    virtual void SetPageAnimation(int direction, int count) = 0;
    virtual bool IsOriginal() = 0;
    virtual void ChangePageByDblclk(KpmJuce_TypeIcon* icon, const juce::MouseEvent& e) = 0;
    virtual void EndDragging() = 0;
    virtual bool IsNotCursorOnChildren(const juce::MouseEvent& e) = 0;
    virtual void SetVisiblePageButton(bool show) = 0;
    virtual bool IsUPButtonClicked() = 0;
};

// What an effect icon asks of the panel.
class SectionCatalogClkListner
{
public:
    virtual ~SectionCatalogClkListner() = default;
    virtual void ExecDblclk(KpmJuce_TypeIcon* icon, const juce::MouseEvent& e) = 0;
    virtual void ExecStartDrag() = 0;
    // e: the release, in the listener's coordinates.
    virtual void ExecEndDrag(const juce::MouseEvent& e) = 0;
    virtual bool CanItemDrag() = 0;
};

// What the page-turn animation asks of the panel.
class SectionCatalogAnimeListner
{
public:
    virtual ~SectionCatalogAnimeListner() = default;
    virtual void RedrawAnime() = 0;
};
