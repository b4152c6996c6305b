// What every filter, dynamics and pedal bundle shares beyond the conformance
// table: identity, texts, properties, programs, the crossfade's bypass,
// chunked long blocks and a long run at the extremes of its knobs.

#include "FamilyChecks.h"
#include "PedalTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using kpmtest::Module;
namespace family = kpmtest::family;

namespace
{
using namespace family::kinds;

// One parameter as the host sees it; its position in BundleRow::params is the index given to
// setParameter and the checks.
struct ParamRow
{
    // The numeric default texts are eight characters long, point included, so 10 reads 10.00000,
    // with one decimal fewer than 8.000000.
    const char* name;
    family::Record kind;
    const char* defaultText;
};

// The expected face of one bundle. Only type is unique across the rows: PedalFx_01 and PedalFx_04
// share name, product and id and differ just in their default texts.
struct BundleRow
{
    const char* type;
    const char* name;
    const char* product;
    const char* id;
    // Used for inputs and outputs alike, and by run() to decide whether the right output counts.
    int channels;
    float knobStep;
    std::vector<ParamRow> params;
};

// Lets GoogleTest print a failing row by its type instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const BundleRow& b) { return os << b.type; }

// Has to come first in each row's params: the tests take index 0 as the switch and start their
// knob loops at 1.
const ParamRow kOnOff = {"On/Off", Switch, "on"};

const std::vector<BundleRow>& bundles()
{
    static const std::vector<BundleRow> rows = {
        {"Cry",
         "Cry",
         "Cry",
         "CRYY",
         1,
         0.01f,
         {kOnOff,
          {"Sense", Knob, "8.421052"},
          {"Reso", Knob, "8.000000"},
          {"Range", Knob, "4.440000"},
          {"Balance", Knob, "10.00000"},
          {"Invert", Knob, "0.000000"},
          {"Envelope", Knob, "10.00000"}}},
        {"PedalFx_01",
         "Vox Wah",
         "Vox Wah",
         "ATWH",
         1,
         0.01f,
         {kOnOff, {"DryMix", Knob, "0.000000"}, {"Level", Knob, "6.000000"}, {"PedalPos", Knob, "8.000000"}}},
        {"PedalFx_04",
         "Vox Wah",
         "Vox Wah",
         "ATWH",
         1,
         0.01f,
         {kOnOff, {"DryMix", Knob, "0.000000"}, {"Level", Knob, "5.000000"}, {"PedalPos", Knob, "8.809999"}}},
        {"PedalFx_02",
         "Auto Wah",
         "Auto Wah",
         "ATWH",
         1,
         0.1f,
         {kOnOff,
          {"Sense", Knob, "7.699999"},
          {"Reso", Knob, "7.009999"},
          {"Level", Knob, "8.000000"},
          {"Offset", Knob, "0.099999"},
          {"Depth", Knob, "7.500000"}}},
        {"PedalFx_03",
         "MXRcomp",
         "R-DOCK",
         "MXRC",
         1,
         0.01f,
         {kOnOff, {"LEVEL", Knob, "7.000000"}, {"SENSE", Knob, "8.100000"}}},
        {"Quietor", "Quietor", "Quietor", "QTRE", 2, 0.01f, {kOnOff, {"Thresh", Knob, "2.700000"}}},
        {"PedalFx_05",
         "VolumePedal",
         "VolumePedal",
         "VOLM",
         2,
         0.01f,
         {kOnOff, {"Volume", Knob, "10.00000"}, {"Type", Selector, "2"}}},
    };
    return rows;
}

// A row as the shared checks read it: no labels, the bundle's knob step,
// VolumePedal's Type with three positions.
family::Param check(const BundleRow& b, const ParamRow& p)
{
    // For PedalFx_05 this gives Type 2.0 and Volume 0.01. The switch gets the knob step too, and
    // the default text fills both of the last two fields.
    return {p.name, "", p.kind, p.kind == Selector ? 2.0f : b.knobStep, p.defaultText, p.defaultText};
}

// Each call opens a fresh module, so no filter state or knob setting passes from one test to
// another. Callers check the result and its object before using either.
std::unique_ptr<Module> make(const BundleRow& b, int block = 512, float rate = 44100.0f)
{
    return pedaltest::make(b.type, block, rate);
}

// Runs the same signal through every channel of the module; gives each
// channel's output.
std::vector<std::vector<double>> run(Module& m, int channels, const std::vector<double>& input, int block = 512)
{
    // A mono bundle is still driven through a stereo block, and its right output is dropped. The
    // block here is the length of each process call, independent of the size the module was opened
    // with; the last call takes the remainder, such as 68 samples when 44100 run in blocks of
    // 1024.
    const pedaltest::Stereo out = pedaltest::runStereo(m, input, input, block);
    if (channels == 1)
        return {out.left};
    return {out.left, out.right};
}

void setKnobs(Module& m, float value)
{
    // Starts at 1 to leave On/Off alone; writing 0 there would switch the effect off and the test
    // would no longer exercise it.
    for (int i = 1; i < m.numParams; ++i)
        m.object->setParameter(i, value);
}

class PedalBundle : public ::testing::TestWithParam<BundleRow>
{
};
} // namespace

TEST_P(PedalBundle, IdentityAndJacks)
{
    const BundleRow& b = GetParam();
    auto m = make(b);
    ASSERT_TRUE(m && m->object);
    family::checkIdentity(*m, {b.name, b.product, family::fourCC(b.id), b.channels, b.channels, b.channels, b.channels,
                               static_cast<int>(b.params.size())});
}

TEST_P(PedalBundle, NamesLabelsAndDefaultTexts)
{
    const BundleRow& b = GetParam();
    auto m = make(b);
    ASSERT_TRUE(m && m->object);
    for (size_t i = 0; i < b.params.size(); ++i)
        family::checkTexts(*m, static_cast<int>(i), check(b, b.params[i]));
    // The switch still reads off at exactly one half.
    EXPECT_EQ(m->displayOf(0, 0.5f), "off");
    family::checkOutside(*m, static_cast<int>(b.params.size()));
}

TEST_P(PedalBundle, PropertiesRecords)
{
    const BundleRow& b = GetParam();
    auto m = make(b);
    ASSERT_TRUE(m && m->object);
    for (size_t i = 0; i < b.params.size(); ++i)
        family::checkRecord(*m, static_cast<int>(i), check(b, b.params[i]));
}

TEST_P(PedalBundle, ProgramsKeepTheirValuesAcrossTheHostsProgramChange)
{
    const BundleRow& b = GetParam();
    auto m = make(b);
    ASSERT_TRUE(m && m->object);
    // The argument is the last parameter's index: 6 for Cry, 1 for Quietor.
    family::checkPrograms(*m, static_cast<int>(b.params.size()) - 1, "Clean");
}

TEST_P(PedalBundle, OffPassesTheInputAfterTheFade)
{
    const BundleRow& b = GetParam();
    // The check gets a factory and a runner, so it can open its own instances and choose block
    // lengths while the row's channel count stays captured here.
    family::checkOffPassesInput([&] { return make(b); }, [&](Module& m, const std::vector<double>& input, int block)
                                { return run(m, b.channels, input, block); });
}

// A minute of loud noise with the knobs at their ends, in every pattern of
// ends, stays finite and bounded, and silence afterwards decays to nothing.
TEST_P(PedalBundle, AMinuteAtTheExtremesStaysFiniteAndBounded)
{
    const BundleRow& b = GetParam();
    auto m = make(b, 1024);
    ASSERT_TRUE(m && m->object);
    const size_t second = 44100;
    double peak = 0.0;
    for (int s = 0; s < 60; ++s)
    {
        // Every ten seconds another pattern: all 1, all 0, then alternating.
        const int pattern = s / 10;
        for (int i = 1; i < m->numParams; ++i)
        {
            // Patterns 2 and 3 raise the even and the odd knobs. Patterns 4 and 5 do the same and
            // add every third one: with Cry's six knobs, 4 raises 1, 2, 4 and 6, and 5 raises 1,
            // 2, 3 and 5.
            const bool high =
                pattern == 0 || (pattern >= 2 && ((i + pattern) % 2 == 0)) || (pattern >= 4 && i % 3 == pattern % 3);
            m->object->setParameter(i, high ? 1.0f : 0.0f);
        }
        // The same module runs on from second to second, so state built up under one pattern meets
        // the next.
        for (const auto& channel : run(*m, b.channels, pedaltest::noise(second, 1.0, 100 + s), 1024))
            for (double y : channel)
            {
                // Must come before the maximum: std::max(peak, NaN) returns peak, so a NaN would
                // otherwise go unnoticed.
                ASSERT_TRUE(std::isfinite(y)) << "second " << s;
                peak = std::max(peak, std::fabs(y));
            }
    }
    EXPECT_LT(peak, 100.0);
    // Keeps a module that puts out nothing but zeros from passing.
    EXPECT_GT(peak, 0.0);
    std::vector<std::vector<double>> tail;
    // Each pass overwrites tail, so the first second of silence is left for the decay and only the
    // second one is judged.
    for (int s = 0; s < 2; ++s)
        tail = run(*m, b.channels, std::vector<double>(second, 0.0), 1024);
    for (const auto& channel : tail)
        for (double y : channel)
        {
            ASSERT_TRUE(std::isfinite(y));
            // The 1e-9 bound alone would let subnormals through, and these can slow arithmetic
            // badly. Exact zero passes, being classified as FP_ZERO.
            ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL);
            ASSERT_LT(std::fabs(y), 1e-9);
        }
}

// Every rate the modules accept, from the lowest to the highest, with the
// knobs at either end: loud noise stays finite and bounded.
TEST_P(PedalBundle, EveryUsableRateStaysFiniteAndBounded)
{
    const BundleRow& b = GetParam();
    for (float rate : {1000.0f, 4000.0f, 11025.0f, 96000.0f, 768000.0f})
        for (float knobs : {0.0f, 1.0f})
        {
            auto m = make(b, 512, rate);
            ASSERT_TRUE(m && m->object);
            setKnobs(*m, knobs);
            // A quarter of a second, but at least 16384 samples: 1000 Hz would give only 250,
            // while 768000 Hz gives 192000.
            const size_t n = std::max<size_t>(static_cast<size_t>(rate / 4.0f), 16384);
            double peak = 0.0;
            for (const auto& channel : run(*m, b.channels, pedaltest::noise(n, 1.0, 51)))
                for (double y : channel)
                {
                    ASSERT_TRUE(std::isfinite(y)) << rate << " Hz, knobs at " << knobs;
                    peak = std::max(peak, std::fabs(y));
                }
            EXPECT_LT(peak, 100.0) << rate << " Hz, knobs at " << knobs;
        }
}

TEST_P(PedalBundle, BlockLongerThanTheBlockSizeRunsAsConsecutiveBlocks)
{
    const BundleRow& b = GetParam();
    auto longBlocks = make(b, 256);
    auto shortBlocks = make(b, 256);
    ASSERT_TRUE(longBlocks && longBlocks->object && shortBlocks && shortBlocks->object);
    const std::vector<double> input = pedaltest::noise(8192, 0.3, 5);
    for (auto* m : {longBlocks.get(), shortBlocks.get()})
        setKnobs(*m, 1.0f);
    // Both modules were opened for 256 samples, but one receives 8 calls of 1024 and the other 32
    // of 256. The vectors are compared for exact equality, so splitting a long call may not change
    // even the last bit.
    EXPECT_EQ(run(*longBlocks, b.channels, input, 1024), run(*shortBlocks, b.channels, input, 256));
}

// Test names come from type because GoogleTest needs them unique and free of spaces, which "Vox
// Wah" is not.
INSTANTIATE_TEST_SUITE_P(Pedals, PedalBundle, ::testing::ValuesIn(bundles()),
                         [](const ::testing::TestParamInfo<BundleRow>& info) { return std::string(info.param.type); });
