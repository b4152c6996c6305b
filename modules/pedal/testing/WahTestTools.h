#pragma once

// The response a wah should have at a pedal position, from its design, and
// the measurement of a running module's response.

#include "PedalTestTools.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <vector>

namespace pedaltest
{
using Complex = std::complex<double>;

// The band-pass output of the state-variable filter
// bp += F (G y - R bp - lp); lp += F bp, for an input y.
inline Complex svfBandPass(double F, double R, double G, double omega)
{
    const Complex zi = std::polar(1.0, -omega);
    const Complex d = 1.0 - zi;
    return F * G * d / (d * (1.0 - (1.0 - F * R) * zi) + F * F * zi);
}

// Frequency of the band-pass's peak for a coefficient F (the filter's
// F = 2 sin(pi f / fs)).
inline double centreOf(double F, double fs) { return fs * std::asin(F / 2.0) / kPi; }

// The impulse response of a module after its controls settled: two seconds
// of silence, then one impulse.
inline std::vector<double> impulseResponse(kpmtest::Module& m, size_t length = 16384)
{
    run(m, constant(88200, 0.0));
    std::vector<double> input(length, 0.0);
    input[0] = 1.0;
    return run(m, input);
}

// The filter's small-signal response on top of a steady level d0: two
// instances of `make` settle on d0 for `settleSeconds`, one then gets a tiny
// impulse, and the difference of their outputs (over the impulse) is the
// band-pass's impulse response at the coefficient the envelope of d0 holds.
inline std::vector<double> responseOnTopOf(const std::function<std::unique_ptr<kpmtest::Module>()>& make, double d0,
                                           double rate, double settleSeconds, size_t length)
{
    constexpr double kImpulse = 1e-6;
    const size_t settle = static_cast<size_t>(settleSeconds * rate);
    auto a = make();
    auto b = make();
    run(*a, constant(settle, d0));
    run(*b, constant(settle, d0));
    std::vector<double> input = constant(length, d0);
    const std::vector<double> plain = run(*b, input);
    input[0] += kImpulse;
    std::vector<double> h = run(*a, input);
    for (size_t i = 0; i < h.size(); ++i)
        h[i] = (h[i] - plain[i]) / kImpulse;
    return h;
}

// The response at f (Hz) of an impulse response h at rate fs.
inline Complex responseAt(const std::vector<double>& h, double f, double fs)
{
    Complex sum(0.0, 0.0);
    const Complex step = std::polar(1.0, -2.0 * kPi * f / fs);
    Complex z(1.0, 0.0);
    for (double v : h)
    {
        sum += v * z;
        z *= step;
    }
    return sum;
}

// Peak and -3 dB bandwidth of a unimodal magnitude response between lo and hi.
struct Peak
{
    double frequency;
    double gain;
    double q; // peak frequency over the -3 dB bandwidth
};

inline Peak findPeak(const std::function<double(double)>& magnitude, double lo, double hi)
{
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = lo, b = hi;
    for (int i = 0; i < 60; ++i)
    {
        const double c = b - g * (b - a);
        const double d = a + g * (b - a);
        if (magnitude(c) > magnitude(d))
            b = d;
        else
            a = c;
    }
    const double fp = (a + b) / 2.0;
    const double peak = magnitude(fp);
    auto edge = [&](double inside, double outside)
    {
        for (int i = 0; i < 50; ++i)
        {
            const double mid = (inside + outside) / 2.0;
            if (magnitude(mid) > peak / std::sqrt(2.0))
                inside = mid;
            else
                outside = mid;
        }
        return (inside + outside) / 2.0;
    };
    const double upper = edge(fp, hi * 4.0);
    const double lower = edge(fp, lo / 8.0);
    return Peak{fp, peak, fp / (upper - lower)};
}
} // namespace pedaltest

namespace pedaltest
{
// A wah's design response at pedal p and level l (DryMix 0), in Hz.
using WahDesign = std::function<Complex(double p, double l, double f)>;

struct WahCase
{
    float pedal;
    double hz; // the nominal centre
    double q;  // Q(p)
};

// The running module against its design at one pedal position: the peak,
// its gain and Q, and the response at frequencies across the band, to
// 1e-4. The nominal centre and Q(p) describe the ideal filter; the digital
// one at the toe and the pre-filter's tilt move the peak by a few percent,
// so they hold within 4% (frequency) and 3% (Q).
inline void checkPedalPosition(const char* type, const WahDesign& design, const WahCase& c)
{
    constexpr double fs = 44100.0;
    auto m = make(type);
    ASSERT_TRUE(m && m->object);
    m->object->setParameter(3, c.pedal);
    const float level = m->object->getParameter(2);
    const std::vector<double> h = impulseResponse(*m);
    const Peak measured = findPeak([&](double f) { return std::abs(responseAt(h, f, fs)); }, 100.0, 8000.0);
    const Peak designed = findPeak([&](double f) { return std::abs(design(c.pedal, level, f)); }, 100.0, 8000.0);
    EXPECT_NEAR(measured.frequency / designed.frequency, 1.0, 1e-4) << c.pedal;
    EXPECT_NEAR(measured.gain / designed.gain, 1.0, 1e-4) << c.pedal;
    EXPECT_NEAR(measured.q / designed.q, 1.0, 1e-3) << c.pedal;
    EXPECT_NEAR(measured.frequency / c.hz, 1.0, 0.04) << c.pedal;
    EXPECT_NEAR(measured.q / c.q, 1.0, 0.03) << c.pedal;
    for (double f : {100.0, 300.0, 1000.0, 3000.0, 10000.0})
        EXPECT_NEAR(std::abs(responseAt(h, f, fs)) / std::abs(design(c.pedal, level, f)), 1.0, 1e-4)
            << c.pedal << " at " << f;
}

// Level scales the whole wet output by its curve; DryMix adds the input,
// times level and output gain, on top of the band-pass.
inline void checkLevelAndDryMix(const char* type, double (*levelGain)(double))
{
    const std::vector<double> input = noise(8192, 0.3, 21);
    auto settledRun = [&](float level, float dry)
    {
        auto m = make(type);
        m->object->setParameter(2, level);
        m->object->setParameter(1, dry);
        run(*m, constant(88200, 0.0));
        return run(*m, input);
    };
    const std::vector<double> loud = settledRun(1.0f, 0.0f);
    for (float level : {0.0f, 0.3f, 0.6f})
    {
        const std::vector<double> out = settledRun(level, 0.0f);
        const double ratio = levelGain(level) / levelGain(1.0);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR(out[i], loud[i] * ratio, 1e-6 * std::fabs(loud[i]) + 1e-15) << level << " at " << i;
    }
    for (float dry : {0.5f, 1.0f})
    {
        const std::vector<double> out = settledRun(1.0f, dry);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR(out[i] - loud[i], dry * input[i] * levelGain(1.0) * 2.818382931, 1e-6) << dry << " at " << i;
    }
}
} // namespace pedaltest
