/*
 * Shows the start-up picture with the version text over it, then removes itself: showSplash notes
 * the time of appearance, hideAndDelete registers the object in waiting and starts a timer, and
 * the tick deletes it.
 */
#include "KSplash.h"

#include "AppInfo.h"

namespace
{
KSplash* waiting = nullptr;
}

KSplash::KSplash()
    : image(kpmSplashImage())
    , text("Plugin version: " + AppInfo::getVersionInfo())
{
    setOpaque(true);
}

KSplash::~KSplash()
{
    stopTimer();
    if (waiting == this)
        waiting = nullptr;
}

void KSplash::showSplash()
{
    if (!image.isValid())
        return;
    setName("KPM");
    setAlwaysOnTop(true);
    setVisible(true);
    centreWithSize(image.getWidth(), image.getHeight());
    addToDesktop(juce::ComponentPeer::windowHasDropShadow | juce::ComponentPeer::windowIsTemporary);
    toFront(false);
    // Painted now, without running the message queue.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
    showTime = juce::Time::getMillisecondCounter();
}

void KSplash::hideAndDelete(unsigned int ms)
{
    if (!isShowing())
    {
        delete this;
        return;
    }
    waiting = this;
    const auto now = juce::Time::getMillisecondCounter();
    const auto due = showTime + ms;
    // Time already on screen counts: shown at 5000 with ms 1000, a call at 5400 waits 600 more,
    // and one at 7000 waits 1.
    const int wait = (int)(due > now ? due - now : 1u);
    startTimer(juce::jmax(1, wait));
}

void KSplash::timerCallback()
{
    stopTimer();
    setVisible(false);
    delete this;
}

KSplash* KSplash::live() { return waiting; }

// The destructor clears waiting, so a second call deletes null and does nothing.
void KSplash::deleteLive() { delete waiting; }

void KSplash::paint(juce::Graphics& g)
{
    g.setOpacity(1.0f);
    g.drawImageAt(image, 0, 0);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font("Arial", 12.5f, juce::Font::plain));
    g.drawText(text, 0, 244, 424, 14, juce::Justification::topRight, false);
}
