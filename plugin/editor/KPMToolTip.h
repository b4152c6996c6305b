#pragma once

// The one tooltip bubble of the process, moved and filled by the sections as
// the pointer moves over their controls. Made on the message thread at first
// use and deleted there when the last editor goes.
#include <juce_gui_basics/juce_gui_basics.h>

class KPMToolTip : public juce::Component
{
public:
    // Message thread only.
    static KPMToolTip* getInstance();
    static void deleteInstance();
    static bool exists();

    // Stores the text and sizes the bubble to it.
    void setStr(const juce::String& text);
    const juce::String& getStr() const { return text; }
    // Top-left corner 24 pixels right of and below the given screen point.
    void position(int x, int y);
    // Never shows an empty text.
    void show();
    void hide();

    void paint(juce::Graphics& g) override;

    static constexpr int offset = 24;

private:
    KPMToolTip();
    ~KPMToolTip() override = default;
    juce::TextLayout layoutText() const;

    juce::String text;

    JUCE_DECLARE_NON_COPYABLE(KPMToolTip)
};
