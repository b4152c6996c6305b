#include "KPMLookAndFeel.h"

#include "KCursors.h"
#include "KPMToolTip.h"

namespace
{
KPMLookAndFeel* shared = nullptr;
int references = 0;
} // namespace

KPMLookAndFeel::KPMLookAndFeel() { setDefaultSansSerifTypefaceName(arialSubstitute); }

juce::Typeface::Ptr KPMLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    if (font.getTypefaceName() == "Arial")
    {
        auto f = font;
        f.setTypefaceName(arialSubstitute);
        return juce::Typeface::createSystemTypefaceFor(f);
    }
    return juce::LookAndFeel_V2::getTypefaceForFont(font);
}

void KPMLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                   bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    g.setColour(juce::Colours::black);
    g.fillRect(x, y, width, height);

    const int s = juce::jmin(width, height) >= 16 ? 1 : 0;
    const int t = s + 1;
    const float fx = (float)x, fy = (float)y, fw = (float)width, fh = (float)height;

    juce::Path slot, thumb;
    juce::Point<float> from, to;
    if (vertical)
    {
        slot.addRoundedRectangle(fx + (float)s, fy + (float)s, fw - 2.0f * (float)s, fh - 2.0f * (float)s,
                                 (fw - 2.0f * (float)s) * 0.5f);
        if (thumbSize > 0)
            thumb.addRoundedRectangle(fx + (float)t, (float)(thumbStart + t), fw - 2.0f * (float)t,
                                      (float)(thumbSize - 2 * t), (fw - 2.0f * (float)t) * 0.5f);
        from = {fx, 0.0f};
        to = {fx + 0.7f * fw, 0.0f};
    }
    else
    {
        slot.addRoundedRectangle(fx + (float)s, fy + (float)s, fw - 2.0f * (float)s, fh - 2.0f * (float)s,
                                 (fh - 2.0f * (float)s) * 0.5f);
        if (thumbSize > 0)
            thumb.addRoundedRectangle((float)(thumbStart + t), fy + (float)t, (float)(thumbSize - 2 * t),
                                      fh - 2.0f * (float)t, (fh - 2.0f * (float)t) * 0.5f);
        from = {0.0f, fy};
        to = {0.0f, fy + 0.7f * fh};
    }

    const juce::Colour base(0xffa0a0a0);
    g.setGradientFill(juce::ColourGradient(base.overlaidWith(juce::Colour(0x44000000)), from,
                                           base.overlaidWith(juce::Colour(0x19000000)), to, false));
    g.fillPath(slot);

    if (vertical)
    {
        from = {fx + 0.6f * fw, 0.0f};
        to = {fx + fw, 0.0f};
    }
    else
    {
        from = {0.0f, fy + 0.6f * fh};
        to = {0.0f, fy + fh};
    }
    g.setGradientFill(juce::ColourGradient(juce::Colours::transparentBlack, from, juce::Colour(0x19000000), to, false));
    g.fillPath(slot);

    g.setColour(juce::Colours::white);
    g.fillPath(thumb);

    {
        juce::Graphics::ScopedSaveState state(g);
        if (vertical)
            g.reduceClipRegion(x + width / 2, y, width, height);
        else
            g.reduceClipRegion(x, y + height / 2, width, height);
        g.setGradientFill(
            juce::ColourGradient(juce::Colour(0x10000000), from, juce::Colours::transparentBlack, to, false));
        g.fillPath(thumb);
    }

    g.setColour(juce::Colour(0x4c000000));
    g.strokePath(thumb, juce::PathStrokeType(0.4f));
}

KPMLookAndFeel* KPMLookAndFeel::retainShared()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (references++ == 0)
    {
        shared = new KPMLookAndFeel();
        juce::LookAndFeel::setDefaultLookAndFeel(shared);
    }
    return shared;
}

void KPMLookAndFeel::releaseShared()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (references == 0 || --references > 0)
        return;
    // The tooltip is a component: it goes before the look it was drawn with.
    KPMToolTip::deleteInstance();
    KCursors::deleteInstance();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    delete shared;
    shared = nullptr;
}

int KPMLookAndFeel::sharedCount() { return references; }
