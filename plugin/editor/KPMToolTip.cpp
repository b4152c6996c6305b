#include "KPMToolTip.h"

namespace
{
KPMToolTip* instance = nullptr;
bool building = false;
constexpr float maxTextWidth = 400.0f;
} // namespace

KPMToolTip::KPMToolTip()
{
    setAlwaysOnTop(true);
    setInterceptsMouseClicks(false, false);
}

KPMToolTip* KPMToolTip::getInstance()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (instance == nullptr && !building)
    {
        building = true;
        instance = new KPMToolTip();
        building = false;
    }
    return instance;
}

void KPMToolTip::deleteInstance()
{
    JUCE_ASSERT_MESSAGE_THREAD
    delete instance;
    instance = nullptr;
}

bool KPMToolTip::exists() { return instance != nullptr; }

juce::TextLayout KPMToolTip::layoutText() const
{
    juce::AttributedString s;
    s.setJustification(juce::Justification::centredLeft);
    s.append(text, juce::Font(14.0f), juce::Colours::black);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths(s, maxTextWidth);
    return layout;
}

void KPMToolTip::setStr(const juce::String& newText)
{
    text = newText;
    const auto layout = layoutText();
    setSize((int)layout.getWidth() + 8, (int)layout.getHeight() + 4);
}

void KPMToolTip::position(int x, int y) { setTopLeftPosition(x + offset, y + offset); }

void KPMToolTip::show()
{
    if (isVisible() || text.isEmpty())
        return;
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    setVisible(true);
}

void KPMToolTip::hide()
{
    if (isVisible())
        setVisible(false);
}

void KPMToolTip::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xffeeeebb));
    g.setColour(juce::Colour(0x4c000000));
    g.drawRect(getLocalBounds(), 1);
    const auto layout = layoutText();
    const auto w = layout.getWidth(), h = layout.getHeight();
    layout.draw(g, {((float)getWidth() - w) * 0.5f, ((float)getHeight() - h) * 0.5f, w, h});
}
