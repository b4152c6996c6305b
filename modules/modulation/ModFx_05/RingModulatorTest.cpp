/*
 * Drives the ring modulator through its host interface with constant inputs, so that carrier, tone
 * gain and switch-off fade can each be read straight from the output samples. The tests share one
 * helper that builds a module with its knobs set, and compare the result with values worked out by
 * hand.
 */
#include "../testing/FxTestTools.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
// Passed to setParameter as indices, so the order must match RingModulator::Param.
enum
{
    kOnOff,
    kFreq,
    kBalance,
    kTone,
    kLevel
};

// Leaves the on/off parameter alone, so the tests rely on the module starting switched on.
std::unique_ptr<kpmtest::Module> ring(float freq, float balance, float tone, int block = 512, float rate = 44100.0f)
{
    auto m = make("ModFx_05", block, rate);
    m->object->setParameter(kFreq, freq);
    m->object->setParameter(kBalance, balance);
    m->object->setParameter(kTone, tone);
    m->object->setParameter(kLevel, 1.0f);
    return m;
}
} // namespace

TEST(RingModulator, CarrierFrequencyFollowsFreq)
{
    struct Case
    {
        float freq;
        double hz; // 41 + 2052 x Freq
    };
    const Case cases[] = {{0.0f, 41.0}, {0.25f, 554.0}, {0.5f, 1067.0}, {1.0f, 2093.0}};
    for (const Case& c : cases)
    {
        // A constant input under pure ring modulation is the carrier itself.
        auto m = ring(c.freq, 1.0f, 0.5f);
        const Signal out = run(*m, constant(static_cast<size_t>(kRate), 0.5), 512)[0];
        // The triangle turns on whole samples: a half period of
        // ceil(fs / (2 f)) samples.
        const double carrier = kRate / (2.0 * std::ceil(kRate / (2.0 * c.hz)));
        // At 44100 Hz, Freq 1 asks for 2093 Hz: a half period of 10.54 samples becomes 11, giving
        // 2004.5 Hz, far outside the 0.1% tolerance around 2093.
        EXPECT_NEAR(crossingRate(out, 4410, out.size()), carrier, carrier * 0.001) << c.freq;
    }
}

TEST(RingModulator, BalanceZeroPassesTheInputThroughTheToneStage)
{
    // Tone 0: the low branch alone, gain 2 x 0.92005 at 0 Hz, on input x
    // level x 0.5.
    auto m = ring(0.7f, 0.0f, 0.0f);
    const Signal out = run(*m, constant(20000, 0.5), 512)[0];
    EXPECT_NEAR(out.back(), 0.5 * 0.5 * 2.0 * 0.92005, 1e-5);
    EXPECT_EQ(out[0], 0.0) << "the first block ramps up from silence";
}

TEST(RingModulator, SwitchingOffCrossfadesToTheInputAlikeForAnyBlockLength)
{
    const size_t length = 8192;
    std::vector<Signal> outputs;
    for (int block : {64, 2048, 1})
    {
        auto m = ring(0.7f, 0.0f, 0.0f, block);
        // Settles the ramps and tone stage first; the start-up ramp spans one block and would
        // differ between block lengths.
        run(*m, constant(20000, 0.5), block);
        m->object->setParameter(kOnOff, 0.0f);
        outputs.push_back(run(*m, constant(length, 0.5), block)[0]);
    }
    const double effect = 0.5 * 0.5 * 2.0 * 0.92005;
    const Signal& out = outputs[0];
    const int fade = 705; // 16 ms at 44.1 kHz
    // The effect's gain is (705 - i) / 705, reaching 0 at sample 705; the input's then rises as (i
    // - 705) / 705, reaching 1 at 1410.
    EXPECT_NEAR(out[0], effect, 1e-5);
    EXPECT_NEAR(out[fade - 1], effect / fade, 1e-6);
    EXPECT_EQ(out[fade], 0.0);
    EXPECT_NEAR(out[2 * fade - 1], 0.5 * (fade - 1) / fade, 1e-12);
    EXPECT_EQ(out[2 * fade], 0.5);
    EXPECT_EQ(out.back(), 0.5);
    for (size_t k = 1; k < outputs.size(); ++k)
        for (size_t i = 0; i < length; ++i)
            ASSERT_NEAR(outputs[k][i], out[i], 1e-9) << "block variant " << k << " sample " << i;
}
