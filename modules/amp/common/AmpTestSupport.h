#pragma once

// Test helpers for the amp bundles: driving a module with mono signals and
// the reference arithmetic the expected gains are computed with. The
// reference is written from the filter and resampler definitions directly
// and shares no code with the modules.

#include "ModuleHarness.h"

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace amptest
{
using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// ---- driving a module ----------------------------------------------------

inline std::unique_ptr<kpmtest::Module> open(const std::string& type, float rate, int block = 512)
{
    auto m = kpmtest::Module::load(type);
    if (m && m->object)
        m->setup(block, rate);
    return m;
}

// Runs `in` through the module's first channel in blocks of `block` frames.
inline std::vector<double> run(kpmtest::Module& m, const std::vector<double>& in, int block)
{
    std::vector<double> out(in.size());
    std::vector<double> inBuf(static_cast<size_t>(block)), outBuf(static_cast<size_t>(block));
    for (size_t pos = 0; pos < in.size(); pos += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min(in.size() - pos, static_cast<size_t>(block)));
        std::copy(in.begin() + static_cast<long>(pos), in.begin() + static_cast<long>(pos) + n, inBuf.begin());
        double* ins[2] = {inBuf.data(), inBuf.data()};
        double* outs[2] = {outBuf.data(), outBuf.data()};
        m.process(ins, outs, n);
        std::copy(outBuf.begin(), outBuf.begin() + n, out.begin() + static_cast<long>(pos));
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

// Complex amplitude of the tone at freq in y[start .. start + count).
inline Complex tone(const std::vector<double>& y, int start, int count, double freq, double fs)
{
    Complex sum = 0.0;
    for (int i = start; i < start + count; ++i)
        sum += y[static_cast<size_t>(i)] * std::polar(1.0, -2.0 * kPi * freq * i / fs);
    return sum * (2.0 / count);
}

inline double dB(double gain) { return 20.0 * std::log10(gain); }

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

// The fifth-order resampling low-pass: y = sum b_k x[n-k] + sum a_k y[n-k].
struct Fifth
{
    double a[5];
    double b[6];
};

inline Complex response(const Fifth& f, double omega)
{
    Complex num = 0.0, den = 1.0, zk = 1.0;
    const Complex z1 = std::polar(1.0, -omega);
    for (int k = 0; k < 6; ++k)
    {
        num += f.b[k] * zk;
        if (k > 0)
            den -= f.a[k - 1] * zk;
        zk *= z1;
    }
    return num / den;
}

// The two sets most amps use, by the rate they run at.
inline constexpr Fifth kResampler48000 = {
    {4.8332211387, -9.3614466813, 9.0826314317, -4.4139531656, 0.85954336641},
    {2.9240486315e-06, -3.6467230335e-06, 2.6776616271e-06, 2.6776616271e-06, -3.6467230335e-06, 2.9240486315e-06}};
inline constexpr Fifth kResamplerOther = {
    {4.841845695, -9.3932327092, 9.1265709496, -4.4409465392, 0.86575952956},
    {2.6825145427e-06, -3.682642479e-06, 2.5372545281e-06, 2.5372545281e-06, -3.682642479e-06, 2.6825145427e-06}};

inline int factorAt(double fs) { return static_cast<int>(fs) == 48000 ? 7 : 8; }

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

// Small-signal slope of a table on each side: the first table step's chord,
// curve(+-1/N) * N, which the interpolation is exactly linear on.
struct Slopes
{
    double plus, minus;
    double mean() const { return 0.5 * (plus + minus); }
};

template <typename Curve> Slopes chordSlopes(Curve&& curve)
{
    constexpr double N = 20000.0;
    return {curve(1.0 / N) * N, -curve(-1.0 / N) * N};
}

// ---- time-domain reference for the models with unequal slopes ------------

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
    Fifth f;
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

// A piecewise-linear shaper with the small-signal slopes of a table.
inline double kinked(const Slopes& s, double x) { return x >= 0.0 ? s.plus * x : s.minus * x; }

// Gain of a reference signal path at freq: settle, then read the tone.
template <typename Path> double referenceGain(Path&& path, double freq, double fs, int settle, int measure)
{
    const std::vector<double> in = sine(1.0, freq, fs, settle + measure);
    std::vector<double> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = path(in[i]);
    return std::abs(tone(out, settle, measure, freq, fs));
}
} // namespace amptest

namespace amptest
{
// Gain of a bundle at freq for a tiny sine (so every waveshaper works on its
// small-signal slope), knobs[i] going to parameter i + 1: half a second to
// settle, then a tenth of a second read.
inline double measuredGain(const std::string& type, const std::vector<float>& knobs, double fs, double freq,
                           double amplitude)
{
    auto m = open(type, static_cast<float>(fs), 512);
    if (!m || !m->object)
        return -1.0;
    for (size_t i = 0; i < knobs.size(); ++i)
        m->object->setParameter(static_cast<VstInt32>(i + 1), knobs[i]);
    const int settle = static_cast<int>(fs / 2);
    const int measure = static_cast<int>(fs / 10);
    const std::vector<double> out = run(*m, sine(amplitude, freq, fs, settle + measure), 512);
    return std::abs(tone(out, settle, measure, freq, fs)) / amplitude;
}

// One small-signal case of a model: knob values from parameter 1 on.
struct GainCase
{
    const char* what;
    std::vector<float> knobs;
    double fs;
};

inline constexpr double kTestFrequencies[] = {100.0, 1000.0, 5000.0};
// What the comparison allows, in dB.
inline constexpr double kGainToleranceDb = 0.02;
} // namespace amptest
