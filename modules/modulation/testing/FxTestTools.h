#pragma once

// Drives a modulation or pitch bundle through the harness with whole signals
// and measures what comes out.

#include "ModuleHarness.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace fxtest
{
constexpr double kRate = 44100.0;

inline std::unique_ptr<kpmtest::Module> make(const char* type, int block = 512, float rate = 44100.0f)
{
    return kpmtest::Module::open(type, block, rate);
}

using Signal = std::vector<double>;

// Runs a mono signal through the module in blocks of `block`; answers every
// output the module declares.
inline std::vector<Signal> run(kpmtest::Module& m, const Signal& in, int block)
{
    const int outputs = std::max(1, static_cast<int>(m.effect->numOutputs));
    std::vector<Signal> out(static_cast<size_t>(outputs), Signal(in.size(), 0.0));
    Signal copy(in);
    for (size_t done = 0; done < in.size();)
    {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), in.size() - done));
        double* ins[2] = {copy.data() + done, copy.data() + done};
        double* outs[2] = {out[0].data() + done, out[static_cast<size_t>(outputs - 1)].data() + done};
        m.process(ins, outs, n);
        done += static_cast<size_t>(n);
    }
    return out;
}

inline Signal sine(size_t n, double f, double amplitude = 0.5, double fs = kRate)
{
    Signal v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = amplitude * std::sin(2.0 * M_PI * f * static_cast<double>(i) / fs);
    return v;
}

inline Signal constant(size_t n, double value) { return Signal(n, value); }

// Mean of v over [from, to).
inline double mean(const Signal& v, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
        s += v[i];
    return s / static_cast<double>(to - from);
}

inline double rms(const Signal& v, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
        s += v[i] * v[i];
    return std::sqrt(s / static_cast<double>(to - from));
}

// Frequency of the strongest component near `guess` (within a factor of
// two) over [from, to): the peak of a fine DFT scan, refined by parabola.
inline double dominantFrequency(const Signal& v, size_t from, size_t to, double guess, double fs = kRate)
{
    const double m = mean(v, from, to);
    auto power = [&](double f)
    {
        double re = 0.0, im = 0.0;
        for (size_t i = from; i < to; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i - from) / (to - from));
            const double ph = 2.0 * M_PI * f * static_cast<double>(i) / fs;
            re += (v[i] - m) * w * std::cos(ph);
            im += (v[i] - m) * w * std::sin(ph);
        }
        return re * re + im * im;
    };
    const double lo = guess * 0.5, hi = guess * 2.0;
    const int steps = 600;
    double bestF = lo, best = -1.0;
    for (int k = 0; k <= steps; ++k)
    {
        const double f = lo * std::pow(hi / lo, static_cast<double>(k) / steps);
        const double p = power(f);
        if (p > best)
        {
            best = p;
            bestF = f;
        }
    }
    // Golden-section refinement around the scan's best bin.
    double a = bestF * std::pow(hi / lo, -1.0 / steps), b = bestF * std::pow(hi / lo, 1.0 / steps);
    for (int it = 0; it < 40; ++it)
    {
        const double c = b - (b - a) * 0.618034, d = a + (b - a) * 0.618034;
        if (power(c) > power(d))
            b = d;
        else
            a = c;
    }
    return 0.5 * (a + b);
}

// Upward crossings of the mean per second over [from, to).
inline double crossingRate(const Signal& v, size_t from, size_t to, double fs = kRate)
{
    const double m = mean(v, from, to);
    int count = 0;
    size_t first = 0, last = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (v[i - 1] - m < 0.0 && v[i] - m >= 0.0)
        {
            if (count == 0)
                first = i;
            last = i;
            ++count;
        }
    return count > 1 ? (count - 1) * fs / static_cast<double>(last - first) : 0.0;
}
// The frequency most cycles over [from, to) have: one over the median
// spacing of upward crossings of the mean (placed between samples). A
// splice or crossfade disturbs a few cycles, not the median.
inline double medianCycleFrequency(const Signal& v, size_t from, size_t to, double fs = kRate)
{
    const double m = mean(v, from, to);
    std::vector<double> crossings;
    for (size_t i = from + 1; i < to; ++i)
    {
        const double a = v[i - 1] - m, b = v[i] - m;
        if (a < 0.0 && b >= 0.0)
            crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
    }
    if (crossings.size() < 3)
        return 0.0;
    std::vector<double> spacing;
    for (size_t k = 1; k < crossings.size(); ++k)
        spacing.push_back(crossings[k] - crossings[k - 1]);
    std::nth_element(spacing.begin(), spacing.begin() + static_cast<long>(spacing.size() / 2), spacing.end());
    return fs / spacing[spacing.size() / 2];
}
} // namespace fxtest
