/*
 * Checks the LevelMeter reading against values worked out by hand or by a full sum, and its
 * behaviour with refused or absent sample rates. The meter is fed through the harness and read
 * back as parameter 0. The last test covers a wider set of modules: it puts each through blocks of
 * several sizes and a parameter change while counting allocations.
 */
#include "AllocationProbe.h"
#include "ModuleHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace kpmtest;

namespace
{
std::unique_ptr<Module> makeMeter(float rate, int block) { return Module::open("LevelMeter", block, rate); }

void feed(Module& m, StereoBlock& b, int blocks, int n)
{
    for (int i = 0; i < blocks; ++i)
        m.process(b, n);
}
} // namespace

TEST(LevelMeter, Identity)
{
    auto m = makeMeter(44100.0f, 256);
    ASSERT_TRUE(m && m->object);
    EXPECT_EQ(m->effect->uniqueID, static_cast<VstInt32>(0x56554D54)); // 'VUMT'
    EXPECT_EQ(m->numParams, 1);
    EXPECT_EQ(m->paramName(0), "LevelMeter");
    EXPECT_EQ(m->dispatchText(effGetEffectName), "LevelMeter");
}

TEST(LevelMeter, ConstantInputReadsItsLevelOnceTheWindowIsFull)
{
    const int window = 13230; // 300 ms at 44100 Hz
    auto m = makeMeter(44100.0f, 441);
    ASSERT_TRUE(m && m->object);
    StereoBlock b(441);
    for (int i = 0; i < 441; ++i)
    {
        b.left[i] = 0.5;
        b.right[i] = 0.0;
        b.outLeft[i] = 7.0;
    }
    // One block fills 441 of the 13230 slots, a thirtieth, so the first reading is 0.5 / sqrt(30),
    // about 0.0913.
    m->process(b, 441);
    // Part of the ring is still zero: sqrt(0.25 * 441 / W).
    EXPECT_NEAR(m->object->getParameter(0), std::sqrt(0.25 * 441 / window), 1e-6);
    EXPECT_EQ(b.outLeft[0], 7.0); // the meter writes no output
    // With these 30 blocks 31 * 441 = 13671 samples have gone in, more than the window holds, so
    // no initial zero is left.
    feed(*m, b, 30, 441);
    EXPECT_NEAR(m->object->getParameter(0), 0.5, 1e-6);
}

// The running sum must give the reading a full re-sum gives, for any split
// of the signal into blocks, long after many wraps of the ring.
TEST(LevelMeter, RunningSumMatchesTheWindowedRms)
{
    // 7 and 4096 do not divide the 14400-sample window, so the ring wraps inside a block; with 1
    // and 64 it wraps at a block's end.
    for (int block : {1, 7, 64, 4096})
    {
        SCOPED_TRACE(block);
        auto m = makeMeter(48000.0f, block);
        ASSERT_TRUE(m && m->object);
        const int window = 14400;
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> dist(-1.0, 1.0);
        // The ring wraps six times, at 86400 samples for the last time, and 13600 more follow. The
        // final reading therefore rests on the running sum, not on a fresh re-sum.
        const int total = 100000;
        std::vector<double> left(total), right(total);
        for (int i = 0; i < total; ++i)
        {
            // The left level falls to a hundredth in every second stretch of 10000 samples, so
            // large squares have to leave the sum cleanly. The final window holds 4400 loud
            // samples and 10000 quiet ones.
            left[i] = dist(rng) * (i % 20000 < 10000 ? 1.0 : 0.01);
            right[i] = dist(rng) * 0.3;
        }
        StereoBlock b(block);
        for (int done = 0; done < total; done += block)
        {
            // The last block may be short: 5 samples when the block size is 7.
            const int n = std::min(block, total - done);
            std::copy(left.begin() + done, left.begin() + done + n, b.left.begin());
            std::copy(right.begin() + done, right.begin() + done + n, b.right.begin());
            m->process(b, n);
        }
        double sl = 0.0, sr = 0.0;
        for (int i = total - window; i < total; ++i)
        {
            sl += left[i] * left[i];
            sr += right[i] * right[i];
        }
        EXPECT_NEAR(m->object->getParameter(0), std::sqrt(std::max(sl, sr) / window), 1e-5);
    }
}

// A rate no module prepares for is refused: the meter reads 0 (never NaN)
// until a usable rate arrives.
TEST(LevelMeter, AbsurdRatesAreRefusedUntilAUsableOne)
{
    for (float rate : {1.0f, 0.0f, -5.0f, NAN, INFINITY})
    {
        auto m = makeMeter(rate, 16);
        ASSERT_TRUE(m && m->object);
        StereoBlock b(16);
        std::fill(b.left.begin(), b.left.end(), 0.25);
        m->process(b, 16);
        EXPECT_EQ(m->object->getParameter(0), 0.0f) << rate;
        // At 1000 Hz the window is 300 samples and the next block fills 16 of them, so the reading
        // is about 0.0577.
        m->object->setSampleRate(1000.0f);
        m->process(b, 16);
        EXPECT_NEAR(m->object->getParameter(0), 0.25 * std::sqrt(16.0 / 300.0), 1e-6) << rate;
    }
}

TEST(LevelMeter, BlockBeforeAnySampleRateIsHarmless)
{
    // No rate follows load(), so the window is still 0 and the block has to return before it
    // indexes the empty rings.
    auto m = Module::load("LevelMeter");
    ASSERT_TRUE(m && m->object);
    StereoBlock b(32);
    std::fill(b.left.begin(), b.left.end(), 0.5);
    m->process(b, 32);
    EXPECT_EQ(m->object->getParameter(0), 0.0f);
}

// The fixed stages run on the audio thread after their set-up.
TEST(FixedStages, ProcessWithoutAllocating)
{
    if (!AllocationProbe::available())
        GTEST_SKIP() << "needs the sanitizer build";
    for (const char* type : {"InStage", "OutStage", "LevelMeter", "RateStageIn", "RateStageOut", "PickupSel",
                             "PatchGain", "StToMono", "MonoToSt"})
    {
        auto m = Module::load(type);
        ASSERT_TRUE(m && m->object) << type;
        m->setup(512, 48000.0f);
        StereoBlock b(512);
        std::fill(b.left.begin(), b.left.end(), 0.3);
        // Armed only after the module and the buffers are set up, so their own allocations do not
        // count.
        AllocationProbe probe;
        probe.arm();
        for (int n : {512, 1, 77, 0, 512})
            m->process(b, n);
        // For PatchGain this moves the gain away from its default, so the next block is measured
        // with a change pending. MonoToSt has no parameters and skips it.
        if (m->numParams > 0)
            m->object->setParameter(0, 0.2f);
        m->process(b, 256);
        EXPECT_EQ(probe.disarm(), 0) << type;
    }
}
