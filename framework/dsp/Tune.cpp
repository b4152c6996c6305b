#include "dsp/Tune.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
// A first-order section in locals without its products by the zero
// coefficients c1 and c4: they add only zeros, which can flip the sign of an
// exact zero and nothing else; the tracking looks at signs of products
// (crossings) and at levels, where a signed zero counts as zero.
struct FirstOrderInRegisters
{
    explicit FirstOrderInRegisters(const IIRFilter& f)
        : c0(f.coef[0])
        , c2(f.coef[2])
        , c3(f.coef[3])
        , s0(f.state[0])
    {
    }
    double operator()(double x)
    {
        const double y = c2 * x + s0;
        s0 = c3 * x + c0 * y;
        return y;
    }
    void store(IIRFilter& f) const
    {
        f.state[0] = s0;
        f.state[1] = 0.0;
    }

    double c0, c2, c3;
    double s0;
};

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

void Tune::proceesTune(const double* x, float* periods, int n)
{
    if (sampleRate <= 0)
    {
        detected = 0;
        std::fill_n(periods, n, 0.0f);
        return;
    }
    // The filters over a chunk in one pass with their states in locals (the
    // recursions side by side), then the tracking sample by sample.
    constexpr int kChunk = 64;
    double e[kChunk];
    double d[kChunk];
    for (int from = 0; from < n; from += kChunk)
    {
        const int m = std::min(kChunk, n - from);
        FirstOrderInRegisters shelf(*envShelf);
        SmootherInRegisters smooth(*envSmoother);
        SectionInRegisters low1(*lowPass1);
        SectionInRegisters low2(*lowPass2);
        FirstOrderInRegisters high(*highPass);
        double held = peak;
        for (int j = 0; j < m; ++j)
        {
            const double level = std::fabs(shelf(x[from + j]));
            held = held <= level ? level : held * decay;
            e[j] = smooth(held);
            d[j] = high(low2(low1(x[from + j])));
        }
        peak = held;
        shelf.store(*envShelf);
        smooth.store(*envSmoother);
        low1.store(*lowPass1);
        low2.store(*lowPass2);
        high.store(*highPass);
        for (int j = 0; j < m; ++j)
        {
            detected = 0;
            periods[from + j] = track(e[j], 4.0 * d[j]);
        }
    }
}

float Tune::track(double env, double detection)
{
    envelope = env;
    current = detection;
    if (envelope < threshold)
    {
        count = 0;
        searching = 1;
        slope = 0.0;
        refSlope = 0.0;
        period = 0.0f;
    }
    else
    {
        if (current * previous < 0.0)
            onCrossing();
        if (searching == 0)
            ++count;
        if (count > holdLimit)
        {
            slope = 0.0;
            refSlope = 0.0;
            count = 0;
            searching = 1;
        }
    }
    previous = current;
    return period;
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
