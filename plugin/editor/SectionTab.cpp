/*
 * Runs a bar of four tab buttons that act as one radio group. A click reaches buttonClicked, which
 * finds the tab's index and passes it to setState; that stores it, sends a request through the
 * controller, lights the button and repaints. The LEDs are no components of their own: paint picks
 * each picture from tabState, so the state must be stored before the repaint.
 */
#include "SectionTab.h"

#include "KpmEmbeddedArt.h"

namespace
{
const char* const names[SectionTab::numTabs] = {"TAB_BTN_CATALOG", "TAB_BTN_TUNER", "TAB_BTN_ASSIGNER",
                                                "TAB_BTN_PATCH"};
const int buttonX[SectionTab::numTabs] = {17, 86, 155, 225};
const int ledX[SectionTab::numTabs] = {27, 98, 164, 236};

std::unique_ptr<juce::Drawable> drawable(const juce::Image& image)
{
    // An invalid image yields null rather than a drawable with nothing in it.
    if (!image.isValid())
        return nullptr;
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage(image);
    return d;
}
} // namespace

const char* SectionTab::buttonName(int tab) { return tab >= 0 && tab < numTabs ? names[tab] : ""; }

juce::Point<int> SectionTab::ledPosition(int tab) { return {tab >= 0 && tab < numTabs ? ledX[tab] : 0, -1}; }

SectionTab::SectionTab(EditorEngineIF* engine)
    : KPMComponent(engine)
    , ledOff(juce::ImageCache::getFromMemory(ResTab::ledoffimage_png, ResTab::ledoffimage_pngSize))
    , ledOn(juce::ImageCache::getFromMemory(ResTab::ledonimage_png, ResTab::ledonimage_pngSize))
    , buttons{{names[0], juce::DrawableButton::ImageRaw},
              {names[1], juce::DrawableButton::ImageRaw},
              {names[2], juce::DrawableButton::ImageRaw},
              {names[3], juce::DrawableButton::ImageRaw}}
{
    const auto off = juce::ImageCache::getFromMemory(ResTab::btnoffimage_png, ResTab::btnoffimage_pngSize);
    const auto on = juce::ImageCache::getFromMemory(ResTab::btnonimage_png, ResTab::btnonimage_pngSize);
    for (int i = 0; i < numTabs; ++i)
    {
        auto& b = buttons[i];
        auto normal = drawable(off), down = drawable(off);
        auto onNormal = drawable(on), onOver = drawable(on), onDown = drawable(on);
        // setImages copies the drawables, so the local pointers may free theirs after each pass.
        b.setImages(normal.get(), nullptr, down.get(), nullptr, onNormal.get(), onOver.get(), onDown.get(), nullptr);
        b.setColour(juce::DrawableButton::backgroundColourId, juce::Colours::black.withAlpha(0.0f));
        b.setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::black.withAlpha(0.0f));
        // JUCE sets the toggle itself before buttonClicked runs; in a radio group a click on the
        // lit button leaves it lit.
        b.setClickingTogglesState(true);
        b.setRadioGroupId(radioGroup, juce::dontSendNotification);
        b.setWantsKeyboardFocus(false);
        b.addListener(this);
        b.setBounds(buttonX[i], 15, 45, 16);
        addAndMakeVisible(b);
    }
    // tabState already starts at this tab, so the button is lit without a notification or a
    // request.
    buttons[tabCatalog].setToggleState(true, juce::dontSendNotification);
}

SectionTab::~SectionTab()
{
    for (auto& b : buttons)
        b.removeListener(this);
}

void SectionTab::setState(int state)
{
    tabState = state;
    if (controller != nullptr)
        controller->RequestKPM(new InstContMesTabChg(state, 0));
    // Without a notification this does not come back through buttonClicked.
    if (state >= 0 && state < numTabs)
        buttons[state].setToggleState(true, juce::dontSendNotification);
    repaint();
}

void SectionTab::buttonClicked(juce::Button* button)
{
    for (int i = 0; i < numTabs; ++i)
        if (button == &buttons[i])
        {
            // A click on the current tab is dropped here, so it is not requested again.
            if (i != tabState)
                setState(i);
            return;
        }
}

void SectionTab::paint(juce::Graphics& g)
{
    for (int i = 0; i < numTabs; ++i)
    {
        const auto& led = i == tabState ? ledOn : ledOff;
        if (led.isValid())
            g.drawImageAt(led, ledX[i], -1);
    }
}
