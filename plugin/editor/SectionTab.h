#pragma once

// The tab bar over the left pane: four radio buttons (catalog, tuner,
// assigner, patch) and an LED above each; the lit one is the current tab.
#include "KPMComponent.h"

class SectionTab : public KPMComponent, public juce::Button::Listener
{
public:
    enum TabState
    {
        tabCatalog = 0,
        tabTuner = 1,
        tabAssigner = 2,
        tabPatch = 3
    };
    static constexpr int numTabs = 4;
    static constexpr int radioGroup = 48000;

    explicit SectionTab(EditorEngineIF* controller);
    ~SectionTab() override;

    // Stores the state and tells the window at once (its left pane changes
    // before this returns); a state outside 0..3 changes no button.
    void setState(int state);
    int getState() const { return tabState; }

    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    juce::DrawableButton& getButton(int tab) { return buttons[tab]; }
    const juce::Image& getLedImage(bool on) const { return on ? ledOn : ledOff; }
    static const char* buttonName(int tab);
    // Where the LED of a tab is drawn, in the tab bar's coordinates.
    static juce::Point<int> ledPosition(int tab);

private:
    int tabState = tabCatalog;
    juce::Image ledOff, ledOn;
    juce::DrawableButton buttons[numTabs];
};
