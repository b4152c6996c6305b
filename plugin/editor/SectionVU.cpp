/*
 * Polls the output level on a timer and shows it as a needle, and drives three buttons that mirror
 * the engine's state. Each tick hands the reading to setLevel, which sets only the target;
 * calcAndPaint then moves the shown value toward it, and paint derives the needle from the shown
 * value alone. A button click sends a request, flips the button at once and then reads the state
 * back, so the buttons end up showing what the engine reports.
 */
#include "SectionVU.h"

#include "KpmEmbeddedArt.h"

#include <cmath>

namespace
{
constexpr int dcOriginalActive = 6;
constexpr int dcOutputLevel = 38;
constexpr int dcVuMinimum = 61;
constexpr int dcSwitchOriginal = 62;
constexpr int dcSetBypassMute = 63;
constexpr int dcGetBypassMute = 64;
// The scale's 0 dB mark as a level.
constexpr double zeroMark = 0.631523313218192;
// At one step per 20 ms tick, a full sweep from 0 to 1 takes 40 ticks, or 0.8 s.
constexpr double step = 0.025;
constexpr double degrees = 3.14159265358979323846 / 180.0;

std::unique_ptr<juce::Drawable> drawable(const char* data, int size)
{
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage(juce::ImageCache::getFromMemory(data, size));
    return d;
}

void setUp(juce::DrawableButton& b, const char* off, int offSize, const char* on, int onSize, int group,
           juce::Button::Listener* listener)
{
    auto offNormal = drawable(off, offSize), offDown = drawable(off, offSize);
    auto onNormal = drawable(on, onSize), onDown = drawable(on, onSize);
    // setImages keeps copies, so the local drawables can go when this returns.
    b.setImages(offNormal.get(), nullptr, offDown.get(), nullptr, onNormal.get(), nullptr, onDown.get(), nullptr);
    b.setColour(juce::DrawableButton::backgroundColourId, juce::Colours::black.withAlpha(0.0f));
    b.setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::black.withAlpha(0.0f));
    // The button must not flip itself: buttonClicked reads the toggle state as the one before the
    // click.
    b.setClickingTogglesState(false);
    b.setRadioGroupId(group, juce::dontSendNotification);
    b.setWantsKeyboardFocus(false);
    b.addListener(listener);
}
} // namespace

LevelMeter::LevelMeter() { setName("LevelMeter"); }

LevelMeter::~LevelMeter()
{
    background.reset();
    front.reset();
}

void LevelMeter::setScaleMinimum(double dB) { scaleMinimum = std::isfinite(dB) && dB < 0.0 ? dB : -20.0; }

void LevelMeter::setLevel(double level)
{
    if (!std::isfinite(level) || level < 0.0)
        return;
    target = juce::jlimit(0.0, 1.0, std::min(level, 1.0));
}

void LevelMeter::calcAndPaint()
{
    const double before = shown;
    // Within one step the value lands exactly on the target, so the needle does not swing around
    // it: 0.49 goes straight to 0.50.
    if (std::abs(target - shown) > step)
    {
        if (target > shown)
            shown += step;
        else
            shown -= step;
        shown = juce::jlimit(0.0, 1.0, shown);
    }
    else
        shown = target;
    if (shown != before)
        repaint();
}

// Two linear pieces meet at 76 degrees, where the level equals zeroMark. With a minimum of -20, a
// level 10 dB below the mark gives 129 - 53 * 10 / 20 = 102.5 degrees. Above the mark 4 dB cover
// 25 degrees, so level 1.0, about 3.99 dB, ends near 51.
double LevelMeter::_prmToRad(double value) const
{
    // Level 0 gives minus infinity, which the final clamp turns into 129 degrees, the left end; a
    // negative level gives NaN and gets the same angle.
    const double d = 20.0 * std::log10(value / zeroMark);
    double a;
    if (std::isnan(d))
        a = 129.0;
    else if (d < 0.0)
        a = 129.0 - 53.0 * (d - scaleMinimum) / (0.0 - scaleMinimum);
    else
        a = 76.0 - 25.0 * d / 4.0;
    return juce::jlimit(51.0, 129.0, a) * degrees;
}

juce::Point<float> LevelMeter::tip() const
{
    const double a = _prmToRad(shown);
    // Screen y grows downward, so the sine is subtracted.
    return {(float)(pivotX + length * std::cos(a)), (float)(pivotY - length * std::sin(a))};
}

void LevelMeter::paint(juce::Graphics& g)
{
    if (background == nullptr)
        background =
            std::make_unique<juce::Image>(juce::ImageCache::getFromMemory(ResVU::vu_bkgd_png, ResVU::vu_bkgd_pngSize));
    if (front == nullptr)
        front = std::make_unique<juce::Image>(
            juce::ImageCache::getFromMemory(ResVU::vu_front_png, ResVU::vu_front_pngSize));
    g.drawImageAt(*background, 0, 0);
    const auto t = tip();
    g.setColour(juce::Colours::black.withAlpha(0.125f));
    // The needle's shadow, with pivot and tip both shifted by 3 pixels. It goes under the needle,
    // and the front picture goes over both.
    g.drawLine(75.0f, 117.0f, t.x + 3.0f, t.y + 3.0f, 2.5f);
    g.setColour(juce::Colours::black);
    g.drawLine(pivotX, pivotY, t.x, t.y, 1.5f);
    g.drawImageAt(*front, 0, 0);
}

SectionVU::SectionVU(EditorEngineIF* engine)
    : KPMComponent(engine)
{
    meter.setBounds(0, 0, 144, 153);
    // A reply of 0 becomes -20 in setScaleMinimum.
    meter.setScaleMinimum((double)directCall(dcVuMinimum));
    setUp(bypass, ResVU::bypassoff_png, ResVU::bypassoff_pngSize, ResVU::bypasson_png, ResVU::bypasson_pngSize, 32000,
          this);
    setUp(mute, ResVU::muteoff_png, ResVU::muteoff_pngSize, ResVU::muteon_png, ResVU::muteon_pngSize, 32001, this);
    setUp(original, ResVU::current_png, ResVU::current_pngSize, ResVU::original_png, ResVU::original_pngSize, 32002,
          this);
    bypass.setBounds(5, 148, 74, 28);
    mute.setBounds(74, 148, 74, 28);
    original.setBounds(6, 172, 137, 28);
    addAndMakeVisible(meter);
    addAndMakeVisible(bypass);
    addAndMakeVisible(mute);
    addAndMakeVisible(original);
    startTimer(20);
}

SectionVU::~SectionVU()
{
    // Stopped first, so that no tick can reach the meter while the members are being destroyed.
    stopTimer();
    for (auto* b : {&bypass, &mute, &original})
        b->removeListener(this);
    removeAllChildren();
}

void SectionVU::timerCallback()
{
    // Starts as "no reading": if the call writes nothing, setLevel ignores the negative value and
    // the needle keeps its target.
    float level = -1.0f;
    directCall(dcOutputLevel, 0, 0, 0, &level);
    meter.setLevel((double)level);
    meter.calcAndPaint();
}

void SectionVU::buttonClicked(juce::Button* button)
{
    if (button == &bypass || button == &mute)
    {
        const bool on = button->getToggleState();
        // One request sets both functions: 0 clears, 1 is bypass, 2 is mute. Pressing mute while
        // bypass is lit sends 2, and the read-back below then settles both buttons.
        directCall(dcSetBypassMute, on ? 0 : (button == &bypass ? 1 : 2), 0);
        button->setToggleState(!on, juce::dontSendNotification);
    }
    else if (button == &original)
    {
        const bool on = original.getToggleState();
        directCall(dcSwitchOriginal, on ? 0 : 1);
        original.setToggleState(!on, juce::dontSendNotification);
    }
    else
        return;
    button->repaint();
    updateStateAccordingToDSP();
}

void SectionVU::updateStateAccordingToDSP()
{
    const bool showOriginal = directCall(dcOriginalActive) != 0;
    const int s = directCall(dcGetBypassMute);
    const auto follow = [](juce::Button& b, bool on)
    {
        if (b.getToggleState() != on)
        {
            b.setToggleState(on, juce::dontSendNotification);
            b.repaint();
        }
    };
    follow(original, showOriginal);
    follow(bypass, s == 1);
    follow(mute, s == 2);
}
