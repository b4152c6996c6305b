#pragma once

// The reference arithmetic the module tests compute expected responses
// with, one library for every family: the filter designs, the fifth-order
// resamplers, a linear system seen through oversampling, small-signal gain
// measurement, and mono runs through a bundle. It is written from the filter
// and resampler definitions directly and shares no code with the modules.

#include "ModuleHarness.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

namespace kpmtest::ref
{
using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// ---- driving a module ----------------------------------------------------

// Runs `in` through the module's first channel (the same samples on a second
// one) in blocks of `block` frames and returns the first output channel.
inline std::vector<double> run(kpmtest::Module& m, const std::vector<double>& in, int block = 512)
{
    std::vector<double> out(in.size());
    kpmtest::StereoBlock b(block);
    for (size_t pos = 0; pos < in.size(); pos += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min(in.size() - pos, static_cast<size_t>(block)));
        std::copy(in.begin() + static_cast<long>(pos), in.begin() + static_cast<long>(pos) + n, b.left.begin());
        std::copy(b.left.begin(), b.left.begin() + n, b.right.begin());
        m.process(b, n);
        std::copy(b.outLeft.begin(), b.outLeft.begin() + n, out.begin() + static_cast<long>(pos));
    }
    return out;
}

inline std::vector<double> sine(double amplitude, double freq, double fs, int frames)
{
    std::vector<double> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] = amplitude * std::sin(2.0 * kPi * freq * i / fs);
    return s;
}

// n samples of white noise, uniform in [-amplitude, amplitude]; the same
// for the same seed.
inline std::vector<double> noise(size_t n, double amplitude, unsigned seed = 1)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-amplitude, amplitude);
    std::vector<double> v(n);
    for (double& x : v)
        x = dist(gen);
    return v;
}

// Complex amplitude of the tone at freq in y[start .. start + count).
inline Complex tone(const std::vector<double>& y, int start, int count, double freq, double fs)
{
    Complex sum = 0.0;
    for (int i = start; i < start + count; ++i)
        sum += y[static_cast<size_t>(i)] * std::polar(1.0, -2.0 * kPi * freq * i / fs);
    return sum * (2.0 / count);
}

inline double dB(double gain) { return 20.0 * std::log10(gain); }

// The gain of the module at f: a sine of `amplitude` runs for `settle`
// seconds, then the amplitude of the output's component at f is measured
// over 0.1 s (a whole number of periods for f a multiple of 10 Hz).
inline double measureGain(kpmtest::Module& m, double fs, double f, double amplitude, double settle = 1.0)
{
    const int settleSamples = static_cast<int>(settle * fs);
    const int window = static_cast<int>(fs / 10.0);
    const std::vector<double> out = run(m, sine(amplitude, f, fs, settleSamples + window));
    return std::abs(tone(out, settleSamples, window, f, fs)) / amplitude;
}

// ---- filter definitions ----------------------------------------------------

// H(z) = (b0 + b1/z + b2/z^2) / (1 + a1/z + a2/z^2).
struct Section
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The design codes the amps use: 0/1 first-order low/high-pass, 2/3
// Butterworth, 6/7 with resonance q, 10 peaking, 11/12 first-order shelves.
inline Section design(int type, double freq, double q, double gain, double fs)
{
    if (q <= 0.0)
        q = 1.0;
    if (freq <= 0.0)
        freq = 20.0;
    freq = std::min(freq, fs * 0.5);
    const double o = std::tan(kPi * freq / fs);
    const double o2 = o * o;
    const double r2 = std::sqrt(2.0);
    Section s;
    switch (type)
    {
    case 0:
        s.b0 = s.b1 = o / (1.0 + o);
        s.a1 = (o - 1.0) / (o + 1.0);
        break;
    case 1:
        s.b0 = 1.0 / (1.0 + o);
        s.b1 = -1.0 / (1.0 + o);
        s.a1 = (o - 1.0) / (o + 1.0);
        break;
    case 2:
    case 3:
    case 6:
    case 7:
    {
        const double d = (type == 6 || type == 7) ? r2 * o / q : r2 * o;
        const double D = 1.0 + d + o2;
        const bool low = type == 2 || type == 6;
        s.b0 = s.b2 = low ? o2 / D : 1.0 / D;
        s.b1 = low ? 2.0 * o2 / D : -2.0 / D;
        s.a1 = 2.0 * (o2 - 1.0) / D;
        s.a2 = (1.0 - d + o2) / D;
        break;
    }
    case 10:
    {
        const double G = std::pow(10.0, std::fabs(gain) / 20.0);
        const double boost = gain > 0.0 ? G : 1.0;
        const double cut = gain > 0.0 ? 1.0 : G;
        const double D = 1.0 + o2 + cut * o / q;
        s.b0 = (1.0 + o2 + boost * o / q) / D;
        s.b1 = s.a1 = 2.0 * (o2 - 1.0) / D;
        s.b2 = (1.0 + o2 - boost * o / q) / D;
        s.a2 = (1.0 + o2 - cut * o / q) / D;
        break;
    }
    case 11:
    case 12:
    {
        const double G = std::pow(10.0, gain / 20.0);
        s.b0 = type == 11 ? (1.0 + G * o) / (1.0 + o) : (o + G) / (1.0 + o);
        s.b1 = type == 11 ? (G * o - 1.0) / (1.0 + o) : (o - G) / (1.0 + o);
        s.a1 = (o - 1.0) / (o + 1.0);
        break;
    }
    default:
        break;
    }
    return s;
}

// Response at omega radians per sample.
inline Complex response(const Section& s, double omega)
{
    const Complex z1 = std::polar(1.0, -omega);
    return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
}

// A stage as the model tables list it.
struct Stage
{
    int type;
    double freq, q, gain;
};

inline Complex chain(const std::vector<Stage>& stages, double fs, double omega)
{
    Complex h = 1.0;
    for (const Stage& st : stages)
        h *= response(design(st.type, st.freq, st.q, st.gain, fs), omega);
    return h;
}

// The same at f Hz.
inline Complex stageResponse(const Stage& st, double fs, double f)
{
    return response(design(st.type, st.freq, st.q, st.gain, fs), 2.0 * kPi * f / fs);
}
inline Complex chainResponse(const std::vector<Stage>& stages, double fs, double f)
{
    return chain(stages, fs, 2.0 * kPi * f / fs);
}

// ---- resampling ----------------------------------------------------------

// A fifth-order resampling low-pass: y = sum b_k x[n-k] + sum a_k y[n-k].
struct Resampler
{
    double a[5];
    double b[6];

    // The symmetric sets the models use: b0 = b5, b1 = b4, b2 = b3.
    static Resampler symmetric(double a1, double a2, double a3, double a4, double a5, double b0, double b1, double b2)
    {
        return Resampler{{a1, a2, a3, a4, a5}, {b0, b1, b2, b2, b1, b0}};
    }

    // Response at theta radians per sample.
    Complex at(double theta) const
    {
        Complex num = 0.0, den = 1.0, zk = 1.0;
        const Complex z1 = std::polar(1.0, -theta);
        for (int k = 0; k < 6; ++k)
        {
            num += b[k] * zk;
            if (k > 0)
                den -= a[k - 1] * zk;
            zk *= z1;
        }
        return num / den;
    }
};
using Fifth = Resampler;
inline Complex response(const Resampler& f, double omega) { return f.at(omega); }

// A tone at omega0 through zero stuffing by R, a linear system T at the
// oversampled rate and decimation by R comes back scaled by
// (1/R) sum_k T((omega0 + 2 pi k) / R): the baseband term and the images
// that the filters leave.
template <typename Oversampled> Complex throughOversampling(int R, double omega0, Oversampled&& T)
{
    Complex sum = 0.0;
    for (int k = 0; k < R; ++k)
        sum += T((omega0 + 2.0 * kPi * k) / R);
    return sum / static_cast<double>(R);
}

// The same with the interpolation and decimation filter r around a linear
// stage inner(theta) at the high rate.
template <typename Inner> Complex oversampledResponse(const Resampler& r, int factor, double omega, Inner inner)
{
    return throughOversampling(factor, omega, [&](double theta) { return r.at(theta) * inner(theta) * r.at(theta); });
}

// ---- time-domain references ------------------------------------------------

struct RunningSection
{
    Section c;
    double s1 = 0.0, s2 = 0.0;
    double run(double x)
    {
        const double y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }
};

struct RunningChain
{
    std::vector<RunningSection> sections;
    RunningChain(const std::vector<Stage>& stages, double fs)
    {
        for (const Stage& st : stages)
            sections.push_back({design(st.type, st.freq, st.q, st.gain, fs)});
    }
    double run(double x)
    {
        for (RunningSection& s : sections)
            x = s.run(x);
        return x;
    }
};

struct RunningFifth
{
    Resampler f;
    double x[6] = {}, y[6] = {};
    double run(double in)
    {
        for (int k = 5; k > 0; --k)
        {
            x[k] = x[k - 1];
            y[k] = y[k - 1];
        }
        x[0] = in;
        double out = 0.0;
        for (int k = 0; k < 6; ++k)
            out += f.b[k] * x[k];
        for (int k = 1; k < 6; ++k)
            out += f.a[k - 1] * y[k];
        y[0] = out;
        return out;
    }
};

} // namespace kpmtest::ref
