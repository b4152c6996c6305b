#pragma once

// Drives a delay bundle through the harness with whole signals.

#include "ModuleHarness.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace delaytest
{
constexpr double kRate = 44100.0;

inline std::unique_ptr<kpmtest::Module> make(const char* type, int block = 512, float rate = 44100.0f)
{
    return kpmtest::Module::open(type, block, rate);
}

struct Stereo
{
    std::vector<double> left, right;
};

// Runs a mono signal (on both inputs) through the module in blocks.
inline Stereo run(kpmtest::Module& m, const std::vector<double>& in, int block)
{
    Stereo out{std::vector<double>(in.size()), std::vector<double>(in.size())};
    std::vector<double> l(in), r(in);
    for (size_t done = 0; done < in.size();)
    {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), in.size() - done));
        double* ins[2] = {l.data() + done, r.data() + done};
        double* outs[2] = {out.left.data() + done, out.right.data() + done};
        m.process(ins, outs, n);
        done += static_cast<size_t>(n);
    }
    return out;
}

inline std::vector<double> impulse(size_t length, size_t at, double value = 1.0)
{
    std::vector<double> v(length, 0.0);
    v[at] = value;
    return v;
}

// The sample of largest magnitude in [from, to).
inline size_t peakIndex(const std::vector<double>& v, size_t from, size_t to)
{
    size_t best = from;
    for (size_t i = from; i < to && i < v.size(); ++i)
        if (std::abs(v[i]) > std::abs(v[best]))
            best = i;
    return best;
}

inline double peak(const std::vector<double>& v, size_t from, size_t to) { return std::abs(v[peakIndex(v, from, to)]); }
} // namespace delaytest
