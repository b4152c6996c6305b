#include "dsp/OnOffFade.h"

#include <algorithm>
#include <cmath>

void OnOffFade::prepare(double fs, float value)
{
    const double whole = std::floor(fs * kTime);
    length = whole >= 1.0 ? static_cast<int>(whole) : 1;
    lengthSamples = length;
    steadyGain = 1.0;
    fadeIn.resize(static_cast<size_t>(length));
    fadeOut.resize(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        fadeIn[static_cast<size_t>(i)] = static_cast<double>(i) / lengthSamples;
        fadeOut[static_cast<size_t>(i)] = static_cast<double>(length - i) / lengthSamples;
    }
    position = 0;
    lastValue = value;
    phase = Steady;
    fadingState = heldState(value);
}

void OnOffFade::follow(float v)
{
    if (v == lastValue)
        return;
    switch (phase)
    {
    case Steady:
        phase = FadingOut;
        position = 0;
        fadingState = heldState(lastValue);
        break;
    case FadingOut:
        // The latched state keeps fading out; the latest value fades in.
        break;
    case FadingIn:
        // At position 0 nothing of the new state has been heard yet: the
        // latest value simply fades in instead.
        if (position > 0)
        {
            phase = FadingOut;
            position = length - position;
            fadingState = heldState(lastValue);
        }
        break;
    default:
        break;
    }
}

bool OnOffFade::run(float v, int n, double* gain, float* state)
{
    follow(v);
    if (phase == Steady && n > 0)
    {
        // Nearly every block: one gain and one state throughout, as plain
        // fills the compiler can store two and four at a time.
        const double g = steadyGain;
#pragma GCC unroll 4
        for (int i = 0; i < n; ++i)
            gain[i] = g;
        if (state != nullptr)
#pragma GCC unroll 4
            for (int i = 0; i < n; ++i)
                state[i] = v;
        lastValue = v;
        return true;
    }
    // A fade a run at a time: each phase's stretch of the slice is a copy of
    // its table and a fill of its state.
    for (int i = 0; i < n;)
    {
        if (phase == Steady)
        {
            std::fill(gain + i, gain + n, steadyGain);
            if (state != nullptr)
                std::fill(state + i, state + n, v);
            break;
        }
        const std::vector<double>& table = phase == FadingOut ? fadeOut : fadeIn;
        const int run = std::min(n - i, std::max(0, length - position));
        std::copy_n(table.data() + position, run, gain + i);
        if (state != nullptr)
            std::fill(state + i, state + i + run, phase == FadingOut ? fadingState : v);
        i += run;
        position += run;
        if (position >= length)
        {
            phase = phase == FadingOut ? FadingIn : Steady;
            position = 0;
        }
    }
    lastValue = v;
    return n <= 0 && phase == Steady;
}
