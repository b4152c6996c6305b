/*
 * Measures tap tempo from a clock, keeping two earlier intervals between calls and clearing them
 * when the pause exceeds the limit.
 */
#include "TapState.h"

#include <juce_core/juce_core.h>

TapState::TapState(std::function<double()> clock)
    : now(std::move(clock))
{
    if (!now)
        now = [] { return juce::Time::getMillisecondCounterHiRes(); };
}

double TapState::doTap()
{
    const double time = now();
    const double dt = time - previousTap;
    if (started && dt <= limitMs)
    {
        const double result = (previousInterval + intervalBefore + dt) / 3.0;
        intervalBefore = previousInterval;
        previousInterval = dt;
        previousTap = time;
        return result;
    }
    previousInterval = 0.0;
    intervalBefore = 0.0;
    previousTap = time;
    // Without this flag the first tap would be measured against a previousTap of 0.
    started = true;
    return 0.0;
}
