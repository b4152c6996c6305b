#pragma once

// The three arrangements of the editor's sections: full (with the left
// pane), narrow and minimal. Activating one takes the shared sections from
// the layout that held them.
#include "LayoutArea.h"
#include "controller/EditorEngineIF.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GuiMain;

class Layout : public LayoutArea
{
public:
    Layout(GuiMain* window, EditorEngineIF* controller, juce::Image background);
    ~Layout() override;

    // Removes every child, then places and adds the layout's sections.
    virtual void activate() = 0;
    virtual bool hasCatalogArea() const = 0;
    // The layout's type as the layout-change message names it.
    virtual int layoutType() const = 0;

    void paint(juce::Graphics& g) override;

protected:
    void place(juce::Component* section, int x, int y, int w, int h, bool add);

    GuiMain* const window;
    EditorEngineIF* const controller;
    juce::Image background;
};

class LayoutAll : public Layout
{
public:
    LayoutAll(GuiMain* window, EditorEngineIF* controller);
    void activate() override;
    bool hasCatalogArea() const override { return true; }
    int layoutType() const override { return 0; }
    // The left pane's rectangle, shared by its four sections.
    static constexpr int paneX = 20, paneY = 43, paneW = 334, paneH = 406;
};

class LayoutNarrow : public Layout
{
public:
    LayoutNarrow(GuiMain* window, EditorEngineIF* controller);
    void activate() override;
    bool hasCatalogArea() const override { return false; }
    int layoutType() const override { return 1; }
};

class LayoutMin : public Layout
{
public:
    LayoutMin(GuiMain* window, EditorEngineIF* controller);
    void activate() override;
    bool hasCatalogArea() const override { return false; }
    int layoutType() const override { return 2; }
};
