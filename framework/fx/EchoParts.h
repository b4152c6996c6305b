#pragma once

#include "dsp/BlockRamp.h"
#include "dsp/IIRFilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>
#include <type_traits>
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
    // write(value(k)) and advance for k = 0 .. count - 1, in runs that do
    // not cross the line's end.
    template <class Value> void writeEach(int count, Value&& value)
    {
        for (int k = 0; k < count;)
        {
            const int run = std::min(count - k, size - position);
            double* const to = data.data() + position;
            for (int r = 0; r < run; ++r)
                to[r] = value(k + r);
            position += run;
            if (position >= size)
                position = 0;
            k += run;
        }
    }
    void advance()
    {
        if (++position >= size)
            position = 0;
    }
    int length() const { return size; }

    // The echo taps of the next count samples before any of them is written:
    // tap[k] = read(d[k]) and halfTap[k] = read(d[k] x 0.5) as the line will
    // stand after k more writes, the same values. It takes the stretch only
    // when every read lies behind the samples the stretch writes and each
    // tap's reads stay on one side of the line's end (then no read wraps on
    // its own), and returns false, reading nothing, otherwise.
    bool readTapsAhead(const double* d, int count, double* tap, double* halfTap) const
    {
        return readTaps<false>(d, count,
                               [tap, halfTap](int k, __m128d y)
                               {
                                   _mm_storel_pd(tap + k, y);
                                   _mm_storeh_pd(halfTap + k, y);
                               });
    }
    // The same reads handed to store(k, y) as they come, the tap in y's low
    // lane and the half tap in its high one. Besides the other forms it
    // steps both reads by one sample, only the fractions moving, through a
    // stretch whose distances keep their whole parts (a slow wow); the form
    // above leaves that out, small enough to stay inlined in the steady
    // loop of a line whose distance settles instead.
    template <class Store> bool readTapsAhead(const double* d, int count, Store&& store) const
    {
        return readTaps<true>(d, count, store);
    }

private:
    template <bool byWholeParts, class Store> bool readTaps(const double* d, int count, Store&& store) const
    {
        if (count <= 0)
            return false;
        // The bounds two samples at a time; min and max drop a NaN, the sum
        // keeps it (and sends a huge value to infinity or NaN).
        __m128d low = _mm_set1_pd(d[0]), high = low, sum = _mm_setzero_pd();
        int k = 0;
#pragma GCC unroll 4
        for (; k + 1 < count; k += 2)
        {
            const __m128d x = _mm_loadu_pd(d + k);
            low = _mm_min_pd(low, x);
            high = _mm_max_pd(high, x);
            sum = _mm_add_pd(sum, x);
        }
        if (k < count)
        {
            const __m128d x = _mm_set1_pd(d[k]);
            low = _mm_min_pd(low, x);
            high = _mm_max_pd(high, x);
            sum = _mm_add_pd(sum, x);
        }
        const double lo = std::min(_mm_cvtsd_f64(low), _mm_cvtsd_f64(_mm_unpackhi_pd(low, low)));
        const double hi = std::max(_mm_cvtsd_f64(high), _mm_cvtsd_f64(_mm_unpackhi_pd(high, high)));
        const double total = _mm_cvtsd_f64(sum) + _mm_cvtsd_f64(_mm_unpackhi_pd(sum, sum));
        // d x 0.5 at least count puts every read before the stretch's
        // writes; the bound on hi keeps each read within one turn.
        if (!(lo * 0.5 >= count) || !(hi < size) || !std::isfinite(total))
            return false;
        const int tapShift = turnShift(static_cast<int>(lo), static_cast<int>(hi), count);
        const int halfShift = turnShift(static_cast<int>(lo * 0.5), static_cast<int>(hi * 0.5), count);
        if (tapShift < 0 || halfShift < 0)
            return false;
        // Both reads in the lanes of packed doubles: the tap low, the half
        // tap high, each by the same arithmetic as read().
        const double* const base = data.data();
        const __m128d scale = _mm_set_pd(0.5, 1.0);
        if (lo == hi)
        {
            // One distance throughout (a settled glide): both reads step
            // through the line by one sample on the same fractions.
            const __m128d p = _mm_mul_pd(_mm_set1_pd(lo), scale);
            const __m128i whole = _mm_cvttpd_epi32(p);
            const __m128d f = _mm_sub_pd(p, _mm_cvtepi32_pd(whole));
            const double* const s0 = base + (position + tapShift - _mm_cvtsi128_si32(whole));
            const double* const s1 = base + (position + halfShift - _mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1)));
            for (int k = 0; k < count; ++k)
            {
                const __m128d a = _mm_loadh_pd(_mm_load_sd(s0 + k), s1 + k);
                const __m128d b = _mm_loadh_pd(_mm_load_sd(s0 + k - 1), s1 + k - 1);
                store(k, _mm_add_pd(a, _mm_mul_pd(f, _mm_sub_pd(b, a))));
            }
            return true;
        }
        if (byWholeParts && static_cast<int>(lo) == static_cast<int>(hi) &&
            static_cast<int>(lo * 0.5) == static_cast<int>(hi * 0.5))
        {
            // One whole distance for each read throughout (the whole parts
            // of d x 1 and d x 0.5 are those of the bounds, truncation
            // being monotonic): both step through the line by one sample,
            // only the fractions move.
            const int tapWhole = static_cast<int>(lo);
            const int halfWhole = static_cast<int>(lo * 0.5);
            const __m128d whole = _mm_set_pd(halfWhole, tapWhole);
            const double* const s0 = base + (position + tapShift - tapWhole);
            const double* const s1 = base + (position + halfShift - halfWhole);
#pragma GCC unroll 4
            for (int k = 0; k < count; ++k)
            {
                const __m128d f = _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(d[k]), scale), whole);
                const __m128d a = _mm_loadh_pd(_mm_load_sd(s0 + k), s1 + k);
                const __m128d b = _mm_loadh_pd(_mm_load_sd(s0 + k - 1), s1 + k - 1);
                store(k, _mm_add_pd(a, _mm_mul_pd(f, _mm_sub_pd(b, a))));
            }
            return true;
        }
        const __m128i step = _mm_set_epi32(0, 0, 1, 1);
        __m128i at = _mm_set_epi32(0, 0, position + halfShift, position + tapShift);
#pragma GCC unroll 4
        for (int k = 0; k < count; ++k)
        {
            const __m128d p = _mm_mul_pd(_mm_set1_pd(d[k]), scale);
            const __m128i whole = _mm_cvttpd_epi32(p);
            const __m128d f = _mm_sub_pd(p, _mm_cvtepi32_pd(whole));
            const __m128i index = _mm_sub_epi32(at, whole);
            at = _mm_add_epi32(at, step);
            // The indices are within the line: unsigned, they need no sign extension.
            const double* const s0 = base + static_cast<unsigned>(_mm_cvtsi128_si32(index));
            const double* const s1 = base + static_cast<unsigned>(_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1)));
            const __m128d a = _mm_loadh_pd(_mm_load_sd(s0), s1);
            const __m128d b = _mm_loadh_pd(_mm_load_sd(s0 - 1), s1 - 1);
            store(k, _mm_add_pd(a, _mm_mul_pd(f, _mm_sub_pd(b, a))));
        }
        return true;
    }

    // For reads of whole distances lo .. hi over count samples from the
    // write position: 0 when none of them (nor the sample before it) reaches
    // back past the line's start, size when all of them do (each then lies
    // one turn on), -1 when they straddle it.
    int turnShift(int lo, int hi, int count) const
    {
        if (position - hi >= 1)
            return 0;
        if (position + count - 1 - lo < 0 && position - hi + size >= 1)
            return size;
        return -1;
    }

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
#pragma GCC unroll 4
    for (int j = 0; j < m; ++j)
        others += state[j] != 1.0f ? 1 : 0;
    return others == 0;
}

// runSectionsSideBySide on two runs of silence (+0.0 throughout). States
// that a sample leaves as they were, bit for bit, give the same outputs on
// every later sample: once the sections' decay has settled (most of a
// refill) the rest of the run takes the first sample's outputs.
inline void runSectionsSideBySideOnSilence(IIRFilter& a, double* xa, IIRFilter& b, double* xb, int count)
{
    if (count <= 0)
        return;
    const double before[4] = {a.state[0], a.state[1], b.state[0], b.state[1]};
    runSectionsSideBySide(a, xa, b, xb, 1);
    const double after[4] = {a.state[0], a.state[1], b.state[0], b.state[1]};
    if (std::memcmp(before, after, sizeof before) == 0)
    {
        std::fill(xa + 1, xa + count, xa[0]);
        std::fill(xb + 1, xb + count, xb[0]);
    }
    else
        runSectionsSideBySide(a, xa + 1, b, xb + 1, count - 1);
}

// The echoes' taps as the line reads them, out and back in alike.
struct PlainTaps
{
    // The taps of samples j .. j + count - 1 read ahead into tap and halfTap
    // (chunk arrays, as d): what feeds back, by chunk sample, or nullptr
    // when it read nothing.
    const double* readAhead(const DelayLine& line, const double* d, int j, int count, double* tap, double* halfTap)
    {
        return line.readTapsAhead(d + j, count, tap + j, halfTap + j) ? tap : nullptr;
    }
    // The taps of count samples, fed back as they stand, on their way out.
    void out(double*, double*, int) {}
    void outOnSilence(double*, double*, int) {}
};

// Taps that go out through two sections side by side (runSectionsSideBySide,
// the tap through `tapFilter`, the half tap through `halfFilter`) and feed
// back as read: read ahead, they are filtered as they come and the tap fed
// back goes to `fed` (by chunk sample).
struct FilteredTaps
{
    IIRFilter& tapFilter;
    IIRFilter& halfFilter;
    double* fed;

    // Flattened: with the reads inlined the sections' states stay in
    // registers from sample to sample, instead of in memory behind a call.
    [[gnu::flatten]] const double* readAhead(const DelayLine& line, const double* d, int j, int count, double* tap,
                                             double* halfTap)
    {
        SectionsSideBySide sections(tapFilter, halfFilter);
        double* const back = fed + j;
        double* const outTap = tap + j;
        double* const outHalf = halfTap + j;
        if (!line.readTapsAhead(d + j, count,
                                [&](int k, __m128d y)
                                {
                                    _mm_storel_pd(back + k, y);
                                    const __m128d filtered = sections(y);
                                    _mm_storel_pd(outTap + k, filtered);
                                    _mm_storeh_pd(outHalf + k, filtered);
                                }))
            return nullptr;
        sections.store(tapFilter, halfFilter);
        return fed;
    }
    void out(double* tap, double* halfTap, int count)
    {
        runSectionsSideBySide(tapFilter, tap, halfFilter, halfTap, count);
    }
    void outOnSilence(double* tap, double* halfTap, int count)
    {
        runSectionsSideBySideOnSilence(tapFilter, tap, halfFilter, halfTap, count);
    }
};

namespace detail
{
template <class T> bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// The shelf and the filter over count samples of silence (their outputs
// unused). On a steady damp, states that a sample leaves as they were, bit
// for bit, stay so for the rest of the run: once the decay has settled
// (most of a refill) the run ends after its first sample.
template <class Filter, class Damp>
void decayOnSilence(DampingShelf& damping, Filter& filter, const Damp& damp, int from, int count)
{
    int r = 0;
    if constexpr (std::is_same_v<Damp, SteadyRamp> && std::is_trivially_copyable_v<Filter> &&
                  !std::is_empty_v<Filter> && sizeof(Filter) % sizeof(double) == 0)
    {
        const DampingShelf shelfBefore = damping;
        const Filter filterBefore = filter;
        filter(damping.process(0.0, damp.at(from)));
        if (sameBits(shelfBefore, damping) && sameBits(filterBefore, filter))
            return;
        r = 1;
    }
    for (; r < count; ++r)
        filter(damping.process(0.0, damp.at(from + r)));
}

// The fade-in after a refill over samples j .. end - 1 (or up to its end):
// the taps by their fade gain, then fed back. Out of line: it runs for a few
// milliseconds after each refill and would crowd the steady loop's
// registers. Returns the first sample after it.
template <class Filter, class Feedback, class Damp>
[[gnu::noinline]] int runFadeIn(DelayLine& line, DampingShelf& shelf, TapFadeIn& fadeIn, Filter& filterState,
                                const Feedback& feedback, const Damp& damp, const double* d, const double* mono,
                                int from, int j, int end, double* tap, double* halfTap)
{
    DampingShelf damping = shelf;
    TapFadeIn fade = fadeIn;
    Filter filter = filterState;
    if (line.readTapsAhead(d + j, end - j, tap + j, halfTap + j))
    {
        // The taps are read; each takes its gain (1 once the fade is over,
        // which changes no value) before it goes back in.
        const int start = j;
        line.writeEach(end - start,
                       [&](int k)
                       {
                           const int r = start + k;
                           const double gain = fade.next();
                           tap[r] *= gain;
                           halfTap[r] *= gain;
                           const double fb = filter(damping.process(tap[r] * 0.5, damp.at(from + r)));
                           return feedback.at(from + r) * fb + mono[r];
                       });
        j = end;
    }
    else
        for (; j < end && fade.active; ++j)
        {
            const double gain = fade.next();
            tap[j] = line.read(d[j]) * gain;
            halfTap[j] = line.read(d[j] * 0.5) * gain;
            const double fb = filter(damping.process(tap[j] * 0.5, damp.at(from + j)));
            line.write(feedback.at(from + j) * fb + mono[j]);
            line.advance();
        }
    shelf = damping;
    fadeIn = fade;
    filterState = filter;
    return j;
}

// The end of the run of samples from j on (j itself on the dry path) that
// refill as one run: each on the dry path, and fewer than a refill's
// samples. Out of line: it serves switched-off blocks only.
[[gnu::noinline]] inline int refillRunEnd(const float* state, int j, int m, double refillEnd)
{
    const double longest = std::ceil(refillEnd);
    int stop = j + 1;
    while (stop < m && state[stop] != 1.0f && stop - j < longest)
        ++stop;
    return stop;
}

// runEchoLine over samples j .. end - 1 of the chunk, none of them on the dry
// path except perhaps the last. Each stretch of one kind (refilling, fading
// in, steady) runs in its own loop; a steady stretch takes the taps as they
// are (the fade's gain of 1 changes no value). True when all of it refilled.
template <class Filter, class Feedback, class Damp, class Taps>
bool runEchoSpan(DelayLine& line, DampingShelf& damping, TapFadeIn& fade, bool& warmUp, int& warmUpCount,
                 double refillEnd, Filter& filterState, const Feedback& feedbackRamp, const Damp& dampRamp,
                 const double* d, const double* mono, int from, int j, int end, double* tap, double* halfTap,
                 Taps& taps)
{
    // Copies in locals: the line's and the taps' stores could alias the
    // originals, which would then be stored and reloaded on every sample.
    Filter filter = filterState;
    const Feedback feedback = feedbackRamp;
    const Damp damp = dampRamp;
    bool silent = true;
    while (j < end)
    {
        if (warmUp)
        {
            // The samples left until the count is at or above the end (a
            // whole count reaches an end e when it reaches ceil(e)).
            const double need = std::ceil(refillEnd) - warmUpCount;
            const int span = end - j;
            const int k = need < span ? std::max(1, static_cast<int>(need)) : span;
            decayOnSilence(damping, filter, damp, from + j, k);
            std::fill(tap + j, tap + j + k, 0.0);
            std::fill(halfTap + j, halfTap + j + k, 0.0);
            taps.outOnSilence(tap + j, halfTap + j, k);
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
            silent = false;
            const int start = j;
            j = runFadeIn(line, damping, fade, filter, feedback, damp, d, mono, from, j, end, tap, halfTap);
            taps.out(tap + start, halfTap + start, j - start);
        }
        else if (const double* const fed = taps.readAhead(line, d, j, end - j, tap, halfTap))
        {
            // The taps are read; what goes back in depends on them alone.
            silent = false;
            const int start = j;
            line.writeEach(end - start,
                           [&](int k)
                           {
                               const int r = start + k;
                               const double fb = filter(damping.process(fed[r] * 0.5, damp.at(from + r)));
                               return feedback.at(from + r) * fb + mono[r];
                           });
            j = end;
        }
        else
        {
            silent = false;
            const int start = j;
            for (; j < end; ++j)
            {
                tap[j] = line.read(d[j]);
                halfTap[j] = line.read(d[j] * 0.5);
                const double fb = filter(damping.process(tap[j] * 0.5, damp.at(from + j)));
                line.write(feedback.at(from + j) * fb + mono[j]);
                line.advance();
            }
            taps.out(tap + start, halfTap + start, end - start);
        }
    }
    filterState = filter;
    return silent;
}
} // namespace detail

// The echoes' line over the block samples from .. from + m - 1. After a
// refill both taps (d and d / 2 behind the write position) fade in and the
// first, through the damping shelf and `filter`, feeds back by `feedback`
// onto the input `mono`. While refilling the line takes the input alone, the
// taps are silent and the shelf and filter run on silence, until the count
// reaches `refillEnd`. A sample on the dry path (its state not 1.0) starts a
// refill after it; `effectOnly` says none is (allOnEffectPath of the
// chunk's states). Ramps that do not move this block run as constants.
// `taps` says how the taps go out (PlainTaps: as read). True when every tap
// of the chunk is silent (all of it refilled).
template <class Filter, class Taps = PlainTaps>
bool runEchoLine(DelayLine& line, DampingShelf& shelf, TapFadeIn& fadeIn, bool& warmUp, int& warmUpCount,
                 double refillEnd, Filter& filter, const BlockRamp& feedback, const BlockRamp& damp, const double* d,
                 const double* mono, const float* state, bool effectOnly, int from, int m, double* tap, double* halfTap,
                 Taps taps = {})
{
    // The shelf and the fade in locals: the line's stores could alias them.
    DampingShelf damping = shelf;
    TapFadeIn fade = fadeIn;
    bool silent = true;
    auto span = [&](const auto& feedbackAt, const auto& dampAt, int j, int end)
    {
        silent = detail::runEchoSpan(line, damping, fade, warmUp, warmUpCount, refillEnd, filter, feedbackAt, dampAt, d,
                                     mono, from, j, end, tap, halfTap, taps) &&
                 silent;
    };
    for (int j = 0; j < m;)
    {
        int end = effectOnly ? m : j;
        while (end < m && state[end] == 1.0f)
            ++end;
        const bool dry = end < m;
        int stop = dry ? end + 1 : m;
        // A switched-off echo sees whole blocks on the dry path, each sample
        // starting a refill that the next one restarts. Once a refill has
        // just started, the samples up to the next one on the effect path
        // refill as one run would, so long as that run ends before its count
        // reaches the refill's end.
        if (end == j && warmUp && warmUpCount == 0)
            stop = detail::refillRunEnd(state, j, m, refillEnd);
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
    return silent;
}

// The outputs of an echo chunk (samples from .. from + m - 1): the dry
// signals (dryL/dryR, by chunk sample) plus `mix` times the tap on the left
// and, on the right, the tap (ping-pong off) or the half tap (on), through
// the ping-pong crossfade; samples on the dry path take the inputs `in`
// (`effectOnly`: none is). Each by its sample's gain.
inline void mixEchoChunk(double** out, const double* const* in, const double* gain, const float* state, bool effectOnly,
                         const BlockRamp& mix, PingPongFade& pingPong, bool pingPongOn, const double* dryL,
                         const double* dryR, const double* tap, const double* halfTap, int from, int m)
{
    // Outside a switch's crossfade the right output takes one tap as it is.
    const bool settled = pingPong.settled(pingPongOn);
    const double* rightTap = pingPongOn ? halfTap : tap;
    if (settled && effectOnly)
    {
        // The common chunk: every sample on the effect path, no crossfade.
        const auto mixInto = [&](const auto& wet)
        {
#pragma GCC unroll 4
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
