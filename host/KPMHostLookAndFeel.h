/*
 * Declares a JUCE look with a single shared instance, made on demand by getInstance and deleted by
 * release, plus the colours its users share.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The host's look: dark title bars with the buttons on the left, its menu
// bar gradient and window border.
class KPMHostLookAndFeel : public juce::LookAndFeel_V2
{
public:
    static KPMHostLookAndFeel* getInstance();
    // Pointers obtained from getInstance are invalid afterwards, so no component may still be
    // using the look.
    static void release();

    static const juce::Colour windowTitlebarColor;
    // Can be changed at run time; the menu bar reads it at each paint, so a new colour shows at
    // the next repaint.
    static juce::Colour menubarColor;

    void positionDocumentWindowButtons(juce::DocumentWindow&, int x, int y, int w, int h, juce::Button* minimiseButton,
                                       juce::Button* maximiseButton, juce::Button* closeButton,
                                       bool positionTitleBarButtonsOnLeft) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent&) override;
    void drawResizableWindowBorder(juce::Graphics&, int w, int h, const juce::BorderSize<int>& border,
                                   juce::ResizableWindow&) override;

    static juce::Colour createBaseColour(juce::Colour colour, bool hasKeyboardFocus, bool isMouseOverButton,
                                         bool isButtonDown);

private:
    static KPMHostLookAndFeel* instance;
};
