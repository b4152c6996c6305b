#pragma once

// Loading and driving the pedal bundles in tests, on top of the shared
// reference library.

#include "ResponseReference.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace pedaltest
{
using kpmtest::ref::kPi;
using kpmtest::ref::noise;
using kpmtest::ref::run;
using kpmtest::ref::sine;

inline std::unique_ptr<kpmtest::Module> make(const std::string& type, int block = 512, float rate = 44100.0f)
{
    return kpmtest::Module::open(type, block, rate);
}

inline std::vector<double> constant(size_t n, double value) { return std::vector<double>(n, value); }

// Both channels of a stereo run.
struct Stereo
{
    std::vector<double> left, right;
};

// Runs two input channels through a stereo module in blocks.
inline Stereo runStereo(kpmtest::Module& m, const std::vector<double>& left, const std::vector<double>& right,
                        int block = 512)
{
    Stereo out{std::vector<double>(left.size()), std::vector<double>(left.size())};
    kpmtest::StereoBlock b(block);
    for (size_t done = 0; done < left.size();)
    {
        const size_t n = std::min<size_t>(static_cast<size_t>(block), left.size() - done);
        for (size_t i = 0; i < n; ++i)
        {
            b.left[i] = left[done + i];
            b.right[i] = right[done + i];
        }
        m.process(b, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
        {
            out.left[done + i] = b.outLeft[i];
            out.right[done + i] = b.outRight[i];
        }
        done += n;
    }
    return out;
}

// Amplitude of the component at f of samples [from, from + count) of a signal.
inline double amplitudeAt(const std::vector<double>& y, double f, double fs, size_t from, size_t count)
{
    double re = 0.0, im = 0.0;
    for (size_t i = from; i < from + count; ++i)
    {
        const double phase = 2.0 * kPi * f * static_cast<double>(i) / fs;
        re += y[i] * std::sin(phase);
        im += y[i] * std::cos(phase);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(count);
}

inline double peakOf(const std::vector<double>& y, size_t from, size_t to)
{
    double peak = 0.0;
    for (size_t i = from; i < to && i < y.size(); ++i)
        peak = std::max(peak, std::fabs(y[i]));
    return peak;
}
} // namespace pedaltest

namespace pedaltest
{
// The one-pole smoother of design codes 13 and above,
// y = p y1 + (1 - p) x, with p the smaller root that puts its power gain at
// f at 0.5011872337.
inline kpmtest::ref::Section smoother(double f, double fs)
{
    const double g = 0.5011872337;
    const double b = (1.0 - g * std::cos(2.0 * kPi * f / fs)) / (1.0 - g);
    const double p = b - std::sqrt(b * b - 1.0);
    kpmtest::ref::Section s;
    s.b0 = 1.0 - p;
    s.a1 = -p;
    return s;
}
} // namespace pedaltest
