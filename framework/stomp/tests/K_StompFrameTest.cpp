#include "stomp/K_StompFrame.h"
#include "dsp/OnOffFade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr StompParam kRows[] = {stompOnOff()};
constexpr StompParamTable<1> kTable{kRows};
constexpr StompInfo kInfo = makeStompInfo("FadeProbe", kpmFourCC("FPRB"), kTable);

// A stompbox that shows the crossfade its frame ran: each sample's gain as
// its output, each sample's state and each slice's steady answer recorded.
class FadeProbe : public K_StompFrame
{
public:
    FadeProbe()
        : K_StompFrame(nullptr, kInfo)
    {
        initPrograms();
    }

    std::vector<float> states;
    std::vector<bool> steady;

protected:
    void prepare(double) override {}
    void render(double**, double** out, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            out[0][i] = blockGain[i];
            states.push_back(blockState[i]);
        }
        steady.push_back(blockSteady);
    }
};

// One step of a session: a new rate or block size first (when given), then
// a block of `frames` at the On/Off value.
struct Step
{
    float onOff;
    int frames;
    float rate = 0.0f;
    int capacity = 0;
};

struct Case
{
    const char* name;
    float rate;
    int capacity;
    std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class K_StompFrameFade : public testing::TestWithParam<Case>
{
};

// The frame keeps a steady slice's gains and states in its buffers and
// skips writing them again for the next steady slice: every slice must
// still see what the crossfade run afresh over that slice gives, through
// slicing of long blocks, switch changes during fades, a signed zero, and
// new rates and buffers.
TEST_P(K_StompFrameFade, SlicesSeeTheGainsAndStatesOfAFreshRun)
{
    const Case& c = GetParam();
    FadeProbe probe;
    probe.setBlockSize(c.capacity);
    probe.setSampleRate(c.rate);
    OnOffFade fresh;
    fresh.prepare(c.rate, 1.0f);
    int capacity = c.capacity;
    bool first = true;
    std::vector<double> in(4096, 0.5), out(4096);
    double* inputs[] = {in.data()};
    double* outputs[] = {out.data()};
    for (size_t s = 0; s < c.steps.size(); ++s)
    {
        const Step& step = c.steps[s];
        if (step.capacity > 0)
        {
            probe.setBlockSize(step.capacity);
            capacity = step.capacity;
        }
        probe.setParameter(0, step.onOff);
        if (step.rate > 0.0f)
        {
            probe.setSampleRate(step.rate);
            fresh.prepare(step.rate, step.onOff);
        }
        if (first)
            fresh.setLastValue(step.onOff);
        first = false;
        probe.states.clear();
        probe.steady.clear();
        probe.processDoubleReplacing(inputs, outputs, step.frames);

        std::vector<double> gains;
        std::vector<float> states;
        std::vector<bool> steady;
        for (int done = 0; done < step.frames; done += capacity)
        {
            const int n = std::min(capacity, step.frames - done);
            std::vector<double> g(static_cast<size_t>(n));
            std::vector<float> st(static_cast<size_t>(n));
            steady.push_back(fresh.run(step.onOff, n, g.data(), st.data()));
            gains.insert(gains.end(), g.begin(), g.end());
            states.insert(states.end(), st.begin(), st.end());
        }
        ASSERT_EQ(probe.states.size(), states.size()) << "step " << s;
        EXPECT_EQ(probe.steady, steady) << "step " << s;
        for (size_t i = 0; i < states.size(); ++i)
        {
            EXPECT_TRUE(sameBits(out[i], gains[i])) << "step " << s << " sample " << i;
            EXPECT_TRUE(sameBits(probe.states[i], states[i])) << "step " << s << " sample " << i;
        }
    }
}

// At 1000 Hz a fade half is 16 samples.
INSTANTIATE_TEST_SUITE_P(
    Sessions, K_StompFrameFade,
    testing::Values(
        Case{"SteadyBlocksGrowAndShrink", 48000.0f, 64, {{1, 1}, {1, 64}, {1, 3}, {1, 64}, {1, 17}, {1, 64}}},
        Case{"SwitchesDuringSteadyAndFades",
             1000.0f,
             64,
             {{1, 5}, {0, 7}, {0, 20}, {1, 3}, {1, 40}, {0, 1}, {1, 9}, {1, 64}, {0, 64}, {0, 64}}},
        Case{"SignedZeroState", 1000.0f, 64, {{0, 40}, {0, 40}, {-0.0f, 40}, {-0.0f, 10}, {0, 40}}},
        Case{"LongBlocksInSlices", 1000.0f, 16, {{1, 100}, {0, 100}, {0, 33}, {1, 7}, {1, 100}, {1, 5}}},
        Case{"NewRateAndNewBuffers",
             1000.0f,
             64,
             {{1, 64}, {1, 64, 48000.0f}, {1, 64}, {1, 32, 0.0f, 32}, {1, 32}, {0, 64, 1000.0f}, {0, 64}}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace
