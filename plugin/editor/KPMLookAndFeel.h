#pragma once

// The editor's look-and-feel: JUCE's classic look with the editor's own
// scroll bar, and "Arial" drawn with Liberation Sans, its metric twin, so
// pictures are the same on every machine. One shared object for all editors
// of the process: the first editor makes it the default look, the last one
// to close takes it back, so no open editor is left on another look.
#include <juce_gui_basics/juce_gui_basics.h>

class KPMLookAndFeel : public juce::LookAndFeel_V2
{
public:
    KPMLookAndFeel();
    ~KPMLookAndFeel() override = default;

    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    // Message thread. Each open editor holds one reference; the first makes
    // the shared look the process default, the last one resets the default
    // and deletes it, together with the cursors and the tooltip that the
    // editors shared.
    static KPMLookAndFeel* retainShared();
    static void releaseShared();
    static int sharedCount();

    static constexpr const char* arialSubstitute = "Liberation Sans";
};

// Holds one reference for as long as it lives.
class KPMLookAndFeelUser
{
public:
    KPMLookAndFeelUser()
        : lookAndFeel(KPMLookAndFeel::retainShared())
    {
    }
    ~KPMLookAndFeelUser() { KPMLookAndFeel::releaseShared(); }
    KPMLookAndFeel& get() const { return *lookAndFeel; }

private:
    KPMLookAndFeel* const lookAndFeel;
    JUCE_DECLARE_NON_COPYABLE(KPMLookAndFeelUser)
};
