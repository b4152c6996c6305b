#pragma once

#include "dsp/BlockRamp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// Small pieces the delay lines of the delays and the reverb are built from.
namespace kpm::fx
{
// i moved into 0 .. n - 1 by whole turns of n, for any sign of i. Reads a
// little behind a write position (within one turn) take no division.
inline int wrapIndex(int i, int n)
{
    if (i >= 0)
        return i < n ? i : i % n;
    if (i >= -n)
        return i + n;
    const int r = i % n;
    return r < 0 ? r + n : r;
}

// A circular line written once per sample and read behind the write position.
class DelayLine
{
public:
    // Allocates (call off the audio thread); the line is silent afterwards.
    void prepare(int length)
    {
        data.assign(static_cast<std::size_t>(length > 0 ? length : 1), 0.0);
        size = static_cast<int>(data.size());
        position = 0;
    }
    void clear() { data.assign(data.size(), 0.0); }

    // The line p samples behind the write position, between two samples
    // linearly: [w - j] + f x ([w - j - 1] - [w - j]).
    double read(double p) const
    {
        const int j = static_cast<int>(p);
        const double f = p - j;
        // Within one turn behind the write position (every caller's case)
        // the index wraps by one addition; the sample before it is its
        // neighbour or the line's last.
        int ia = position - j;
        if (static_cast<unsigned>(j) > static_cast<unsigned>(size))
            ia = wrapIndex(ia, size);
        else if (ia < 0)
            ia += size;
        const int ib = ia > 0 ? ia - 1 : size - 1;
        const double a = data[static_cast<std::size_t>(ia)];
        const double b = data[static_cast<std::size_t>(ib)];
        return a + f * (b - a);
    }
    double at(int index) const { return data[static_cast<std::size_t>(wrapIndex(index, size))]; }
    void write(double v) { data[static_cast<std::size_t>(position)] = v; }
    // write and advance for each of count samples.
    void writeRun(const double* x, int count)
    {
        while (count > 0)
        {
            const int k = std::min(count, size - position);
            std::copy(x, x + k, data.begin() + position);
            position += k;
            if (position >= size)
                position = 0;
            x += k;
            count -= k;
        }
    }
    void advance()
    {
        if (++position >= size)
            position = 0;
    }
    int length() const { return size; }

private:
    std::vector<double> data{0.0};
    int size = 1;
    int position = 0;
};

// The delays' damping shelf on h: a one-pole low branch with unity gain at
// 0 Hz plus `damp` times a high branch with unity gain at half the rate.
// With h = 0 the states just decay.
struct DampingShelf
{
    double pole = 0.0;
    double low = 0.0;
    double high = 0.0;

    void reset(double p)
    {
        pole = p;
        low = 0.0;
        high = 0.0;
    }
    double process(double h, double damp)
    {
        const double newLow = (low - h) * pole + h;
        const double newHigh = (high + h) * pole + h;
        const double y = low + newLow + damp * (newHigh - high);
        low = newLow;
        high = newHigh;
        return y;
    }
};

// The right output's crossfade when "PingPong" switches: over `length`
// samples from the tap the right side carried to the one it carries now.
struct PingPongFade
{
    double length = 1.0;
    double onCount = 0.0;
    double offCount = 0.0;

    void reset(double samples)
    {
        length = samples > 0.0 ? samples : 1.0;
        onCount = 0.0;
        offCount = 0.0;
    }
    // True when right() gives `half` (on) or `main` (off) and changes nothing.
    bool settled(bool on) const
    {
        return on ? onCount >= length && offCount == 0.0 : offCount >= length && onCount == 0.0;
    }
    // The wet signal of the right output: `half` with ping-pong on, `main`
    // with it off, crossfaded from the other after each switch.
    double right(bool on, double main, double half)
    {
        if (on)
        {
            offCount = 0.0;
            if (onCount < length)
            {
                const double c = onCount;
                onCount += 1.0;
                return ((length - c) * main + c * half) / length;
            }
            return half;
        }
        onCount = 0.0;
        if (offCount < length)
        {
            const double c = offCount;
            offCount += 1.0;
            return ((length - c) * half + c * main) / length;
        }
        return main;
    }
};

// The taps' fade-in after a refill: gain count / length, rising by one per sample.
struct TapFadeIn
{
    double length = 1.0;
    double count = 0.0;
    bool active = true;

    void reset(double samples)
    {
        length = samples > 0.0 ? samples : 1.0;
        restart();
    }
    void restart()
    {
        count = 0.0;
        active = true;
    }
    double next()
    {
        if (!active)
            return 1.0;
        const double g = count / length;
        count += 1.0;
        if (count > length)
            active = false;
        return g;
    }
};
// True when all m states are 1.0 (every sample on the effect path). It
// counts instead of stopping at the first other state, so that the compiler
// packs the comparisons.
inline bool allOnEffectPath(const float* state, int m)
{
    int others = 0;
    for (int j = 0; j < m; ++j)
        others += state[j] != 1.0f ? 1 : 0;
    return others == 0;
}

namespace detail
{
// runEchoLine over samples j .. end - 1 of the chunk, none of them on the dry
// path except perhaps the last. Each stretch of one kind (refilling, fading
// in, steady) runs in its own loop; a steady stretch takes the taps as they
// are (the fade's gain of 1 changes no value).
template <class Filter, class Feedback, class Damp>
void runEchoSpan(DelayLine& line, DampingShelf& damping, TapFadeIn& fade, bool& warmUp, int& warmUpCount,
                 double refillEnd, Filter& filterState, const Feedback& feedbackRamp, const Damp& dampRamp,
                 const double* d, const double* mono, int from, int j, int end, double* tap, double* halfTap)
{
    // Copies in locals: the line's and the taps' stores could alias the
    // originals, which would then be stored and reloaded on every sample.
    Filter filter = filterState;
    const Feedback feedback = feedbackRamp;
    const Damp damp = dampRamp;
    while (j < end)
    {
        if (warmUp)
        {
            // The samples left until the count is at or above the end (a
            // whole count reaches an end e when it reaches ceil(e)).
            const double need = std::ceil(refillEnd) - warmUpCount;
            const int span = end - j;
            const int k = need < span ? std::max(1, static_cast<int>(need)) : span;
            for (int r = j; r < j + k; ++r)
                filter(damping.process(0.0, damp.at(from + r)));
            std::fill(tap + j, tap + j + k, 0.0);
            std::fill(halfTap + j, halfTap + j + k, 0.0);
            line.writeRun(mono + j, k);
            j += k;
            warmUpCount += k;
            if (need <= k)
            {
                warmUpCount = 0;
                warmUp = false;
            }
        }
        else if (fade.active)
        {
            for (; j < end && fade.active; ++j)
            {
                const double gain = fade.next();
                tap[j] = line.read(d[j]) * gain;
                halfTap[j] = line.read(d[j] * 0.5) * gain;
                const double fb = filter(damping.process(tap[j] * 0.5, damp.at(from + j)));
                line.write(feedback.at(from + j) * fb + mono[j]);
                line.advance();
            }
        }
        else
        {
            for (; j < end; ++j)
            {
                tap[j] = line.read(d[j]);
                halfTap[j] = line.read(d[j] * 0.5);
                const double fb = filter(damping.process(tap[j] * 0.5, damp.at(from + j)));
                line.write(feedback.at(from + j) * fb + mono[j]);
                line.advance();
            }
        }
    }
    filterState = filter;
}
} // namespace detail

// The echoes' line over the block samples from .. from + m - 1. After a
// refill both taps (d and d / 2 behind the write position) fade in and the
// first, through the damping shelf and `filter`, feeds back by `feedback`
// onto the input `mono`. While refilling the line takes the input alone, the
// taps are silent and the shelf and filter run on silence, until the count
// reaches `refillEnd`. A sample on the dry path (its state not 1.0) starts a
// refill after it. Ramps that do not move this block run as constants.
template <class Filter>
void runEchoLine(DelayLine& line, DampingShelf& shelf, TapFadeIn& fadeIn, bool& warmUp, int& warmUpCount,
                 double refillEnd, Filter& filter, const BlockRamp& feedback, const BlockRamp& damp, const double* d,
                 const double* mono, const float* state, int from, int m, double* tap, double* halfTap)
{
    // The shelf and the fade in locals: the line's stores could alias them.
    DampingShelf damping = shelf;
    TapFadeIn fade = fadeIn;
    auto span = [&](const auto& feedbackAt, const auto& dampAt, int j, int end)
    {
        detail::runEchoSpan(line, damping, fade, warmUp, warmUpCount, refillEnd, filter, feedbackAt, dampAt, d, mono,
                            from, j, end, tap, halfTap);
    };
    const bool steady = allOnEffectPath(state, m);
    for (int j = 0; j < m;)
    {
        int end = steady ? m : j;
        while (end < m && state[end] == 1.0f)
            ++end;
        const bool dry = end < m;
        const int stop = dry ? end + 1 : m;
        if (feedback.moving())
        {
            if (damp.moving())
                span(feedback, damp, j, stop);
            else
                span(feedback, SteadyRamp(damp), j, stop);
        }
        else if (damp.moving())
            span(SteadyRamp(feedback), damp, j, stop);
        else
            span(SteadyRamp(feedback), SteadyRamp(damp), j, stop);
        if (dry)
        {
            fade.restart();
            warmUpCount = 0;
            warmUp = true;
        }
        j = stop;
    }
    shelf = damping;
    fadeIn = fade;
}

// The outputs of an echo chunk (samples from .. from + m - 1): the dry
// signals (dryL/dryR, by chunk sample) plus `mix` times the tap on the left
// and, on the right, the tap (ping-pong off) or the half tap (on), through
// the ping-pong crossfade; samples on the dry path take the inputs `in`.
// Each by its sample's gain.
inline void mixEchoChunk(double** out, const double* const* in, const double* gain, const float* state,
                         const BlockRamp& mix, PingPongFade& pingPong, bool pingPongOn, const double* dryL,
                         const double* dryR, const double* tap, const double* halfTap, int from, int m)
{
    // Outside a switch's crossfade the right output takes one tap as it is.
    const bool settled = pingPong.settled(pingPongOn);
    const double* rightTap = pingPongOn ? halfTap : tap;
    if (settled && allOnEffectPath(state + from, m))
    {
        // The common chunk: every sample on the effect path, no crossfade.
        const auto mixInto = [&](const auto& wet)
        {
            for (int j = 0; j < m; ++j)
            {
                const int i = from + j;
                const double g = gain[i];
                out[0][i] = (dryL[j] + wet.at(i) * tap[j]) * g;
                out[1][i] = (dryR[j] + wet.at(i) * rightTap[j]) * g;
            }
        };
        if (mix.moving())
            mixInto(mix);
        else
            mixInto(SteadyRamp(mix));
        return;
    }
    for (int j = 0; j < m; ++j)
    {
        const int i = from + j;
        const double g = gain[i];
        if (state[i] == 1.0f)
        {
            const double wet = mix.at(i);
            out[0][i] = (dryL[j] + wet * tap[j]) * g;
            out[1][i] = (dryR[j] + wet * (settled ? rightTap[j] : pingPong.right(pingPongOn, tap[j], halfTap[j]))) * g;
        }
        else
        {
            out[0][i] = g * in[0][i];
            out[1][i] = g * in[1][i];
        }
    }
}
} // namespace kpm::fx
