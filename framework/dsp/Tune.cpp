#include "dsp/Tune.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
IIRFilter* makeFilter(int type, double freq, double q, double gain, double fs)
{
    filterPrm_tag prm{type, freq, 0.0, 0.0, q, gain, fs};
    return new IIRFilter(&prm);
}

// A measured period shorter than this is not a pitch (it would lie above
// the Nyquist frequency).
constexpr int kShortestPeriod = 2;
} // namespace

Tune::Tune(double window_, int rate, double spare_, double threshold_)
    : windowTime(window_)
    , sampleRate(rate)
    , sampleRateD(rate)
    , spare(spare_)
    , threshold(threshold_)
{
    lowShelf = makeFilter(11, 100.0, 0.0, -10.0, sampleRateD);
    envShelf = makeFilter(12, 11700.0, 0.0, -16.2, sampleRateD);
    lowPass1 = makeFilter(6, 1200.0, 0.7, 0.0, sampleRateD);
    lowPass2 = makeFilter(6, 1200.0, 0.7, 0.0, sampleRateD);
    highPass = makeFilter(1, 7.0, 1.0, 0.0, sampleRateD);
    envSmoother = makeFilter(13, 60.0, 1.0, 0.0, sampleRateD);
    if (rate > 0)
    {
        decay = std::pow(0.999877925962096, 48000.0 / sampleRateD);
        holdLimit = static_cast<int>(0.05 * sampleRateD);
        const double w = windowTime * sampleRateD;
        // Keep the window a positive count that period sums cannot overflow.
        window = w >= 1.0 ? (w < INT_MAX / 4 ? static_cast<int>(w) : INT_MAX / 4) : 1;
    }
}

Tune::~Tune()
{
    delete lowShelf;
    delete envShelf;
    delete lowPass1;
    delete lowPass2;
    delete highPass;
    delete envSmoother;
}

float Tune::proceesTune(double x)
{
    detected = 0;
    if (sampleRate <= 0)
        return 0.0f;
    double e = x;
    envShelf->iirProcessing(&e);
    e = std::fabs(e);
    peak = peak <= e ? e : peak * decay;
    double env = peak;
    envSmoother->iirProcessing(&env);

    double d = x;
    lowPass1->iirProcessing(&d);
    lowPass2->iirProcessing(&d);
    highPass->iirProcessing(&d);
    return track(env, 4.0 * d);
}

int Tune::proceesTune(const double* x, int n, PeriodChange* changes)
{
    detected = 0;
    // Without a rate nothing is tracked: the period stays the 0 it starts at.
    if (sampleRate <= 0)
        return 0;
    int changed = 0;
    float last = period;
    // Over a chunk: the filters, then the tracking.
    constexpr int kChunk = 64;
    double e[kChunk];
    double d[kChunk];
    for (int from = 0; from < n; from += kChunk)
    {
        const int m = std::min(kChunk, n - from);
        filterChunk(x + from, e, d, m);
        trackChunk(e, d, m, changes, changed, from, last);
    }
    return changed;
}

void Tune::filterChunk(const double* x, double* e, double* d, int m)
{
    // One loop, its recursions side by side so that they overlap: the two
    // low-passes in the lanes of one packed pair (the second a sample behind
    // the first, on the sample the first has just given), the envelope's
    // shelf and the high-pass in another (the high-pass on the second
    // low-pass's output), then the envelope's hold and smoother. Each lane
    // does its section's scalar operations in their order. The first-order
    // sections leave out their products by the zero coefficients c1 and c4:
    // those add only zeros, which can flip the sign of an exact zero and
    // nothing else; the tracking looks at signs of products (crossings) and
    // at levels, where a signed zero counts as zero.
    const __m128d c0 = packedPair(lowPass1->coef[0], lowPass2->coef[0]);
    const __m128d c1 = packedPair(lowPass1->coef[1], lowPass2->coef[1]);
    const __m128d c2 = packedPair(lowPass1->coef[2], lowPass2->coef[2]);
    const __m128d c3 = packedPair(lowPass1->coef[3], lowPass2->coef[3]);
    const __m128d c4 = packedPair(lowPass1->coef[4], lowPass2->coef[4]);
    __m128d s0 = packedPair(lowPass1->state[0], lowPass2->state[0]);
    __m128d s1 = packedPair(lowPass1->state[1], lowPass2->state[1]);
    const __m128d f0 = packedPair(envShelf->coef[0], highPass->coef[0]);
    const __m128d f2 = packedPair(envShelf->coef[2], highPass->coef[2]);
    const __m128d f3 = packedPair(envShelf->coef[3], highPass->coef[3]);
    __m128d fs = packedPair(envShelf->state[0], highPass->state[0]);
    SmootherInRegisters smooth(*envSmoother);
    double held = peak;
    const double fall = decay;
    // The section pair on `in`: its output, the states moved on.
    const auto lows = [&](__m128d in, __m128d& n0, __m128d& n1)
    {
        const __m128d y = _mm_add_pd(_mm_mul_pd(c2, in), s0);
        n0 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c3, in), _mm_mul_pd(c0, y)), s1);
        n1 = _mm_add_pd(_mm_mul_pd(c4, in), _mm_mul_pd(c1, y));
        return y;
    };
    const auto firsts = [&](__m128d in, __m128d& n)
    {
        const __m128d y = _mm_add_pd(_mm_mul_pd(f2, in), fs);
        n = _mm_add_pd(_mm_mul_pd(f3, in), _mm_mul_pd(f0, y));
        return y;
    };
    const auto envelopeOf = [&](__m128d shelved)
    {
        const double level = std::fabs(_mm_cvtsd_f64(shelved));
        held = held <= level ? level : held * fall;
        return smooth(held);
    };
    __m128d n0, n1, n;
    // First sample: the first low-pass and the shelf alone; the other lanes
    // keep their states.
    __m128d low = lows(_mm_set_sd(x[0]), n0, n1);
    s0 = _mm_move_sd(s0, n0);
    s1 = _mm_move_sd(s1, n1);
    __m128d first = firsts(_mm_set_sd(x[0]), n);
    fs = _mm_move_sd(fs, n);
    e[0] = envelopeOf(first);
    for (int r = 1; r < m; ++r)
    {
        const __m128d in = _mm_load_sd(x + r);
        low = lows(_mm_unpacklo_pd(in, low), s0, s1);
        first = firsts(_mm_shuffle_pd(in, low, 2), fs);
        e[r] = envelopeOf(first);
        _mm_storeh_pd(d + r - 1, first);
    }
    // Last sample: the second low-pass and the high-pass alone.
    const __m128d none = _mm_setzero_pd();
    low = lows(_mm_unpacklo_pd(none, low), n0, n1);
    s0 = _mm_move_sd(n0, s0);
    s1 = _mm_move_sd(n1, s1);
    first = firsts(_mm_shuffle_pd(none, low, 2), n);
    fs = _mm_move_sd(n, fs);
    _mm_storeh_pd(d + m - 1, first);

    keepPackedStates(s0, s1, *lowPass1, *lowPass2);
    peak = held;
    smooth.store(*envSmoother);
    _mm_storel_pd(&envShelf->state[0], fs);
    _mm_storeh_pd(&highPass->state[0], fs);
    envShelf->state[1] = 0.0;
    highPass->state[1] = 0.0;
}

uint64_t Tune::candidates(const double* e, const double* d, int m) const
{
    // Two samples at a time: {now[j - 1], now[j]} against {now[j], now[j + 1]}.
    const __m128d gate = _mm_set1_pd(threshold);
    const __m128d gain = _mm_set1_pd(4.0);
    const __m128d zero = _mm_setzero_pd();
    __m128d before = _mm_set1_pd(previous);
    uint64_t mask = 0;
    const auto hits = [&](int j, __m128d now, __m128d prev)
    { return _mm_or_pd(_mm_cmplt_pd(_mm_loadu_pd(e + j), gate), _mm_cmplt_pd(_mm_mul_pd(now, prev), zero)); };
    int j = 0;
    // Eight at a time, their bits joined before they go to the mask.
    for (; j + 7 < m; j += 8)
    {
        const __m128d n0 = _mm_mul_pd(gain, _mm_loadu_pd(d + j));
        const __m128d n1 = _mm_mul_pd(gain, _mm_loadu_pd(d + j + 2));
        const __m128d n2 = _mm_mul_pd(gain, _mm_loadu_pd(d + j + 4));
        const __m128d n3 = _mm_mul_pd(gain, _mm_loadu_pd(d + j + 6));
        const int bits = _mm_movemask_pd(hits(j, n0, _mm_shuffle_pd(before, n0, 1))) |
                         _mm_movemask_pd(hits(j + 2, n1, _mm_shuffle_pd(n0, n1, 1))) << 2 |
                         _mm_movemask_pd(hits(j + 4, n2, _mm_shuffle_pd(n1, n2, 1))) << 4 |
                         _mm_movemask_pd(hits(j + 6, n3, _mm_shuffle_pd(n2, n3, 1))) << 6;
        mask |= static_cast<uint64_t>(bits) << j;
        before = n3;
    }
    for (; j + 1 < m; j += 2)
    {
        const __m128d now = _mm_mul_pd(gain, _mm_loadu_pd(d + j));
        const __m128d prev = _mm_shuffle_pd(before, now, 1);
        mask |= static_cast<uint64_t>(_mm_movemask_pd(hits(j, now, prev))) << j;
        before = now;
    }
    if (j < m)
    {
        const double now = 4.0 * d[j];
        const double prev = _mm_cvtsd_f64(_mm_unpackhi_pd(before, before));
        if (e[j] < threshold || now * prev < 0.0)
            mask |= uint64_t{1} << j;
    }
    return mask;
}

void Tune::trackChunk(const double* e, const double* d, int m, PeriodChange* changes, int& changed, int from,
                      float& last)
{
    // Only a gated sample, a crossing or the hold running out changes more
    // than the count: the first two are marked over the chunk at once, the
    // samples between them only count (when a period is being timed) until
    // the hold would run out. The state such a sample touches is in a
    // working copy over the chunk.
    const uint64_t marked = candidates(e, d, m);
    Tracking<double, int, float> t{previous, count, searching, period};
    // The sample form's step for sample j (t.prev holds the sample before it).
    const auto step = [&](int j)
    {
        trackStep(t, e[j], 4.0 * d[j]);
        if (t.published != last)
        {
            changes[changed++] = PeriodChange{from + j, t.published};
            last = t.published;
        }
    };
    for (int j = 0; j < m;)
    {
        // m is at most 64: one bit per sample.
        const uint64_t ahead = marked >> j;
        const int quiet = (ahead != 0 ? j + __builtin_ctzll(ahead) : m) - j;
        // Samples that only count (while a period is timed) until the next
        // mark, or until the hold runs out at the first whose count passes
        // the limit; that one, a mark, or the chunk's end comes next.
        const int runsOut = t.search == 0 ? std::max(0, holdLimit - t.counted) : (t.counted > holdLimit ? 0 : quiet);
        const int counting = std::min(quiet, runsOut);
        if (t.search == 0)
            t.counted += counting;
        const int next = j + counting;
        if (next > j)
            t.prev = 4.0 * d[next - 1];
        if (next >= m)
            break;
        step(next);
        j = next + 1;
    }
    envelope = e[m - 1];
    current = t.prev;
    previous = t.prev;
    count = t.counted;
    searching = t.search;
    period = t.published;
}

float Tune::track(double env, double detection)
{
    envelope = env;
    current = detection;
    Tracking<double&, int&, float&> onMembers{previous, count, searching, period};
    trackStep(onMembers, env, detection);
    return period;
}

template <typename T> void Tune::trackStep(T& t, double env, double now)
{
    if (env < threshold)
    {
        t.counted = 0;
        t.search = 1;
        slope = 0.0;
        refSlope = 0.0;
        t.published = 0.0f;
    }
    else
    {
        if (now * t.prev < 0.0)
        {
            // The grouping works on the members: a working copy goes there
            // and follows it.
            if constexpr (T::kCopy)
            {
                current = now;
                previous = t.prev;
                count = t.counted;
                searching = t.search;
                period = t.published;
            }
            onCrossing();
            if constexpr (T::kCopy)
            {
                t.counted = count;
                t.search = searching;
                t.published = period;
            }
        }
        if (t.search == 0)
            ++t.counted;
        if (t.counted > holdLimit)
        {
            slope = 0.0;
            refSlope = 0.0;
            t.counted = 0;
            t.search = 1;
        }
    }
    t.prev = now;
}

void Tune::onCrossing()
{
    slope = current - previous;
    if (refSlope * slope <= 0.0)
    {
        if (searching == 1)
        {
            refSlope = slope;
            searching = 0;
        }
        if (std::fabs(slope) > std::fabs(refSlope))
        {
            refSlope = slope;
            count = 0;
        }
        return;
    }
    const double ref = std::fabs(refSlope);
    const double s = std::fabs(slope);
    if (s > (2.0 - slopeRatio) * ref)
    {
        refSlope = slope;
        count = 0;
    }
    else if (s >= slopeRatio * ref && count >= kShortestPeriod)
    {
        lastCount = count;
        history[0] = count;
        group();
        shiftHistory();
        refSlope = slope;
        count = 0;
    }
}

void Tune::proceesPitch()
{
    history[0] = lastCount;
    group();
    shiftHistory();
}

void Tune::group()
{
    if (groupRemaining < 1)
        startGroup();
    else
        continueGroup();
}

void Tune::startGroup()
{
    for (int k = 0; k < 8; ++k)
    {
        int a = 0;
        int b = 0;
        for (int j = 0; j <= k; ++j)
        {
            a += history[j];
            b += history[k + 1 + j];
        }
        if (std::abs(a - b) <= tolerance)
        {
            groupCount = 1;
            groupSum = b;
            groupLast = a;
            groupRemaining = k + 1;
            for (int j = 1; j < 16; ++j)
                history[j] = 0;
            accumulate();
            return;
        }
    }
}

void Tune::continueGroup()
{
    --groupRemaining;
    if (groupRemaining != 0)
    {
        if (std::abs(groupLast - history[0]) <= tolerance)
        {
            groupSum += history[0];
            groupLast = history[0];
            groupCount += 1;
            groupRemaining = 1;
            for (int& h : history)
                h = 0;
        }
        accumulate();
        return;
    }
    int a = 0;
    for (int k = 0; k < 8; ++k)
    {
        a += history[k];
        if (std::abs(groupLast - a) <= tolerance)
        {
            groupSum += a;
            groupLast = a;
            groupCount += 1;
            groupRemaining = k + 1;
            for (int& h : history)
                h = 0;
            accumulate();
            return;
        }
    }
    groupSum = 0;
    groupCount = 0;
    groupRemaining = 0;
}

void Tune::accumulate()
{
    const int s = groupLast + groupSum;
    if (s < window)
    {
        groupSum = s;
        groupCount += 1;
        return;
    }
    period = static_cast<float>(s) / static_cast<float>(groupCount + 1);
    groupSum = groupLast;
    groupCount = 1;
}

void Tune::shiftHistory()
{
    for (int k = 15; k >= 1; --k)
        history[k] = history[k - 1];
}
