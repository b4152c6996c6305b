#include "fx/DelayTime.h"

#include "fx/SyncPatterns.h"

#include <algorithm>
#include <cmath>

void DelayTime::prepare(double rate)
{
    fs = rate;
    maxSamples = kMaxSeconds * static_cast<int>(fs);
    minSamples = static_cast<int>(kMinSeconds * fs);
    timeCurve = edit<int>(0, maxSamples, minSamples, 1.0f, 0.0f, 0.0f, 2.0f);
    delayTarget = 0;
    syncBase = fs * 60.0;
    tempoSeen = false;
    lastTempo = 0.0;
}

void DelayTime::selectPattern(float pattern)
{
    const int index = kpm::fx::syncPatternIndex(pattern);
    const double factor = kpm::fx::syncPatternFactor(index);
    // Whole quarters as a multiple of one beat, as the longer patterns are counted.
    syncBase = factor >= 120.0 ? (fs * 60.0) * (factor / 60.0) : fs * factor;
}

int DelayTime::syncLength(double tempo) const
{
    // Absurd host tempos (infinite, or so small the quotient overflows)
    // would keep the folds below running for ever.
    double s = std::clamp(syncBase / tempo, 1.0e-15, 1.0e15);
    while (s > maxSamples)
        s *= 0.5;
    while (s < minSamples)
        s += s;
    return static_cast<int>(s);
}

float DelayTime::fromSeconds(float seconds)
{
    double s = std::trunc(static_cast<double>(seconds) * fs);
    // NaN goes to the shortest time with the values below the bounds.
    if (!(s >= minSamples))
        s = minSamples;
    if (s > maxSamples)
        s = maxSamples;
    delayTarget = static_cast<int>(s);
    const float r = static_cast<float>(delayTarget - minSamples) / static_cast<float>(maxSamples - minSamples);
    return r > 0.0f ? static_cast<float>(std::pow(10.0, std::log10(static_cast<double>(r)) / 2.0)) : 0.0f;
}

int DelayTime::timeMilliseconds(float time) const
{
    const float samples = static_cast<float>(timeLength(time));
    return static_cast<int>(samples * 1000.0 / fs + 0.5);
}
