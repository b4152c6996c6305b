// Every bundle used from two threads at once, as the engine and a host do:
// the audio thread processes while the message thread turns knobs, reads
// values and texts and switches programs. The blocks stay finite, and the
// ThreadSanitizer build (scripts/test.sh) reports any value shared without
// the module's lock or an atomic.

#include "ConformanceRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using kpmtest::Rig;

namespace
{
class ConcurrentUse : public ::testing::TestWithParam<std::string>
{
};

std::string caseName(const ::testing::TestParamInfo<std::string>& info) { return "b" + info.param; }
} // namespace

TEST_P(ConcurrentUse, ProcessingWhileAnotherThreadTurnsKnobsReadsTextsAndSwitchesPrograms)
{
    Rig rig(GetParam());
    ASSERT_TRUE(rig.ok());
    const int params = rig.numParams();
    const int programs = rig.module->effect->numPrograms;
    // Each thread keeps going until the other has done its share, so the two
    // overlap whichever starts first or runs faster: a bundle that processes
    // its blocks before the knob thread is scheduled still meets the knobs.
    constexpr long kBlocks = 300;
    constexpr long kRounds = 20;
    std::atomic<long> blocks{0};
    std::atomic<long> rounds{0};
    std::atomic<long> nonFinite{0};
    std::thread audio(
        [&]
        {
            for (int b = 0; b < kBlocks || rounds.load() < kRounds; ++b)
            {
                const kpmtest::Channels out = rig.block(64 + 61 * (b % 4));
                if (kpmtest::firstNonFinite(out) >= 0)
                    ++nonFinite;
                ++blocks;
            }
        });
    double sum = 0.0;
    for (int round = 0; round < kRounds || blocks.load() < kBlocks; ++round)
    {
        for (int i = 0; i < params; ++i)
        {
            rig.object().setParameter(i, 0.07f * static_cast<float>((round + 3 * i) % 15));
            sum += rig.object().getParameter(i);
            sum += static_cast<double>(rig.module->paramDisplay(i).size() + rig.module->paramName(i).size() +
                                       rig.module->paramLabel(i).size() + rig.module->displayOf(i, 0.3f).size());
        }
        if (programs > 0)
        {
            rig.dispatch(effSetProgram, 0, round % programs);
            sum += static_cast<double>(rig.module->dispatchText(effGetProgramName).size());
        }
        ++rounds;
    }
    audio.join();
    EXPECT_EQ(nonFinite.load(), 0);
    EXPECT_TRUE(std::isfinite(sum));
}

INSTANTIATE_TEST_SUITE_P(EveryBundle, ConcurrentUse, ::testing::ValuesIn(kpmtest::conformanceBundles()), caseName);
