#pragma once

// The start-up picture with the plug-in's version, shown once per process
// while the first editor builds. It paints at once without dispatching the
// message queue (the half-built editor's messages wait) and goes by timer,
// so the host's thread is never held.
#include <juce_gui_basics/juce_gui_basics.h>

class KSplash : public juce::Component, private juce::Timer
{
public:
    KSplash();
    ~KSplash() override;

    void showSplash();
    // Hides and deletes itself once ms have passed since it appeared (at the
    // next timer tick when they have passed already); deletes itself at once
    // when it is not showing. The object must not be used afterwards.
    void hideAndDelete(unsigned int ms);
    void paint(juce::Graphics& g) override;

    const juce::String& getText() const { return text; }
    juce::uint32 getShowTime() const { return showTime; }
    bool hasImage() const { return image.isValid(); }

    // The splash waiting for its hide, if any (message thread).
    static KSplash* live();
    // Runs a pending hide now, as its timer would (tests drive time by hand).
    void hideNow() { timerCallback(); }
    // Deletes a splash still waiting, for a process whose last editor goes.
    static void deleteLive();

    static constexpr int displayMs = 1000;

private:
    void timerCallback() override;

    juce::uint32 showTime = 0;
    juce::Image image;
    juce::String text;
};

// The splash picture (kept in a source of its own: the picture's group shares
// the class's name).
juce::Image kpmSplashImage();
