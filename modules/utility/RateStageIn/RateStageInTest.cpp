/*
 * Checks the input rate stage from outside, through the three values it publishes (realFreq,
 * postSampleNum, interpolatePos) and the samples it writes. makeStage gives a module set to a host
 * rate, and Buffers holds the input and output arrays for a call. The count and phase tests follow
 * the decimation cycle across calls, so the order of their process calls matters. The filter tests
 * measure gain with tones, after the filter has settled.
 */
#include "ModuleHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace kpmtest;

namespace
{
// A rate of 0 skips setup altogether, which gives a module that has never been told a sample rate.
std::unique_ptr<Module> makeStage(float rate, int block = 512)
{
    auto m = Module::load("RateStageIn");
    if (m && m->object && rate > 0.0f)
        m->setup(block, rate);
    return m;
}

// Outputs start as NaN, so a sample the module failed to write shows up in the checks. The pointer
// arrays refer to this object's own vectors; a copy would still point into the original.
struct Buffers
{
    explicit Buffers(int n)
        : l(static_cast<size_t>(n))
        , r(static_cast<size_t>(n))
        , ol(static_cast<size_t>(n), std::numeric_limits<double>::quiet_NaN())
        , orr(static_cast<size_t>(n), std::numeric_limits<double>::quiet_NaN())
    {
        in[0] = l.data();
        in[1] = r.data();
        out[0] = ol.data();
        out[1] = orr.data();
    }
    std::vector<double> l, r, ol, orr;
    double* in[2];
    double* out[2];
};

TEST(RateStageIn, Identity)
{
    auto m = makeStage(44100.0f);
    ASSERT_TRUE(m && m->object);
    EXPECT_EQ(m->effect->uniqueID, static_cast<VstInt32>(0x41333730)); // 'A370'
    EXPECT_EQ(m->effect->numInputs, 2);
    EXPECT_EQ(m->effect->numOutputs, 2);
    EXPECT_EQ(m->effect->numPrograms, 0);
    EXPECT_EQ(m->numParams, 0);
    EXPECT_TRUE(m->effect->flags & effFlagsCanDoubleReplacing);
    EXPECT_EQ(m->dispatchText(effGetEffectName), "NEW RateStageIn");
    EXPECT_EQ(m->dispatchText(effGetProductString), "NEW RateStageIn");
    EXPECT_EQ(m->effect->dispatcher(m->effect, effGetVendorVersion, 0, 0, nullptr, 0.0f), 1000);
    EXPECT_EQ(m->effect->dispatcher(m->effect, effGetPlugCategory, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(m->object->getNumOfInJacks(), 1);
    EXPECT_EQ(m->object->getNumOfOutJacks(), 1);
    EXPECT_EQ(m->object->getNumOfInSig(0), 2);
    EXPECT_EQ(m->object->getNumOfOutSig(0), 2);
    EXPECT_EQ(m->object->getStartNumInSig(0), 0);
    EXPECT_EQ(m->object->getStartNumOutSig(0), 0);
    EXPECT_EQ(m->object->getDryInSigNum(), -1);
}

TEST(RateStageIn, InternalRateAndCountsPerHostRate)
{
    struct Case
    {
        float host, internal;
        int n, written;
    };
    // A block starting at phase 0 keeps its length divided by the factor, rounded up: 511 at
    // factor 2 keeps positions 0 to 510 in steps of two, so 256, and 7 at factor 4 keeps positions
    // 0 and 4. The 32000 Hz row still halves the count, though its rate stays the same.
    const Case cases[] = {{44100.0f, 44100.0f, 300, 300}, {48000.0f, 48000.0f, 64, 64},
                          {88200.0f, 44100.0f, 512, 256}, {96000.0f, 48000.0f, 512, 256},
                          {96000.0f, 48000.0f, 511, 256}, {192000.0f, 48000.0f, 512, 128},
                          {192000.0f, 48000.0f, 7, 2},    {32000.0f, 32000.0f, 10, 5}};
    for (const Case& c : cases)
    {
        auto m = makeStage(c.host);
        ASSERT_TRUE(m && m->object);
        EXPECT_EQ(m->object->realFreq, c.internal) << c.host;
        Buffers b(c.n);
        for (int i = 0; i < c.n; ++i)
            b.l[i] = b.r[i] = std::sin(0.05 * i);
        m->process(b.in, b.out, c.n);
        EXPECT_EQ(m->object->postSampleNum, c.written) << c.host << " n " << c.n;
        EXPECT_EQ(m->object->interpolatePos, 0) << c.host;
        for (int i = 0; i < c.written; ++i)
            ASSERT_TRUE(std::isfinite(b.ol[i]) && std::isfinite(b.orr[i])) << c.host << " " << i;
    }
}

TEST(RateStageIn, PassThroughIsBitExact)
{
    auto m = makeStage(48000.0f);
    ASSERT_TRUE(m && m->object);
    Buffers b(256);
    for (int i = 0; i < 256; ++i)
    {
        // The added 1e-310 survives only at i = 0, where the sine is 0. That denormal must come
        // through although the module sets flush-to-zero.
        b.l[i] = std::sin(0.01 * i) + 1e-310;
        b.r[i] = -0.5 * i;
    }
    // The right channel goes down to -127.5, so this comparison also shows that large values are
    // not clipped.
    m->process(b.in, b.out, 256);
    EXPECT_EQ(b.ol, b.l);
    EXPECT_EQ(b.orr, b.r);
}

TEST(RateStageIn, PhaseCarriesAcrossBlocks)
{
    auto m = makeStage(96000.0f);
    ASSERT_TRUE(m && m->object);
    Buffers b(511);
    m->process(b.in, b.out, 511);
    EXPECT_EQ(m->object->postSampleNum, 256);
    // The first block ended on a kept sample and left the phase at 1. This one therefore keeps
    // positions 1, 3, up to 509, which is 255 samples, and ends with the phase back at 0.
    m->process(b.in, b.out, 511);
    EXPECT_EQ(m->object->interpolatePos, 1);
    EXPECT_EQ(m->object->postSampleNum, 255);
    // The same rate again keeps the cycle; a new rate restarts it.
    m->object->setSampleRate(96000.0f);
    m->process(b.in, b.out, 1);
    EXPECT_EQ(m->object->interpolatePos, 0);
    // The cycle now stands at phase 1, so a restart by this call would show as 0 below.
    m->object->setSampleRate(96000.0f);
    m->process(b.in, b.out, 1);
    EXPECT_EQ(m->object->interpolatePos, 1);
    m->object->setSampleRate(192000.0f);
    m->process(b.in, b.out, 1);
    EXPECT_EQ(m->object->interpolatePos, 0);
}

// Splitting the input into blocks must not change which samples are kept or
// their values: 192 kHz, a block of 3 then a block of 6 starting at phase 3
// keeps positions 1 and 5 of the second block (phases 3, 0, 1, 2, 3, 0).
TEST(RateStageIn, SplitBlocksKeepTheSamePositions)
{
    auto whole = makeStage(192000.0f);
    auto split = makeStage(192000.0f);
    ASSERT_TRUE(whole && whole->object && split && split->object);
    Buffers all(9);
    // The values 0.1, -0.2, 0.3 and so on are all different, so keeping a wrong position changes
    // the result.
    for (int i = 0; i < 9; ++i)
        all.l[i] = all.r[i] = 0.1 * (i + 1) * ((i % 2) != 0 ? -1 : 1);
    whole->process(all.in, all.out, 9);
    ASSERT_EQ(whole->object->postSampleNum, 3);

    Buffers first(3), second(6);
    for (int i = 0; i < 3; ++i)
        first.l[i] = first.r[i] = all.l[i];
    for (int i = 0; i < 6; ++i)
        second.l[i] = second.r[i] = all.l[3 + i];
    split->process(first.in, first.out, 3);
    EXPECT_EQ(split->object->postSampleNum, 1);
    split->process(second.in, second.out, 6);
    EXPECT_EQ(split->object->interpolatePos, 3);
    ASSERT_EQ(split->object->postSampleNum, 2);
    // Exact equality needs the filter's memory, not just the phase, to carry over between the
    // blocks.
    EXPECT_EQ(first.ol[0], all.ol[0]);
    EXPECT_EQ(second.ol[0], all.ol[1]); // input position 3 + 1
    EXPECT_EQ(second.ol[1], all.ol[2]); // input position 3 + 5
}

// Steady-state gain of the decimating filter for a sine at hz (after the
// transient), measured on the kept samples.
double steadyGain(float host, double hz, double amplitude = 1.0)
{
    auto m = makeStage(host, 4096);
    const int n = 4096;
    Buffers b(n);
    double peak = 0.0;
    // The first eight blocks, 32768 host samples or about 0.17 s at 192 kHz, only let the filter
    // settle; the peak comes from the last four.
    for (int block = 0; block < 12; ++block)
    {
        for (int i = 0; i < n; ++i)
        {
            // Time runs on across blocks, so the tone has no jump at their borders. The cosine
            // makes 0 Hz a constant at full amplitude, which lets the same code measure DC.
            const double t = (static_cast<double>(block) * n + i) / host;
            b.l[i] = b.r[i] = amplitude * std::cos(2.0 * M_PI * hz * t);
        }
        m->process(b.in, b.out, n);
        if (block >= 8)
            for (int i = 0; i < m->object->postSampleNum; ++i)
                peak = std::max(peak, std::fabs(b.ol[i]));
    }
    return peak / amplitude;
}

TEST(RateStageIn, FilterResponsePerHostRate)
{
    // 0.3 dB ripple: DC at 10^(-0.3/20); the -3 dB corners; more than 100 dB
    // down in the stop band.
    const double dc = std::pow(10.0, -0.3 / 20.0);
    struct Case
    {
        float host;
        double corner, stop;
    };
    // Stop tones lie above half the internal rate and fold down, 30500 Hz to 17500 Hz at 48000.
    // Folding keeps the amplitude, so the peak still shows the filter's attenuation.
    const Case cases[] = {{88200.0f, 20200.0, 26500.0}, {96000.0f, 21800.0, 30500.0}, {192000.0f, 21300.0, 30500.0}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(steadyGain(c.host, 0.0), dc, 0.002) << c.host;
        const double passband = steadyGain(c.host, 1000.0);
        EXPECT_GE(passband, dc - 0.002) << c.host;
        EXPECT_LE(passband, 1.002) << c.host;
        // The square root of 0.5 is the -3 dB level; the response must cross it within 600 Hz of
        // the corner.
        EXPECT_GT(steadyGain(c.host, c.corner - 600.0), std::sqrt(0.5)) << c.host;
        EXPECT_LT(steadyGain(c.host, c.corner + 600.0), std::sqrt(0.5)) << c.host;
        EXPECT_LT(steadyGain(c.host, c.stop), 1e-5) << c.host;
    }
}

TEST(RateStageIn, UnsupportedRateIsSilent)
{
    auto m = makeStage(32000.0f);
    ASSERT_TRUE(m && m->object);
    EXPECT_EQ(m->object->realFreq, 32000.0f);
    Buffers b(64);
    for (int i = 0; i < 64; ++i)
        b.l[i] = b.r[i] = 0.9;
    m->process(b.in, b.out, 64);
    // The decimation cycle still runs at this rate, so 64 samples in give 32 out, all of them
    // silent.
    ASSERT_EQ(m->object->postSampleNum, 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(b.ol[i], 0.0);
}

TEST(RateStageIn, BlockBeforeAnyRateIsSilentWithOneSampleOutPerSampleIn)
{
    auto m = makeStage(0.0f);
    ASSERT_TRUE(m && m->object);
    Buffers b(48);
    for (int i = 0; i < 48; ++i)
        b.l[i] = b.r[i] = 0.7;
    m->process(b.in, b.out, 48);
    EXPECT_EQ(m->object->postSampleNum, 48);
    EXPECT_EQ(m->object->interpolatePos, 0);
    for (int i = 0; i < 48; ++i)
    {
        EXPECT_EQ(b.ol[i], 0.0);
        EXPECT_EQ(b.orr[i], 0.0);
    }
}
} // namespace
