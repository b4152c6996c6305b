#pragma once

#include <functional>

// Tap tempo: the average of the last three intervals between taps; a pause
// longer than the limit starts a new measurement.
class TapState
{
public:
    // clock: milliseconds; JUCE's high-resolution counter when empty.
    explicit TapState(std::function<double()> clock = {});
    virtual ~TapState() = default;

    // The measured interval in ms, or 0 when this tap starts a measurement.
    double doTap();

    static constexpr double limitMs = 10000.0;

private:
    std::function<double()> now;
    double previousTap = 0.0;
    double previousInterval = 0.0;
    double intervalBefore = 0.0;
    bool started = false;
};
