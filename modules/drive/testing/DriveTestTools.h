#pragma once

// Expected responses of the drive models, computed from their designs, and
// the measurement that compares a running module against them.

#include "ModuleHarness.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace drivetest
{
using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// A filter stage of a model's table: design code, Hz, Q, dB.
struct Stage
{
    int type;
    double freq;
    double q;
    double gainDb;
};

// The response at f (Hz) of one stage at rate fs: the analog prototype of
// its design code evaluated through the prewarped bilinear map
// s = j tan(pi f / fs) / tan(pi f0 / fs).
inline Complex stageResponse(const Stage& st, double fs, double f)
{
    const double f0 = std::min(st.freq > 0.0 ? st.freq : 20.0, fs * 0.5);
    const double q = st.q > 0.0 ? st.q : 1.0;
    const Complex s(0.0, std::tan(kPi * f / fs) / std::tan(kPi * f0 / fs));
    const double a = std::pow(10.0, st.gainDb / 20.0);
    const Complex one(1.0, 0.0);
    switch (st.type)
    {
    case 0:
        return one / (s + 1.0);
    case 1:
        return s / (s + 1.0);
    case 2:
    case 6:
        return one / (s * s + std::sqrt(2.0) / q * s + 1.0);
    case 3:
    case 7:
        return s * s / (s * s + std::sqrt(2.0) / q * s + 1.0);
    case 10:
        if (st.gainDb > 0.0)
            return (s * s + a / q * s + 1.0) / (s * s + s / q + 1.0);
        return (s * s + s / q + 1.0) / (s * s + (1.0 / a) / q * s + 1.0);
    case 11:
        return (s + a) / (s + 1.0);
    case 12:
        return (a * s + 1.0) / (s + 1.0);
    default:
        return one;
    }
}

inline Complex chainResponse(const std::vector<Stage>& stages, double fs, double f)
{
    Complex h(1.0, 0.0);
    for (const Stage& st : stages)
        h *= stageResponse(st, fs, f);
    return h;
}

// A fifth-order resampler: y (1 - a1 z^-1 - ... - a5 z^-5) = (b0 + ... + b5 z^-5) x.
struct Resampler
{
    double a[5];
    double b[6];

    static Resampler symmetric(double a1, double a2, double a3, double a4, double a5, double b0, double b1, double b2)
    {
        return Resampler{{a1, a2, a3, a4, a5}, {b0, b1, b2, b2, b1, b0}};
    }

    Complex at(double theta) const
    {
        const Complex zi = std::polar(1.0, -theta);
        Complex num(0.0, 0.0), den(1.0, 0.0), p(1.0, 0.0);
        for (int k = 0; k < 6; ++k)
        {
            num += b[k] * p;
            if (k < 5)
                den -= a[k] * p * zi;
            p *= zi;
        }
        return num / den;
    }
};

// The base-rate response of: zero-stuffing by `factor`, the interpolation
// filter, a linear stage inner(theta) at the high rate, the decimation filter
// and keeping the first of every `factor` samples. That chain is
// time-invariant at the base rate with the response
// (1/F) sum_k H(theta_k), theta_k = (omega + 2 pi k) / F.
template <typename Inner> Complex oversampledResponse(const Resampler& r, int factor, double omega, Inner inner)
{
    Complex sum(0.0, 0.0);
    for (int k = 0; k < factor; ++k)
    {
        const double theta = (omega + 2.0 * kPi * k) / factor;
        sum += r.at(theta) * inner(theta) * r.at(theta);
    }
    return sum / static_cast<double>(factor);
}

// Slope at 0 of a clip table whose entry for x = 1/H is tanh(a / H): the
// table is linear between its grid points, so this is the exact small-signal
// gain while the input stays within one grid step of 0.
inline double tableSlope(double a)
{
    const double h = 20000.0;
    return h * std::tanh(a / h);
}

// Runs `samples` of input through a mono module in blocks and returns the output.
inline std::vector<double> run(kpmtest::Module& m, const std::vector<double>& input, int block = 512)
{
    std::vector<double> output(input.size());
    kpmtest::StereoBlock b(block);
    for (size_t done = 0; done < input.size();)
    {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), input.size() - done));
        for (int i = 0; i < n; ++i)
            b.left[static_cast<size_t>(i)] = b.right[static_cast<size_t>(i)] = input[done + static_cast<size_t>(i)];
        m.process(b, n);
        for (int i = 0; i < n; ++i)
            output[done + static_cast<size_t>(i)] = b.outLeft[static_cast<size_t>(i)];
        done += static_cast<size_t>(n);
    }
    return output;
}

// The gain of the module at f: a sine of `amplitude` runs for `settle`
// seconds, then the amplitude of the output's component at f is measured
// over 0.1 s (a whole number of periods for f a multiple of 10 Hz).
inline double measureGain(kpmtest::Module& m, double fs, double f, double amplitude, double settle = 1.0)
{
    const size_t settleSamples = static_cast<size_t>(settle * fs);
    const size_t window = static_cast<size_t>(fs / 10.0);
    std::vector<double> input(settleSamples + window);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = amplitude * std::sin(2.0 * kPi * f * static_cast<double>(i) / fs);
    const std::vector<double> output = run(m, input);
    double re = 0.0, im = 0.0;
    for (size_t i = settleSamples; i < input.size(); ++i)
    {
        const double phase = 2.0 * kPi * f * static_cast<double>(i) / fs;
        re += output[i] * std::sin(phase);
        im += output[i] * std::cos(phase);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(window) / amplitude;
}

inline double dB(double gain) { return 20.0 * std::log10(gain); }
} // namespace drivetest
