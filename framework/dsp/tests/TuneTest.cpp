#include "dsp/Tune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double kWindow = 0.015;
constexpr double kThreshold = 0.003162;

// Feeds a sine and answers the last published period.
float feedSine(Tune& t, double hz, double amplitude, double fs, int samples, double harmonic2 = 0.0)
{
    float p = 0.0f;
    for (int i = 0; i < samples; ++i)
    {
        const double w = 2.0 * M_PI * hz * i / fs;
        p = t.proceesTune(amplitude * (std::sin(w) + harmonic2 * std::sin(2.0 * w + 0.7)));
    }
    return p;
}

TEST(Tune, PublishesThePeriodOfASine)
{
    struct Case
    {
        int fs;
        double hz, amplitude, harmonic2;
    };
    const Case cases[] = {{48000, 82.41, 0.3, 0.0},
                          {48000, 220.0, 0.5, 0.0},
                          {44100, 440.0, 0.2, 0.0},
                          {44100, 146.8, 0.05, 0.0},
                          {48000, 110.0, 0.4, 0.9}};
    for (const Case& c : cases)
    {
        Tune t(kWindow, c.fs, 0.025, kThreshold);
        const float period = feedSine(t, c.hz, c.amplitude, c.fs, c.fs); // one second
        // Periods are counted in whole samples and averaged: the result lies
        // within one sample of fs / hz.
        EXPECT_NEAR(period, c.fs / c.hz, 1.0) << c.hz << " Hz at " << c.fs;
    }
}

TEST(Tune, BelowTheThresholdAnswersZero)
{
    Tune t(kWindow, 48000, 0.025, kThreshold);
    EXPECT_EQ(feedSine(t, 220.0, 0.001, 48000, 48000), 0.0f);
    ASSERT_NE(feedSine(t, 220.0, 0.5, 48000, 24000), 0.0f);
    // Silence: the envelope decays below the threshold, the period is dropped.
    float p = 1.0f;
    for (int i = 0; i < 96000; ++i)
        p = t.proceesTune(0.0);
    EXPECT_EQ(p, 0.0f);
    EXPECT_EQ(t.searching, 1);
}

TEST(Tune, DegenerateInputsNeitherHangNorPublishNonsense)
{
    struct Case
    {
        const char* name;
        int fs;
        double window;
    };
    const Case cases[] = {{"nyquist", 48000, kWindow},
                          {"no rate", 0, kWindow},
                          {"negative rate", -48000, kWindow},
                          {"no window", 48000, 0.0},
                          {"tiny rate", 3, kWindow}};
    for (const Case& c : cases)
    {
        Tune t(c.window, c.fs, 0.025, kThreshold);
        float p = 0.0f;
        for (int i = 0; i < 48000; ++i)
        {
            // Alternating full-scale samples: a "period" of two samples and
            // crossings on every sample.
            p = t.proceesTune((i & 1) != 0 ? 1.0 : -1.0);
            ASSERT_TRUE(std::isfinite(p)) << c.name;
            ASSERT_TRUE(p == 0.0f || p >= 2.0f) << c.name << " " << p;
        }
        (void)p;
    }
}
} // namespace

// The block form runs the filters over chunks and gives only the changes;
// they must make the very periods the sample form publishes, across chunk
// edges and blocks of any length.
TEST(Tune, BlocksPublishThePeriodsOfSampleBySample)
{
    struct Case
    {
        const char* signal;
        int block;
        bool pitched; // the tracker publishes a period somewhere
    };
    // The alternating samples lie far above the band the tracker listens
    // to: it publishes nothing, in both forms.
    const Case cases[] = {{"note", 64, true},    {"note", 1, true},    {"note", 100, true},
                          {"glide", 4096, true}, {"fading", 77, true}, {"alternating", 65, false},
                          {"slow", 64, false},   {"slow", 1, false},   {"bursts", 333, true}};
    for (const Case& c : cases)
    {
        const int fs = 44100;
        std::vector<double> x(static_cast<size_t>(fs));
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = static_cast<double>(i) / fs;
            const std::string s = c.signal;
            if (s == "note")
                x[i] = 0.4 * std::sin(2.0 * M_PI * 196.0 * t) + 0.2 * std::sin(2.0 * M_PI * 392.0 * t + 0.3);
            else if (s == "glide")
                x[i] = 0.3 * std::sin(2.0 * M_PI * (110.0 + 200.0 * t) * t);
            else if (s == "fading")
                x[i] = std::exp(-6.0 * t) * std::sin(2.0 * M_PI * 330.0 * t);
            else if (s == "slow") // crossings further apart than the hold
                x[i] = 0.5 * std::sin(2.0 * M_PI * 6.0 * t);
            else if (s == "bursts") // notes and silences, in and out of the gate
                x[i] = std::fmod(t, 0.5) < 0.1 ? 0.02 * std::sin(2.0 * M_PI * 247.0 * t) : 0.0;
            else
                x[i] = (i & 1) != 0 ? 0.5 : -0.5;
        }
        Tune bySample(kWindow, fs, 0.025, kThreshold);
        Tune byBlock(kWindow, fs, 0.025, kThreshold);
        std::vector<Tune::PeriodChange> changes(static_cast<size_t>(c.block));
        float held = 0.0f; // the period the changes give
        int published = 0;
        for (size_t from = 0; from < x.size(); from += static_cast<size_t>(c.block))
        {
            const int n = static_cast<int>(std::min(x.size() - from, static_cast<size_t>(c.block)));
            const int count = byBlock.proceesTune(x.data() + from, n, changes.data());
            for (int i = 0, e = 0; i < n; ++i)
            {
                if (e < count && changes[static_cast<size_t>(e)].at == i)
                    held = changes[static_cast<size_t>(e++)].period;
                const float expected = bySample.proceesTune(x[from + static_cast<size_t>(i)]);
                ASSERT_EQ(held, expected) << c.signal << " in blocks of " << c.block << ", sample " << from + i;
                published += expected != 0.0f ? 1 : 0;
            }
            // What the next block starts from: the timing, not only the
            // periods it has published so far.
            ASSERT_EQ(byBlock.count, bySample.count) << c.signal << " in blocks of " << c.block << " at " << from;
            ASSERT_EQ(byBlock.searching, bySample.searching) << c.signal << " at " << from;
            ASSERT_EQ(byBlock.refSlope, bySample.refSlope) << c.signal << " at " << from;
            ASSERT_EQ(byBlock.previous, bySample.previous) << c.signal << " at " << from;
            ASSERT_EQ(byBlock.envelope, bySample.envelope) << c.signal << " at " << from;
        }
        EXPECT_EQ(published > 0, c.pitched) << c.signal;
    }
}
