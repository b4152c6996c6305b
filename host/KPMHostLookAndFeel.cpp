/*
 * Places the title bar buttons and paints the menu bar, popup background and window border in
 * place of JUCE's V2 versions. One shared object is created on first use and lives until release.
 * getInstance takes no lock and does not make the object JUCE's default look; that is left to the
 * caller.
 */
#include "KPMHostLookAndFeel.h"

KPMHostLookAndFeel* KPMHostLookAndFeel::instance = nullptr;
const juce::Colour KPMHostLookAndFeel::windowTitlebarColor{0xff181818};
juce::Colour KPMHostLookAndFeel::menubarColor = juce::Colours::blue;

KPMHostLookAndFeel* KPMHostLookAndFeel::getInstance()
{
    if (instance == nullptr)
        instance = new KPMHostLookAndFeel();
    return instance;
}

void KPMHostLookAndFeel::release()
{
    // JUCE must stop using the object as its default before it is deleted, or it would keep a
    // dangling pointer. A later getInstance creates a new one.
    if (instance != nullptr && &juce::LookAndFeel::getDefaultLookAndFeel() == instance)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    delete instance;
    instance = nullptr;
}

void KPMHostLookAndFeel::positionDocumentWindowButtons(juce::DocumentWindow&, int x, int y, int w, int h,
                                                       juce::Button* minimiseButton, juce::Button* maximiseButton,
                                                       juce::Button* closeButton, bool onLeft)
{
    // Buttons are an eighth narrower than they are high. For h 24, b is 21: on the left they start
    // at x + 4 and then x + 25; on the right of a bar 300 wide, at x + 274 and then x + 253.
    const int b = h - h / 8;
    int bx = onLeft ? x + 4 : x + w - b - b / 4;
    const int step = onLeft ? b : -b;
    auto place = [&](juce::Button* button)
    {
        if (button == nullptr)
            return;
        button->setBounds(bx, y, b, h);
        bx += step;
    };
    // Placed first, close gets the outermost spot on either side. A missing button uses up no
    // step, so no gap is left.
    place(closeButton);
    if (onLeft)
    {
        place(minimiseButton);
        place(maximiseButton);
    }
    else
    {
        place(maximiseButton);
        place(minimiseButton);
    }
}

void KPMHostLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
    g.setColour(findColour(juce::PopupMenu::textColourId).withAlpha(0.6f));
    g.drawRect(0, 0, width, height);
}

// Pressed wins over mouse-over, and both shift the colour after the focus has set its saturation.
juce::Colour KPMHostLookAndFeel::createBaseColour(juce::Colour colour, bool hasKeyboardFocus, bool isMouseOverButton,
                                                  bool isButtonDown)
{
    const auto base = colour.withMultipliedSaturation(hasKeyboardFocus ? 1.3f : 0.9f);
    if (isButtonDown)
        return base.contrasting(0.2f);
    if (isMouseOverButton)
        return base.contrasting(0.1f);
    return base;
}

void KPMHostLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int width, int height, bool,
                                               juce::MenuBarComponent& menuBar)
{
    if (menuBar.isEnabled())
    {
        // Both ends have x 0, so the gradient runs straight down from the plain colour to the
        // contrasting one.
        g.setGradientFill(juce::ColourGradient(menubarColor, 0.0f, 0.0f, menubarColor.contrasting(0.15f), 0.0f,
                                               (float)height, false));
        g.fillAll();
    }
    else
    {
        g.fillAll(createBaseColour(menubarColor, false, false, false));
    }
    juce::ignoreUnused(width);
}

void KPMHostLookAndFeel::drawResizableWindowBorder(juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                                   juce::ResizableWindow&)
{
    g.setColour(juce::Colour(0xff202020));
    g.drawRect(0, 0, w, h);
    // The inner line lies one pixel outside the content: with borders of 4 and w 200 it starts at
    // x 3 and is 194 wide, around content from 4 to 195.
    g.drawRect(border.getLeft() - 1, border.getTop() - 1, w - border.getLeftAndRight() + 2,
               h - border.getTopAndBottom() + 2);
}
