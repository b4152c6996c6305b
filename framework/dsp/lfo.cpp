#include "dsp/lfo.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <type_traits>

namespace kpm::dsp
{
double lfoSine(double u)
{
    const double u2 = u * u;
    return (((-0.004333095 * u2 + 0.0794343442) * u2 - 0.6458928493) * u2 + 1.570791011) * u;
}
} // namespace kpm::dsp

namespace
{
// Rising phase in startPhase..1: exactly 1.0 restarts at the given value.
double wrapUp(double phase, double increment, double restart)
{
    if (phase == 1.0)
        return restart;
    return std::min(phase + increment, 1.0);
}

// The sine oscillator's sample at phase p (-1 .. 1), the gains ten times
// the half-waves'.
double sineWave(double p, double upperGain, double lowerGain)
{
    const double u = (std::fabs(p) - 0.5) * 2.0;
    const double s = kpm::dsp::lfoSine(u);
    return std::clamp((s > 0.0 ? upperGain : lowerGain) * s, -1.0, 1.0) * 0.5 + 0.5;
}

// sineWave of two phases in the lanes of packed doubles, each lane doing
// its operations in their order: max(-1, g) and min(1, .) take the values
// std::clamp takes (a NaN passes through both).
__m128d sineWavePair(__m128d p, double upperGain, double lowerGain)
{
    const __m128d half = _mm_set1_pd(0.5), two = _mm_set1_pd(2.0);
    const __m128d u = _mm_mul_pd(_mm_sub_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), p), half), two);
    const __m128d u2 = _mm_mul_pd(u, u);
    __m128d s = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(-0.004333095), u2), _mm_set1_pd(0.0794343442));
    s = _mm_sub_pd(_mm_mul_pd(s, u2), _mm_set1_pd(0.6458928493));
    s = _mm_add_pd(_mm_mul_pd(s, u2), _mm_set1_pd(1.570791011));
    s = _mm_mul_pd(s, u);
    const __m128d upper = _mm_cmpgt_pd(s, _mm_setzero_pd());
    const __m128d gain =
        _mm_or_pd(_mm_and_pd(upper, _mm_set1_pd(upperGain)), _mm_andnot_pd(upper, _mm_set1_pd(lowerGain)));
    const __m128d g = _mm_min_pd(_mm_set1_pd(1.0), _mm_max_pd(_mm_set1_pd(-1.0), _mm_mul_pd(gain, s)));
    return _mm_add_pd(_mm_mul_pd(g, half), half);
}
} // namespace

lfoBase::lfoBase(double cutoffHz, double phase0, double rate)
    : cutoff(cutoffHz)
    , startPhase(phase0)
    , sampleRate(rate)
    , samplePeriod(1.0 / rate)
    , phase(phase0)
{
}

lfoBase::~lfoBase() { delete outFilter; }

double lfoBase::rateStep(double rate, int frames) const { return frames > 1 ? (rate - prevRate) / (frames - 1) : 0.0; }

void lfoBase::finishBlock(double* v, int frames)
{
    if (frames <= 0)
        return;
    // The floor changes only values below 0. The shaped waves stay in
    // 0 .. 1 (a NaN passes the floor too), and a low-pass whose
    // coefficients and state are all at least 0 makes of them only
    // products and sums of such values: then the floor changes nothing.
    if (cutoff > 0.0 && outFilter != nullptr)
    {
        const bool staysAtLeastZero =
            std::all_of(std::begin(outFilter->coef), std::end(outFilter->coef), [](double c) { return c >= 0.0; }) &&
            std::all_of(std::begin(outFilter->state), std::end(outFilter->state), [](double x) { return x >= 0.0; });
        outFilter->runBlock(v, frames);
        if (!staysAtLeastZero)
            for (int i = 0; i < frames; ++i)
                v[i] = std::max(v[i], 0.0);
    }
    output = v[frames - 1];
}

void lfoBase::createOutFilter()
{
    filterPrm_tag prm{0, cutoff, 0.0, 0.0, 0.0, 0.0, sampleRate};
    outFilter = new IIRFilter(&prm);
}

lfoSin::lfoSin(double cutoffHz, double phase0, double rate)
    : lfoBase(cutoffHz, phase0, rate)
{
}

void lfoSin::Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int)
{
    const double step = rateStep(rate, frames);
    // The phases two at a time, then the wave of the pair on packed
    // doubles. Phase and step in registers over the block (out may not alias
    // them); a rate that does not glide leaves one step for the whole block.
    const double start = prevRate, period = samplePeriod;
    const double upperGain = gainPos * 10.0, lowerGain = gainNeg * 10.0;
    double p = phase;
    double inc = increment;
    const auto run = [&](auto glide)
    {
        if (!decltype(glide)::value && frames > 0)
            inc = 2.0 * start * period;
        // The phase of sample i, then the phase moved on.
        const auto next = [&](int i)
        {
            if constexpr (decltype(glide)::value)
                inc = 2.0 * (start + i * step) * period;
            const double now = p;
            p = wrapUp(p, inc, -1.0);
            return now;
        };
        int i = 0;
        for (; i + 2 <= frames; i += 2)
        {
            const double first = next(i);
            const double second = next(i + 1);
            _mm_storeu_pd(out + i, sineWavePair(_mm_set_pd(second, first), upperGain, lowerGain));
        }
        if (i < frames)
            out[i] = sineWave(next(i), upperGain, lowerGain);
    };
    if (step != 0.0)
        run(std::true_type{});
    else
        run(std::false_type{});
    phase = p;
    increment = inc;
    if (frames > 0)
        output = out[frames - 1];
    prevRate = rate;
}

lfoHalfSin::lfoHalfSin(double cutoffHz, double phase0, double rate)
    : lfoBase(cutoffHz, phase0, rate)
{
}

void lfoHalfSin::Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int)
{
    const double step = rateStep(rate, frames);
    for (int i = 0; i < frames; ++i)
    {
        increment = (prevRate + i * step) * samplePeriod;
        const double u = (std::fabs(phase) - 0.5) * 2.0;
        output = std::fabs(shaped(kpm::dsp::lfoSine(u), gainPos, gainNeg));
        out[i] = output;
        phase = wrapUp(phase, increment, 0.0);
    }
    prevRate = rate;
}

lfoTriangle::lfoTriangle(double cutoffHz, double phase0, double rate, double rateCutoff)
    : lfoBase(cutoffHz, phase0, rate)
    , phaseHistory(kDefaultHistory, 0.0)
    , dirHistory(kDefaultHistory, 0)
{
    createOutFilter();
    filterPrm_tag prm{13, rateCutoff, 0.0, 0.0, 0.0, 0.0, rate};
    rateFilter = new IIRFilter(&prm);
}

lfoTriangle::~lfoTriangle() { delete rateFilter; }

void lfoTriangle::setMaxFrames(int frames)
{
    if (frames > historySize())
    {
        phaseHistory.resize(static_cast<size_t>(frames), 0.0);
        dirHistory.resize(static_cast<size_t>(frames), 0);
    }
}

void lfoTriangle::startRun(double rate)
{
    if (firstBlock != 0)
    {
        prevRate = rate;
        // Start the rate smoother settled on the first rate.
        if (rateFilter->coef[2] != 0.0)
            rateFilter->state[0] = (1.0 - rateFilter->coef[0]) * rate / rateFilter->coef[2];
        firstBlock = 0;
    }
}

void lfoTriangle::begin(double rate, int frames)
{
    startRun(rate);
    runStep = rateStep(rate, frames);
    runStart = prevRate;
    runIndex = 0;
    prevRate = rate;
}

namespace
{
// The shaped wave at phase p (0 .. 1, before any output low-pass; the
// gains are ten times the half-waves').
template <bool oneGain, bool clip = true> double triangleWave(double p, double upperGain, double lowerGain)
{
    const double v = (p - 0.5) * 2.0;
    const double g = oneGain ? upperGain * v : (v > 0.0 ? upperGain : lowerGain) * v;
    return (clip ? std::clamp(g, -1.0, 1.0) : g) * 0.5 + 0.5;
}

// triangleWave of two phases in the lanes of packed doubles, each lane
// doing its operations in their order: max(-1, g) and min(1, .) take the
// values std::clamp takes (a NaN passes through both).
template <bool oneGain, bool clip> __m128d triangleWavePair(__m128d p, double upperGain, double lowerGain)
{
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d v = _mm_mul_pd(_mm_sub_pd(p, half), _mm_set1_pd(2.0));
    __m128d gain = _mm_set1_pd(upperGain);
    if constexpr (!oneGain)
    {
        const __m128d upper = _mm_cmpgt_pd(v, _mm_setzero_pd());
        gain = _mm_or_pd(_mm_and_pd(upper, gain), _mm_andnot_pd(upper, _mm_set1_pd(lowerGain)));
    }
    __m128d g = _mm_mul_pd(gain, v);
    if constexpr (clip)
        g = _mm_min_pd(_mm_set1_pd(1.0), _mm_max_pd(_mm_set1_pd(-1.0), g));
    return _mm_add_pd(_mm_mul_pd(g, half), half);
}

// out[i] = triangleWave(phases[i]) for count phases.
template <bool oneGain, bool clip>
void triangleWaves(const double* phases, double* out, int count, double upperGain, double lowerGain)
{
    int i = 0;
    for (; i + 2 <= count; i += 2)
        _mm_storeu_pd(out + i, triangleWavePair<oneGain, clip>(_mm_loadu_pd(phases + i), upperGain, lowerGain));
    if (i < count)
        out[i] = triangleWave<oneGain, clip>(phases[i], upperGain, lowerGain);
}

// The phase p moved by delta, turning at 0 and 1 with its direction and
// signed step.
void turnStep(double& p, uint8_t& down, double& delta, double inc)
{
    p += delta;
    if (p >= 1.0)
    {
        p = 1.0;
        down = 1;
        delta = -inc;
    }
    else if (p <= 0.0)
    {
        p = 0.0;
        down = 0;
        delta = inc;
    }
}

// How many of count steps of delta from p (each rounded as turnStep's sum)
// surely land strictly inside 0 .. 1, none of them turning. Each sum below 2
// rounds by at most 2^-53; the bound takes 2^-52 a step and a margin on top.
// A NaN gives none.
int stepsInside(double p, double delta, int count)
{
    constexpr double slack = 0x1p-52;
    constexpr double margin = 1e-9;
    double room = 0.0;
    if (delta > 0.0 && p >= 0.0)
        room = (1.0 - margin - p) / (delta + slack);
    else if (delta < 0.0 && p < 1.0)
        room = (p - margin) / (slack - delta);
    if (room >= count)
        return count;
    return room > 0.0 ? static_cast<int>(room) : 0;
}

// The waves of count phases from p, each delta on from the one before (as
// turnStep sums them, none turning: stepsInside), into out on packed pairs.
// Returns the phase after the last.
template <bool oneGain, bool clip>
double wavesBetweenTurns(double p, double delta, double* out, int count, double upperGain, double lowerGain)
{
    int i = 0;
#pragma GCC unroll 4
    for (; i + 2 <= count; i += 2)
    {
        const double next = p + delta;
        _mm_storeu_pd(out + i, triangleWavePair<oneGain, clip>(_mm_set_pd(next, p), upperGain, lowerGain));
        p = next + delta;
    }
    if (i < count)
    {
        out[i] = triangleWave<oneGain, clip>(p, upperGain, lowerGain);
        p += delta;
    }
    return p;
}

// One sample of a triangle run in registers: the shaped wave at phase p,
// then the phase moved by delta.
template <bool oneGain, bool clip = true>
double triangleStep(double& p, uint8_t& down, double& delta, double inc, double upperGain, double lowerGain)
{
    const double y = triangleWave<oneGain, clip>(p, upperGain, lowerGain);
    turnStep(p, down, delta, inc);
    return y;
}

// The wave of each phase (in place where out is phases), with the gain
// choice and the clip settled for the whole run.
void wavesOf(const double* phases, double* out, int count, double upperGain, double lowerGain, bool unclipped,
             bool oneGain)
{
    if (unclipped)
        triangleWaves<true, false>(phases, out, count, upperGain, lowerGain);
    else if (oneGain)
        triangleWaves<true, true>(phases, out, count, upperGain, lowerGain);
    else
        triangleWaves<false, true>(phases, out, count, upperGain, lowerGain);
}
} // namespace

void lfoTriangle::longerRun(double gainPos, double gainNeg, int count, double* out)
{
    if (count <= 0)
        return;
    if (cutoff > 0.0 && outFilter != nullptr)
    {
        for (int k = 0; k < count; ++k)
            out[k] = next(gainPos, gainNeg);
        return;
    }
    // next()'s operations in their order; without an output low-pass
    // finish() only floors at 0, which changes no value of the wave (0 ..
    // 1). A run that does not glide moves by one increment, 2 (start + i x
    // 0) T = 2 start T, its step signed afresh only where the phase turns;
    // with one gain for both half-waves the gain needs no choice.
    const double start = runStart, step = runStep, period = samplePeriod;
    const double upperGain = gainPos * 10.0, lowerGain = gainNeg * 10.0;
    const int first = runIndex;
    double p = phase;
    uint8_t down = descending;
    double inc = step == 0.0 ? 2.0 * start * period : increment;
    double o = output;
    const auto glide = [&](auto oneGain, auto clip)
    {
        double delta = down != 0 ? -inc : inc;
        for (int k = 0; k < count; ++k)
        {
            inc = 2.0 * (start + (first + k) * step) * period;
            delta = down != 0 ? -inc : inc;
            o = triangleStep<decltype(oneGain)::value, decltype(clip)::value>(p, down, delta, inc, upperGain,
                                                                              lowerGain);
            out[k] = o;
        }
    };
    using yes = std::true_type;
    using no = std::false_type;
    const bool oneGain = gainPos == gainNeg;
    // With the phase in 0..1, v stays in -1..+1: one gain of at most 1 never
    // reaches the clip.
    const bool unclipped = oneGain && std::fabs(upperGain) <= 1.0 && p >= 0.0 && p <= 1.0;
    if (step != 0.0)
        unclipped ? glide(yes{}, no{}) : oneGain ? glide(yes{}, yes{}) : glide(no{}, yes{});
    else
    {
        // Without a glide the wave depends on nothing but the phase: the
        // phase recursion alone first, its phases in out, then the wave of
        // each on packed pairs in place.
        // Up to the sample before the next turn the sums alone, each pair
        // of phases shaped as it comes; from there the phases with their
        // turns, then their waves.
        double delta = down != 0 ? -inc : inc;
        if (inc == 0.0)
        {
            // A phase that does not move holds after its first step, inside
            // 0..1 or at the end that step turned it to (each later step
            // turns it there again): one wave for the rest of the run.
            out[0] = p;
            turnStep(p, down, delta, inc);
            if (count > 1)
                out[1] = p;
            wavesOf(out, out, std::min(count, 2), upperGain, lowerGain, unclipped, oneGain);
            if (count > 2)
                std::fill(out + 2, out + count, out[1]);
            o = out[count - 1];
        }
        else
        {
            const int inside = stepsInside(p, delta, count);
            if (inside > 0)
                p = unclipped ? wavesBetweenTurns<true, false>(p, delta, out, inside, upperGain, lowerGain)
                    : oneGain ? wavesBetweenTurns<true, true>(p, delta, out, inside, upperGain, lowerGain)
                              : wavesBetweenTurns<false, true>(p, delta, out, inside, upperGain, lowerGain);
            if (inside < count)
            {
                for (int k = inside; k < count; ++k)
                {
                    out[k] = p;
                    turnStep(p, down, delta, inc);
                }
                wavesOf(out + inside, out + inside, count - inside, upperGain, lowerGain, unclipped, oneGain);
            }
            o = out[count - 1];
        }
    }
    runIndex = first + count;
    phase = p;
    descending = down;
    increment = inc;
    output = o;
}

void lfoTriangle::Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int offset)
{
    startRun(rate);
    const double step = rateStep(rate, frames);
    const int size = historySize();
    // Phase, direction and step in registers over the block; the output
    // low-pass then runs over the block's wave, which it does not feed.
    // The branches settled for the whole block (whether the rate glides,
    // whether every sample lands in the records, whether both half-waves
    // take one gain) are taken once, outside the loops.
    const double start = prevRate, period = samplePeriod;
    const bool glides = step != 0.0;
    const bool recordsAll = offset >= 0 && offset <= size - frames;
    const bool symmetric = gainPos == gainNeg;
    // (g x 10) x v as shaped() rounds it, and x + (-i) is x - i exactly.
    const double upperGain = gainPos * 10.0, lowerGain = gainNeg * 10.0;
    double* phases = phaseHistory.data();
    uint8_t* directions = dirHistory.data();
    double p = phase;
    uint8_t down = descending;
    double inc = increment;
    if (!glides && recordsAll && frames > 0)
    {
        // Two passes: the phase recursion alone, into the records, then
        // the wave of every recorded phase on packed pairs. With the phase
        // in 0..1, v stays in -1..+1: one gain of at most 1 never reaches
        // the clip.
        inc = 2.0 * start * period;
        double delta = down != 0 ? -inc : inc;
        const bool unclipped = symmetric && std::fabs(upperGain) <= 1.0 && p >= 0.0 && p <= 1.0;
        for (int i = 0; i < frames; ++i)
        {
            phases[offset + i] = p;
            directions[offset + i] = down;
            turnStep(p, down, delta, inc);
        }
        wavesOf(phases + offset, out, frames, upperGain, lowerGain, unclipped, symmetric);
    }
    else
    {
        // A gliding rate or a block not wholly within the records: one
        // pass, each sample's record checked.
        const auto run = [&](auto glide)
        {
            if (!decltype(glide)::value && frames > 0)
                inc = 2.0 * start * period;
            double delta = down != 0 ? -inc : inc;
            for (int i = 0; i < frames; ++i)
            {
                const int at = offset + i;
                if (at >= 0 && at < size)
                {
                    phases[at] = p;
                    directions[at] = down;
                }
                if constexpr (decltype(glide)::value)
                {
                    inc = 2.0 * (start + i * step) * period;
                    delta = down != 0 ? -inc : inc;
                }
                out[i] = triangleStep<false>(p, down, delta, inc, upperGain, lowerGain);
            }
        };
        if (glides)
            run(std::true_type{});
        else
            run(std::false_type{});
    }
    phase = p;
    descending = down;
    increment = inc;
    finishBlock(out, frames);
    prevRate = rate;
}

lfoTriangle2::lfoTriangle2(double cutoffHz, double phase0, double rate)
    : lfoBase(cutoffHz, phase0, rate)
{
    createOutFilter();
}

void lfoTriangle2::Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int)
{
    increment = rate * samplePeriod;
    for (int i = 0; i < frames; ++i)
    {
        const double s = shaped((std::fabs(phase) - 0.5) * 2.0, gainPos, gainNeg);
        output = finish(s * s);
        out[i] = output;
        phase = wrapUp(phase, increment, 0.0);
    }
    prevRate = rate;
}

lfoSaw::lfoSaw(double cutoffHz, double phase0, double rate)
    : lfoBase(cutoffHz, phase0, rate)
{
    createOutFilter();
}

void lfoSaw::Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int)
{
    const double step = rateStep(rate, frames);
    for (int i = 0; i < frames; ++i)
    {
        increment = (prevRate + i * step) * samplePeriod;
        output = finish(shaped((phase - 0.5) * 2.0, gainPos, gainNeg) * 0.5 + 0.5);
        out[i] = output;
        phase = wrapUp(phase, increment, 0.0);
    }
    prevRate = rate;
}

lfoRvSaw::lfoRvSaw(double cutoffHz, double phase0, double rate)
    : lfoBase(cutoffHz, phase0, rate)
{
    createOutFilter();
}

void lfoRvSaw::Excute(double rate, double gainPos, double gainNeg, int frames, double* out, int)
{
    const double step = rateStep(rate, frames);
    for (int i = 0; i < frames; ++i)
    {
        increment = (prevRate + i * step) * samplePeriod;
        output = finish(shaped((phase - 0.5) * 2.0, gainPos, gainNeg) * 0.5 + 0.5);
        out[i] = output;
        phase = phase == 0.0 ? 1.0 : std::max(phase - increment, 0.0);
    }
    prevRate = rate;
}

lfoRectangular::lfoRectangular(double cutoffHz, double phase0, double rate)
    : lfoBase(cutoffHz, phase0, rate)
{
    createOutFilter();
}

void lfoRectangular::Excute(double rate, double, double, int frames, double* out, int)
{
    increment = rate * samplePeriod;
    for (int i = 0; i < frames; ++i)
    {
        output = finish((phase - 0.5) * 2.0 > 0.0 ? 1.0 : 0.0);
        out[i] = output;
        phase = wrapUp(phase, increment, 0.0);
    }
    prevRate = rate;
}

lfoRand::lfoRand(double cutoffHz, double phase0, double rate)
    : lfoBase(cutoffHz, phase0, rate)
{
}

void lfoRand::Excute(double rate, double, double, int frames, double* out, int)
{
    increment = rate * samplePeriod;
    for (int i = 0; i < frames; ++i)
    {
        phase = wrapUp(phase, increment, 0.0);
        if (phase == 0.0)
        {
            randState = randState * 1664525u + 1013904223u;
            // The top 23 bits as the mantissa of a float in 1..2.
            const uint32_t bits = 0x3F800000u | (randState >> 9);
            float f;
            static_assert(sizeof f == sizeof bits, "float is 32 bits");
            __builtin_memcpy(&f, &bits, sizeof f);
            held = static_cast<double>(f) - 1.0;
        }
        output = held;
        out[i] = output;
    }
    prevRate = rate;
}
