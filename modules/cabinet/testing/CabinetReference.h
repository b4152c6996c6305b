#pragma once

// Expected responses of the cabinets and microphones, worked out in the
// frequency domain from their voicing tables: each stage's analog prototype
// through the prewarped bilinear map, the reflection taps as pure delays,
// the room's one-pole crossovers as their transfer functions. The impulse
// responses are the inverse transforms of those responses, so they share no
// code with the time-domain engines they are compared against.

#include "ModuleHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace cabtest
{
using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// One table of stages: design code, Hz, Q, dB.
struct Table
{
    const int* num;
    const double* freq;
    const double* q;
    const double* gain;
    int count;
};

template <std::size_t N>
Table table(const int (&num)[N], const double (&freq)[N], const double (&q)[N], const double (&gain)[N])
{
    return Table{num, freq, q, gain, static_cast<int>(N)};
}

// A delay of d samples at f: e^{-j w d}, w = 2 pi f / fs.
inline Complex delayAt(double fs, double f, int d = 1) { return std::polar(1.0, -2.0 * kPi * f * d / fs); }

// The response at f of one stage designed at fs.
inline Complex stageResponse(int type, double freq, double q, double gainDb, double fs, double f)
{
    const Complex z1 = delayAt(fs, f);
    if (type >= 13)
    {
        // One-pole smoother: the smaller p with power gain g at freq.
        const double g = 0.5011872337;
        const double c = std::cos(2.0 * kPi * freq / fs);
        const double half = 1.0 - g * c;
        const double p = (half - std::sqrt(half * half - (1.0 - g) * (1.0 - g))) / (1.0 - g);
        return (1.0 - p) / (1.0 - p * z1);
    }
    const double f0 = std::min(freq > 0.0 ? freq : 20.0, 0.5 * fs);
    const double qq = q > 0.0 ? q : 1.0;
    const Complex s = Complex(0.0, std::tan(kPi * f / fs)) / std::tan(kPi * f0 / fs);
    const Complex one(1.0, 0.0);
    const double rootTwo = std::sqrt(2.0);
    switch (type)
    {
    case 0:
        return one / (s + 1.0);
    case 1:
        return s / (s + 1.0);
    case 2:
        return one / (s * s + rootTwo * s + 1.0);
    case 6:
        return one / (s * s + rootTwo / qq * s + 1.0);
    case 7:
        return s * s / (s * s + rootTwo / qq * s + 1.0);
    case 10:
    {
        if (gainDb > 0.0)
        {
            const double a = std::pow(10.0, gainDb / 20.0);
            return (s * s + a / qq * s + 1.0) / (s * s + s / qq + 1.0);
        }
        const double a = std::pow(10.0, -gainDb / 20.0);
        return (s * s + s / qq + 1.0) / (s * s + a / qq * s + 1.0);
    }
    case 12:
        return (std::pow(10.0, gainDb / 20.0) * s + 1.0) / (s + 1.0);
    default:
        ADD_FAILURE() << "no reference for design code " << type;
        return one;
    }
}

inline Complex cascadeResponse(const Table& t, double fs, double f)
{
    Complex h(1.0, 0.0);
    for (int i = 0; i < t.count; ++i)
        h *= stageResponse(t.num[i], t.freq[i], t.q[i], t.gain[i], fs, f);
    return h;
}

// A cabinet voicing as its tables give it.
struct Cabinet
{
    Table cabinet;
    Table revise; // count 0 when the voicing has none
    const double* tapTime;
    const double* tapGain;
    int tapCount;
    double reflectionMix;
    double outputGain;
};

// cascade x (1 + mix x lowpass(1600 Hz) x taps) x gain x revise.
inline Complex cabinetResponse(const Cabinet& c, double fs, double f)
{
    Complex taps(0.0, 0.0);
    for (int k = 0; k < c.tapCount; ++k)
        taps += c.tapGain[k] * delayAt(fs, f, static_cast<int>(fs * c.tapTime[k]));
    const Complex reflection = stageResponse(0, 1600.0, 1.0, 0.0, fs, f) * taps;
    return cascadeResponse(c.cabinet, fs, f) * (1.0 + c.reflectionMix * reflection) * c.outputGain *
           cascadeResponse(c.revise, fs, f);
}

// The weights of the microphone's room at one knob position.
struct RoomWeights
{
    double wet, dry, level;
    double band[3];
    double dist[4];
};

// The weights the room model's formulas give for RoomSize r, Sideways s and
// the level curve's value at r.
inline RoomWeights roomWeights(double r, double s, double level)
{
    RoomWeights w{};
    w.wet = 1.15 * r + 0.05;
    w.dry = 1.0 - 0.2 * r;
    w.level = level;
    const double u = 0.985 * r + 0.015;
    const double off = std::fabs(2.0 * s - 1.0) * (1.0 - u);
    w.band[0] = (0.4032 * off - 0.4165) * off + 1.0;
    w.band[1] = (0.5099 * off - 0.7195) * off + 1.0;
    w.band[2] = (0.3455 * off - 0.8418) * off + 1.0;
    w.dist[0] = 0.4 + 9.0 * std::pow(u - 0.81, 10.0) * 0.6;
    w.dist[1] = (((9.9808 * u - 22.257) * u + 17.57) * u - 5.51) * u + 1.0788;
    w.dist[2] = (((9.2487 * u - 20.015) * u + 14.612) * u - 4.6615) * u + 1.0667;
    w.dist[3] = 0.1457 * u + 0.9614;
    return w;
}

// The room of the microphone base at f for the given weights: eighteen
// orders of delayed reflections through the air filter, mixed with the
// direct sound, three complementary bands weighted, four more weighted,
// times the level.
inline Complex roomResponse(const RoomWeights& w, double fs, double f)
{
    const Complex z1 = delayAt(fs, f);
    const auto samples = [fs](double seconds) { return static_cast<int>(seconds * fs); };
    const int len20 = samples(0.02), len8 = samples(0.0080272108857), len10 = samples(0.01), len3 = samples(0.003);
    double orderGain[18];
    for (int j = 0; j < 18; ++j)
        orderGain[j] = ((j % 4) < 2 ? 1.0 : -1.0) / (j + 1);
    const int base[4] = {len20 + len3, len20 + len3, len20, len20 + len8};
    Complex a01(0.0, 0.0), a23(0.0, 0.0);
    for (int j = 0; j < 18; ++j)
    {
        int d[4];
        for (int e = 0; e < 4; ++e)
        {
            d[e] = base[e];
            for (int k = 1; k <= j; ++k)
                d[e] += static_cast<int>(base[e] * orderGain[k]);
        }
        a01 += orderGain[j] * delayAt(fs, f, j % 2 == 0 ? d[0] : d[1] + len10);
        a23 += orderGain[j] * (delayAt(fs, f, d[2]) + delayAt(fs, f, d[3]));
    }
    const Complex reflections = (0.36 * a01 + 0.14 * a23) * stageResponse(13, 14000.0, 0.0, 0.0, fs, f);
    const bool at48000 = static_cast<int>(fs) == 48000;
    const double xo48000[5] = {0.9816, 0.5925, 0.9549, 0.8325, 0.6594};
    const double xoOther[5] = {0.98, 0.563, 0.951, 0.819, 0.634};
    const double* xo = at48000 ? xo48000 : xoOther;
    // A split of a half-scaled input: the low band at full scale, the rest
    // at half scale for the next split.
    const auto low = [z1](double a) { return (1.0 - a) * (1.0 + z1) / (1.0 - a * z1); };
    const auto upperHalf = [z1](double a) { return (1.0 + a) * (1.0 - z1) / (2.0 * (1.0 - a * z1)); };

    const Complex v = 0.5 * (w.wet * reflections + w.dry);
    const Complex u1 = upperHalf(xo[0]) * v;
    const Complex z =
        0.5 * (w.band[0] * low(xo[0]) * v + w.band[1] * low(xo[1]) * u1 + w.band[2] * 2.0 * upperHalf(xo[1]) * u1);
    const Complex v1 = upperHalf(xo[2]) * z;
    const Complex v2 = upperHalf(xo[3]) * v1;
    return (w.dist[0] * low(xo[2]) * z + w.dist[1] * low(xo[3]) * v1 + w.dist[2] * low(xo[4]) * v2 +
            w.dist[3] * 2.0 * upperHalf(xo[4]) * v2) *
           w.level;
}

// In-place radix-2 transform of a power-of-two length (sign -1 forward).
inline void fft(std::vector<Complex>& a, int sign)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const Complex step = std::polar(1.0, sign * 2.0 * kPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len)
        {
            Complex w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const Complex x = a[i + k];
                const Complex y = a[i + k + len / 2] * w;
                a[i + k] = x + y;
                a[i + k + len / 2] = x - y;
                w *= step;
            }
        }
    }
}

// The first `count` samples of the impulse response whose spectrum is h(f),
// from n = 65536 bins: every response here has died away long before the
// transform length wraps around.
inline std::vector<double> impulseResponse(const std::function<Complex(double)>& h, double fs, int count)
{
    const size_t n = 65536;
    std::vector<Complex> bins(n);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        bins[k] = h(fs * static_cast<double>(k) / static_cast<double>(n));
        if (k > 0 && k < n / 2)
            bins[n - k] = std::conj(bins[k]);
    }
    bins[n / 2] = bins[n / 2].real();
    fft(bins, +1);
    std::vector<double> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] = bins[static_cast<size_t>(i)].real() / static_cast<double>(n);
    return out;
}

// Runs `input` through a mono module in blocks and returns the output.
inline std::vector<double> run(kpmtest::Module& m, const std::vector<double>& input, int block = 256)
{
    std::vector<double> output(input.size());
    kpmtest::StereoBlock b(block);
    for (size_t done = 0; done < input.size();)
    {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), input.size() - done));
        std::copy_n(input.begin() + static_cast<long>(done), n, b.left.begin());
        m.process(b, n);
        std::copy_n(b.outLeft.begin(), n, output.begin() + static_cast<long>(done));
        done += static_cast<size_t>(n);
    }
    return output;
}

// Runs `input` through a mono module: a first block of `first` frames, then
// blocks of `block`; in place (the input buffer is the output) when asked.
inline std::vector<double> runBlocks(kpmtest::Module& m, const std::vector<double>& input, int first, int block,
                                     bool inPlace)
{
    std::vector<double> data = input;
    std::vector<double> output(input.size());
    for (size_t done = 0; done < input.size();)
    {
        const size_t want = static_cast<size_t>(done == 0 ? first : block);
        const int n = static_cast<int>(std::min(want, input.size() - done));
        double* in[1] = {data.data() + done};
        double* out[1] = {(inPlace ? data.data() : output.data()) + done};
        m.process(in, out, n);
        done += static_cast<size_t>(n);
    }
    return inPlace ? data : output;
}

// The first frame where two outputs differ, or -1.
inline long firstDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return static_cast<long>(i);
    return -1;
}

// Deterministic noise in -0.5 .. 0.5.
inline std::vector<double> noise(int frames, unsigned seed)
{
    std::vector<double> x(static_cast<size_t>(frames));
    unsigned state = seed;
    for (double& v : x)
    {
        state = state * 1664525u + 1013904223u;
        v = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) - 0.5;
    }
    return x;
}

inline std::vector<double> impulse(int frames)
{
    std::vector<double> x(static_cast<size_t>(frames), 0.0);
    x[0] = 1.0;
    return x;
}

// Largest difference between two responses, relative to the expected peak.
inline double relativeError(const std::vector<double>& got, const std::vector<double>& expected)
{
    double peak = 0.0, error = 0.0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        peak = std::max(peak, std::fabs(expected[i]));
        error = std::max(error, std::fabs(got[i] - expected[i]));
    }
    return error / peak;
}

// The module's gain at f (a whole number of Hz): a sine settles for a
// second, then its component at f is measured over one second.
inline double measureGain(kpmtest::Module& m, double fs, double f)
{
    const size_t settle = static_cast<size_t>(fs);
    const size_t window = static_cast<size_t>(fs);
    std::vector<double> input(settle + window);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.1 * std::sin(2.0 * kPi * f * static_cast<double>(i) / fs);
    const std::vector<double> output = run(m, input);
    Complex sum(0.0, 0.0);
    for (size_t i = settle; i < input.size(); ++i)
        sum += output[i] * std::polar(1.0, -2.0 * kPi * f * static_cast<double>(i) / fs);
    return 2.0 * std::abs(sum) / static_cast<double>(window) / 0.1;
}
} // namespace cabtest
