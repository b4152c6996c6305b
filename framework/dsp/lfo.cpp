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
    // The upper gain where s > 0, else the lower one: the lower gain with
    // the bits in which the two differ flipped in the upper lanes.
    const __m128d lower = _mm_set1_pd(lowerGain);
    const __m128d flips = _mm_xor_pd(_mm_set1_pd(upperGain), lower);
    const __m128d gain = _mm_xor_pd(lower, _mm_and_pd(_mm_cmpgt_pd(s, _mm_setzero_pd()), flips));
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

namespace
{
bool keepsAtLeastZero(const IIRFilter& f);
}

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
        const bool staysAtLeastZero = keepsAtLeastZero(*outFilter);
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
        while (i + 2 <= frames)
        {
            if constexpr (!decltype(glide)::value)
                if (inc >= 0.0 && p >= -1.0 && p < 1.0)
                {
                    // Below 1 wrapUp is a plain sum, and each sum of a phase
                    // in -1..1 rounds by at most 2^-53: j steps move it by
                    // less than j (inc + 2^-52). The pairs whose phases stay
                    // below 1 so (a margin for the rounding of the bound
                    // itself) follow one another without checks: the next
                    // pair is (q + inc, (q + inc) + inc) for the later phase
                    // q, both sums in one packed add (q + inc + -0 is q +
                    // inc, even for a zero).
                    const double room = (1.0 - p) / (inc + 0x1p-52) * (1.0 - 0x1p-40);
                    const int most = (frames - i) / 2;
                    const int pairs =
                        room + 1.0 < 2.0 * most ? (room >= 1.0 ? static_cast<int>((room + 1.0) * 0.5) : 0) : most;
                    if (pairs > 0)
                    {
                        const __m128d steps = _mm_set1_pd(inc), second = _mm_set_pd(inc, -0.0);
                        __m128d pair = _mm_set_pd(p + inc, p);
                        double later = p;
                        double* const to = out + i;
#pragma GCC unroll 2
                        for (int k = 0; k < pairs; ++k)
                        {
                            _mm_storeu_pd(to + 2 * k, sineWavePair(pair, upperGain, lowerGain));
                            const __m128d hi = _mm_unpackhi_pd(pair, pair);
                            later = _mm_cvtsd_f64(hi);
                            pair = _mm_add_pd(_mm_add_pd(hi, steps), second);
                        }
                        i += 2 * pairs;
                        p = wrapUp(later, inc, -1.0);
                        continue;
                    }
                }
            const double first = next(i);
            const double second = next(i + 1);
            _mm_storeu_pd(out + i, sineWavePair(_mm_set_pd(second, first), upperGain, lowerGain));
            i += 2;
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
// gains are ten times the half-waves'). The pure wave, one gain of 1
// unclipped, is (p - 0.5) + 0.5 exactly: for p in 0..1, p - 0.5 is 0 or
// normal, so the products by 2, 1 and 0.5 give it back as it was (a NaN
// passes through them as it is).
template <bool oneGain, bool clip = true, bool pure = false>
double triangleWave(double p, double upperGain, double lowerGain)
{
    if constexpr (pure)
        return (p - 0.5) + 0.5;
    const double v = (p - 0.5) * 2.0;
    const double g = oneGain ? upperGain * v : (v > 0.0 ? upperGain : lowerGain) * v;
    return (clip ? std::clamp(g, -1.0, 1.0) : g) * 0.5 + 0.5;
}

// triangleWave of two phases in the lanes of packed doubles, each lane
// doing its operations in their order: max(-1, g) and min(1, .) take the
// values std::clamp takes (a NaN passes through both).
template <bool oneGain, bool clip, bool pure = false>
__m128d triangleWavePair(__m128d p, double upperGain, double lowerGain)
{
    const __m128d half = _mm_set1_pd(0.5);
    if constexpr (pure)
        return _mm_add_pd(_mm_sub_pd(p, half), half);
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
template <bool oneGain, bool clip, bool pure = false>
void triangleWaves(const double* phases, double* out, int count, double upperGain, double lowerGain)
{
    int i = 0;
    for (; i + 2 <= count; i += 2)
        _mm_storeu_pd(out + i, triangleWavePair<oneGain, clip, pure>(_mm_loadu_pd(phases + i), upperGain, lowerGain));
    if (i < count)
        out[i] = triangleWave<oneGain, clip, pure>(phases[i], upperGain, lowerGain);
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

// With a step above 0 and the phase in 0..1 most steps cannot turn: a sum
// below 2 rounds by at most 2^-53, so m steps move the phase by less than m
// (inc + 2^-52), and while that stays short of the end the phase is heading
// for, the steps are plain sums, taken without the checks. How many of the
// next left steps from p are such sums.
int plainSteps(double p, uint8_t heading, double inc, int left)
{
    // The bound's own rounding is far below the margin of 2^-40.
    const double room = (heading != 0 ? p : 1.0 - p) / (inc + 0x1p-52) * (1.0 - 0x1p-40);
    return room < left ? (room > 0.0 ? static_cast<int>(room) : 0) : left;
}

// Whether plainSteps may take a run from p: runs shorter than some 16 steps
// between turns would spend more on the bound than the checks cost.
bool boundable(double p, double inc) { return inc > 0.0 && inc < 0.0625 && p >= 0.0 && p <= 1.0; }

// Samples k .. count - 1 of a boundable run from p, stepping by turnStep:
// plain(k, m) takes samples k .. k + m - 1 by the sums alone, moving p, and
// returns k + m; checked(k) takes sample k at p before its checked step.
// Each stretch's direction goes into directions, when Records.
template <bool Records = true, class Plain, class Checked>
void boundedRun(double& p, uint8_t& down, double& delta, double inc, int k, int count, uint8_t* directions, Plain plain,
                Checked checked)
{
    while (k < count)
    {
        const int from = k;
        const uint8_t heading = down;
        k = plain(k, plainSteps(p, heading, inc, count - k));
        // The last steps before the turn, checked, up to the turn.
        while (k < count && down == heading)
        {
            checked(k);
            turnStep(p, down, delta, inc);
            ++k;
        }
        if constexpr (Records)
            std::fill(directions + from, directions + k, heading);
    }
}

// turnStep count times from p, each sample's phase into phases before its
// step (and its direction into directions, when Records).
template <bool Records>
void phaseRun(double& p, uint8_t& down, double& delta, double inc, int count, double* phases, uint8_t* directions)
{
    const auto checked = [&](int k, int end)
    {
        for (; k < end; ++k)
        {
            phases[k] = p;
            if constexpr (Records)
                directions[k] = down;
            turnStep(p, down, delta, inc);
        }
    };
    if (inc == 0.0 && p >= 0.0 && p <= 1.0 && count > 0)
    {
        // A phase that does not move: its first step may settle it at an
        // end, and every later step leaves phase, direction and step as
        // they are (a phase inside 0..1 plus a zero is itself; at 0 or 1 the
        // turn sets them again to what they are).
        checked(0, 1);
        std::fill(phases + 1, phases + count, p);
        if constexpr (Records)
            std::fill(directions + 1, directions + count, down);
        return;
    }
    if (!boundable(p, inc))
    {
        checked(0, count);
        return;
    }
    boundedRun<Records>(
        p, down, delta, inc, 0, count, directions,
        [&](int k, int m)
        {
#pragma GCC unroll 4
            for (const int end = k + m; k < end; ++k)
            {
                phases[k] = p;
                p += delta;
            }
            return k;
        },
        [&](int k) { phases[k] = p; });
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
template <bool oneGain, bool clip, bool pure = false>
double wavesBetweenTurns(double p, double delta, double* out, int count, double upperGain, double lowerGain)
{
    int i = 0;
#pragma GCC unroll 4
    for (; i + 2 <= count; i += 2)
    {
        const double next = p + delta;
        _mm_storeu_pd(out + i, triangleWavePair<oneGain, clip, pure>(_mm_set_pd(next, p), upperGain, lowerGain));
        p = next + delta;
    }
    if (i < count)
    {
        out[i] = triangleWave<oneGain, clip, pure>(p, upperGain, lowerGain);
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

// triangleWaves through a first-order low-pass in transposed direct form
// (c1 = c4 = 0), as runBlock runs it. The products of each wave by c2 and c3
// depend on the waves alone, not on the recursion: they are made on packed
// pairs first, a chunk at a time, and the recursion takes them from there.
template <bool oneGain, bool clip>
void lowPassedTriangleWaves(const double* phases, double* out, int count, double upperGain, double lowerGain,
                            IIRFilter& f)
{
    constexpr int kChunk = 64;
    // The last sample's wave, before out (which may be phases) overwrites
    // its phase.
    const double in = triangleWave<oneGain, clip>(phases[count - 1], upperGain, lowerGain);
    const double c0 = f.coef[0], c1 = f.coef[1], c2 = f.coef[2], c3 = f.coef[3], c4 = f.coef[4];
    const __m128d c2s = _mm_set1_pd(c2), c3s = _mm_set1_pd(c3);
    double s0 = f.state[0];
    double y = 0.0;
    for (int from = 0; from < count; from += kChunk)
    {
        const int m = std::min(kChunk, count - from);
        alignas(16) double a[kChunk], b[kChunk];
        int i = 0;
#pragma GCC unroll 2
        for (; i + 2 <= m; i += 2)
        {
            const __m128d w = triangleWavePair<oneGain, clip>(_mm_loadu_pd(phases + from + i), upperGain, lowerGain);
            _mm_store_pd(a + i, _mm_mul_pd(c2s, w));
            _mm_store_pd(b + i, _mm_mul_pd(c3s, w));
        }
        if (i < m)
        {
            const double w = triangleWave<oneGain, clip>(phases[from + i], upperGain, lowerGain);
            a[i] = c2 * w;
            b[i] = c3 * w;
        }
        i = 0;
        if (from == 0)
        {
            // The first sample still adds the s1 left by an earlier design.
            y = a[0] + s0;
            s0 = b[0] + c0 * y + f.state[1];
            out[0] = y;
            i = 1;
        }
#pragma GCC unroll 2
        for (; i < m; ++i)
        {
            y = a[i] + s0;
            s0 = b[i] + c0 * y;
            out[from + i] = y;
        }
    }
    f.state[0] = s0;
    f.state[1] = c4 * in + c1 * y;
}

// The wave of each phase (in place where out is phases), with the gain
// choice and the clip settled for the whole run (one gain of 1 unclipped:
// the pure wave).
void wavesOf(const double* phases, double* out, int count, double upperGain, double lowerGain, bool unclipped,
             bool oneGain)
{
    if (unclipped && upperGain == 1.0)
        triangleWaves<true, false, true>(phases, out, count, upperGain, lowerGain);
    else if (unclipped)
        triangleWaves<true, false>(phases, out, count, upperGain, lowerGain);
    else if (oneGain)
        triangleWaves<true, true>(phases, out, count, upperGain, lowerGain);
    else
        triangleWaves<false, true>(phases, out, count, upperGain, lowerGain);
}

// wavesOf through the first-order low-pass f (count > 0).
void lowPassedWavesOf(const double* phases, double* out, int count, double upperGain, double lowerGain, bool unclipped,
                      bool oneGain, IIRFilter& f)
{
    if (unclipped)
        lowPassedTriangleWaves<true, false>(phases, out, count, upperGain, lowerGain, f);
    else if (oneGain)
        lowPassedTriangleWaves<true, true>(phases, out, count, upperGain, lowerGain, f);
    else
        lowPassedTriangleWaves<false, true>(phases, out, count, upperGain, lowerGain, f);
}

// phaseRun<true> and lowPassedTriangleWaves in one pass (boundable runs,
// count > 0): each phase goes into the records and is shaped and low-passed
// as it comes, on packed pairs between the turns, instead of being reloaded.
template <bool oneGain, bool clip, bool pure = false>
void lowPassedRun(double& p, uint8_t& down, double& delta, double inc, int count, double* phases, uint8_t* directions,
                  double* out, double upperGain, double lowerGain, IIRFilter& f)
{
    const double c0 = f.coef[0], c1 = f.coef[1], c2 = f.coef[2], c3 = f.coef[3], c4 = f.coef[4];
    const __m128d c2s = _mm_set1_pd(c2), c3s = _mm_set1_pd(c3);
    double s0 = f.state[0];
    // The first sample still adds the s1 left by an earlier design.
    phases[0] = p;
    directions[0] = down;
    double w = triangleWave<oneGain, clip, pure>(p, upperGain, lowerGain);
    double y = c2 * w + s0;
    s0 = c3 * w + c0 * y + f.state[1];
    out[0] = y;
    turnStep(p, down, delta, inc);
    // Sample k at p, its phase recorded, before p moves.
    const auto single = [&](int k)
    {
        phases[k] = p;
        w = triangleWave<oneGain, clip, pure>(p, upperGain, lowerGain);
        y = c2 * w + s0;
        s0 = c3 * w + c0 * y;
        out[k] = y;
    };
    boundedRun(
        p, down, delta, inc, 1, count, directions,
        [&](int k, int m)
        {
            const int end = k + m;
#pragma GCC unroll 2
            for (; k + 2 <= end; k += 2)
            {
                const double next = p + delta;
                const __m128d ps = _mm_set_pd(next, p);
                _mm_storeu_pd(phases + k, ps);
                p = next + delta;
                const __m128d ws = triangleWavePair<oneGain, clip, pure>(ps, upperGain, lowerGain);
                const __m128d a = _mm_mul_pd(c2s, ws), b = _mm_mul_pd(c3s, ws);
                const double y0 = _mm_cvtsd_f64(a) + s0;
                s0 = _mm_cvtsd_f64(b) + c0 * y0;
                y = _mm_cvtsd_f64(_mm_unpackhi_pd(a, a)) + s0;
                s0 = _mm_cvtsd_f64(_mm_unpackhi_pd(b, b)) + c0 * y;
                _mm_storeu_pd(out + k, _mm_set_pd(y, y0));
            }
            if (k < end)
            {
                single(k);
                p += delta;
            }
            return end;
        },
        single);
    const double in = triangleWave<oneGain, clip, pure>(phases[count - 1], upperGain, lowerGain);
    f.state[0] = s0;
    f.state[1] = c4 * in + c1 * y;
}

// A low-pass whose coefficients and state are all at least 0 makes of
// values at least 0 only products and sums of such values.
bool keepsAtLeastZero(const IIRFilter& f)
{
    const double* c = f.coef;
    const double* s = f.state;
    // Bitwise and: every comparison is made, without a branch on each.
    return (c[0] >= 0.0) & (c[1] >= 0.0) & (c[2] >= 0.0) & (c[3] >= 0.0) & (c[4] >= 0.0) & (s[0] >= 0.0) &
           (s[1] >= 0.0);
}

// A first-order section as runBlock runs it: without products by c1 and c4.
bool firstOrderSection(const IIRFilter& f) { return f.getForm() != 0 && f.coef[1] == 0.0 && f.coef[4] == 0.0; }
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
        for (int k = 0; k < count; ++k)
        {
            inc = 2.0 * (start + (first + k) * step) * period;
            double delta = down != 0 ? -inc : inc;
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
        // Without a glide the wave depends on nothing but the phase. Up to
        // the sample before the next turn the sums alone, each pair of
        // phases shaped as it comes; from there the phases with their turns
        // (plain sums again between them), then their waves.
        double delta = down != 0 ? -inc : inc;
        const bool pure = unclipped && upperGain == 1.0;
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
                p = pure        ? wavesBetweenTurns<true, false, true>(p, delta, out, inside, upperGain, lowerGain)
                    : unclipped ? wavesBetweenTurns<true, false>(p, delta, out, inside, upperGain, lowerGain)
                    : oneGain   ? wavesBetweenTurns<true, true>(p, delta, out, inside, upperGain, lowerGain)
                                : wavesBetweenTurns<false, true>(p, delta, out, inside, upperGain, lowerGain);
            if (inside < count)
            {
                phaseRun<false>(p, down, delta, inc, count - inside, out + inside, nullptr);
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
    bool finished = false;
    if (!glides && recordsAll && frames > 0)
    {
        // With the output low-pass and a run the bound can take, one pass:
        // each phase into the records, shaped and low-passed as it comes.
        // Otherwise two: the phase recursion alone, into the records, then
        // the wave of every recorded phase on packed pairs. With the phase
        // in 0..1, v stays in -1..+1: one gain of at most 1 never reaches
        // the clip.
        inc = 2.0 * start * period;
        double delta = down != 0 ? -inc : inc;
        const bool unclipped = symmetric && std::fabs(upperGain) <= 1.0 && p >= 0.0 && p <= 1.0;
        // finishBlock's first-order low-pass, where its floor changes
        // nothing, runs with the waves.
        const auto lowPassable = [&] {
            return cutoff > 0.0 && outFilter != nullptr && firstOrderSection(*outFilter) &&
                   keepsAtLeastZero(*outFilter);
        };
        double* const at = phases + offset;
        uint8_t* const dirs = directions + offset;
        if (boundable(p, inc) && lowPassable())
        {
            IIRFilter& f = *outFilter;
            if (unclipped && upperGain == 1.0)
                lowPassedRun<true, false, true>(p, down, delta, inc, frames, at, dirs, out, upperGain, lowerGain, f);
            else if (unclipped)
                lowPassedRun<true, false>(p, down, delta, inc, frames, at, dirs, out, upperGain, lowerGain, f);
            else if (symmetric)
                lowPassedRun<true, true>(p, down, delta, inc, frames, at, dirs, out, upperGain, lowerGain, f);
            else
                lowPassedRun<false, true>(p, down, delta, inc, frames, at, dirs, out, upperGain, lowerGain, f);
            finished = true;
        }
        else
        {
            phaseRun<true>(p, down, delta, inc, frames, at, dirs);
            if (lowPassable())
            {
                lowPassedWavesOf(at, out, frames, upperGain, lowerGain, unclipped, symmetric, *outFilter);
                finished = true;
            }
            else
                wavesOf(at, out, frames, upperGain, lowerGain, unclipped, symmetric);
        }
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
    if (finished)
        output = out[frames - 1];
    else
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
