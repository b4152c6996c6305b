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
    std::atomic<bool> done{false};
    std::atomic<long> nonFinite{0};
    std::thread audio(
        [&]
        {
            for (int b = 0; b < 300; ++b)
            {
                const kpmtest::Channels out = rig.block(64 + 61 * (b % 4));
                if (kpmtest::firstNonFinite(out) >= 0)
                    ++nonFinite;
            }
            done = true;
        });
    int round = 0;
    double sum = 0.0;
    while (!done)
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
        ++round;
    }
    audio.join();
    EXPECT_EQ(nonFinite.load(), 0);
    EXPECT_GT(round, 0);
    EXPECT_TRUE(std::isfinite(sum));
}

INSTANTIATE_TEST_SUITE_P(EveryBundle, ConcurrentUse, ::testing::ValuesIn(kpmtest::conformanceBundles()), caseName);
