#pragma once

// Test helpers for the amp bundles on top of the shared reference library
// (ResponseReference.h): opening a bundle, the resampling sets most amps use,
// waveshaper slopes and the small-signal gain cases.

#include "ResponseReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace amptest
{
using namespace kpmtest::ref;

inline std::unique_ptr<kpmtest::Module> open(const std::string& type, float rate, int block = 512)
{
    return kpmtest::Module::open(type, block, rate);
}

// A test over a family's table of bundles, one instance a row of `cases()`;
// a row names its bundle in `type`.
template <class Case, const std::vector<Case>& (*cases)()> class BundleTest : public ::testing::TestWithParam<size_t>
{
public:
    // The instances' names, for INSTANTIATE_TEST_SUITE_P.
    static std::string name(const ::testing::TestParamInfo<size_t>& info)
    {
        return std::string("b") + cases()[info.param].type;
    }

protected:
    const Case& bundle() const { return cases()[GetParam()]; }
    std::unique_ptr<kpmtest::Module> make(float rate = 44100.0f, int block = 256) const
    {
        auto m = open(bundle().type, rate, block);
        return m && m->object ? std::move(m) : nullptr;
    }
    // Instances at 44.1 kHz and 48 kHz in one process: each keeps the curves
    // of its own rate, whatever the other does in between.
    void expectInstancesKeepTheirOwnRates() const;
};

// A guitar-like test signal: two partials and a decaying envelope.
inline std::vector<double> testSignal(int frames, double fs, double level)
{
    std::vector<double> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / fs;
        s[static_cast<size_t>(i)] =
            level * std::exp(-2.0 * t) * (std::sin(2.0 * kPi * 196.0 * t) + 0.4 * std::sin(2.0 * kPi * 1250.0 * t));
    }
    return s;
}

template <class Case, const std::vector<Case>& (*cases)()>
void BundleTest<Case, cases>::expectInstancesKeepTheirOwnRates() const
{
    const std::vector<double> in = testSignal(2048, 44100.0, 0.6);
    const std::vector<double> first(in.begin(), in.begin() + 1024), second(in.begin() + 1024, in.end());
    auto reference = make(44100.0f);
    auto a = make(44100.0f);
    ASSERT_TRUE(reference && a);
    run(*reference, first, 256);
    const std::vector<double> expected = run(*reference, second, 256);
    run(*a, first, 256);
    auto other = make(48000.0f);
    ASSERT_TRUE(other);
    run(*other, first, 256);
    EXPECT_EQ(run(*a, second, 256), expected);
}

// The two sets most amps use, by the rate they run at.
inline constexpr Resampler kResampler48000 = {
    {4.8332211387, -9.3614466813, 9.0826314317, -4.4139531656, 0.85954336641},
    {2.9240486315e-06, -3.6467230335e-06, 2.6776616271e-06, 2.6776616271e-06, -3.6467230335e-06, 2.9240486315e-06}};
inline constexpr Resampler kResamplerOther = {
    {4.841845695, -9.3932327092, 9.1265709496, -4.4409465392, 0.86575952956},
    {2.6825145427e-06, -3.682642479e-06, 2.5372545281e-06, 2.5372545281e-06, -3.682642479e-06, 2.6825145427e-06}};

inline int factorAt(double fs) { return static_cast<int>(fs) == 48000 ? 7 : 8; }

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
