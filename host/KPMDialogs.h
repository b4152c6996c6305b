#pragma once

// The splash screen, the modal dialog runner and the image-skinned message box.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KPMSplashScreen : public juce::Component
{
public:
    KPMSplashScreen() = default;
    ~KPMSplashScreen() override;
    void show(const juce::String& name, bool useDropShadow);
    void paint(juce::Graphics& g) override;

private:
    std::unique_ptr<juce::Image> image;
};

class KPMDialogWindow : public juce::DocumentWindow
{
public:
    KPMDialogWindow(const juce::String& title, juce::Colour background, bool escapeCloses);
    void closeButtonPressed() override;
    void resized() override;

    // Runs content in a modal dialog; the content stays the caller's.
    static int showModalDialog(const juce::String& title, juce::Component* content, juce::Component* centreAround,
                               juce::Colour background, bool escapeCloses, bool resizable, bool cornerResizer,
                               int xOffset = 0, int yOffset = 0);

    // The window moved into the area reduced by 12 pixels on each side;
    // never left of or above the reduced area's origin.
    static juce::Rectangle<int> confine(juce::Rectangle<int> window, juce::Rectangle<int> area);

private:
    bool escapeCloses;
};

class KPMMessageBoxComponent : public juce::Component
{
public:
    explicit KPMMessageBoxComponent(const juce::String& text);
    ~KPMMessageBoxComponent() override;
    void paint(juce::Graphics& g) override;

    juce::TextEditor& getTextEditor() noexcept { return editor; }

private:
    std::unique_ptr<juce::Image> background, okOff, okOn;
    juce::TextEditor editor;
    juce::ImageButton ok;
};

namespace KPMMessageBox
{
void show(const juce::String& title, const juce::String& text);
}
