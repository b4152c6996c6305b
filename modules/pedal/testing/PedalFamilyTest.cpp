// What every filter, dynamics and pedal bundle shares beyond the conformance
// table: identity, texts, properties, programs, the crossfade's bypass,
// chunked long blocks and a long run at the extremes of its knobs.

#include "PedalTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using kpmtest::Module;

namespace
{
enum Kind
{
    Switch,
    Knob,
    Selector
};

struct ParamRow
{
    const char* name;
    Kind kind;
    const char* defaultText;
};

struct BundleRow
{
    const char* type;
    const char* name;
    const char* product;
    const char* id;
    int channels;
    float knobStep;
    std::vector<ParamRow> params;
};

std::ostream& operator<<(std::ostream& os, const BundleRow& b) { return os << b.type; }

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

VstInt32 fourCC(const char* id)
{
    return static_cast<VstInt32>((static_cast<unsigned>(id[0]) << 24) | (static_cast<unsigned>(id[1]) << 16) |
                                 (static_cast<unsigned>(id[2]) << 8) | static_cast<unsigned>(id[3]));
}

VstIntPtr dispatch(Module& m, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
{
    return m.effect->dispatcher(m.effect, opcode, index, value, ptr, 0.0f);
}

std::unique_ptr<Module> make(const BundleRow& b, int block = 512, float rate = 44100.0f)
{
    return pedaltest::make(b.type, block, rate);
}

// Runs the same signal through every channel of the module; gives each
// channel's output.
std::vector<std::vector<double>> run(Module& m, int channels, const std::vector<double>& input, int block = 512)
{
    const pedaltest::Stereo out = pedaltest::runStereo(m, input, input, block);
    if (channels == 1)
        return {out.left};
    return {out.left, out.right};
}

void setKnobs(Module& m, float value)
{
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
    EXPECT_EQ(m->effect->uniqueID, fourCC(b.id));
    EXPECT_EQ(m->dispatchText(effGetEffectName), b.name);
    EXPECT_EQ(m->dispatchText(effGetProductString), b.product);
    EXPECT_EQ(m->dispatchText(effGetVendorString), "OVIX");
    EXPECT_EQ(dispatch(*m, effGetVendorVersion), 1000);
    EXPECT_EQ(dispatch(*m, effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(m->effect->numInputs, b.channels);
    EXPECT_EQ(m->effect->numOutputs, b.channels);
    EXPECT_EQ(m->effect->numPrograms, 16);
    EXPECT_EQ(m->effect->numParams, static_cast<VstInt32>(b.params.size()));
    EXPECT_TRUE(m->effect->flags & effFlagsCanDoubleReplacing);
    K_TypeBase& t = *m->object;
    EXPECT_EQ(t.getNumOfInJacks(), 1);
    EXPECT_EQ(t.getNumOfOutJacks(), 1);
    EXPECT_EQ(t.getNumOfInSig(0), b.channels);
    EXPECT_EQ(t.getNumOfOutSig(0), b.channels);
    EXPECT_EQ(t.getStartNumInSig(0), 0);
    EXPECT_EQ(t.getStartNumOutSig(0), 0);
    EXPECT_EQ(t.getDryInSigNum(), -1);
    EXPECT_EQ(t.getHeaderVersion(), 1);
}

TEST_P(PedalBundle, NamesLabelsAndDefaultTexts)
{
    const BundleRow& b = GetParam();
    auto m = make(b);
    ASSERT_TRUE(m && m->object);
    for (size_t i = 0; i < b.params.size(); ++i)
    {
        const int index = static_cast<int>(i);
        const ParamRow& p = b.params[i];
        EXPECT_EQ(m->paramName(index), p.name) << index;
        EXPECT_EQ(m->paramLabel(index), "") << index;
        EXPECT_EQ(m->paramDisplay(index), p.defaultText) << p.name;
        EXPECT_EQ(m->displayOf(index, m->object->getParameter(index)), p.defaultText) << p.name;
    }
    EXPECT_EQ(m->displayOf(0, 0.5f), "off");
    const int outside = static_cast<int>(b.params.size());
    EXPECT_EQ(m->object->getParameter(outside), 0.0f);
    EXPECT_EQ(m->paramName(outside), "");
    m->object->setParameter(outside, 0.3f); // ignored
    m->object->setParameter(-1, 0.3f);      // ignored
    EXPECT_EQ(m->object->getParameter(outside), 0.0f);
    EXPECT_EQ(m->object->getParameter(-1), 0.0f);
}

TEST_P(PedalBundle, PropertiesRecords)
{
    const BundleRow& b = GetParam();
    auto m = make(b);
    ASSERT_TRUE(m && m->object);
    for (size_t i = 0; i < b.params.size(); ++i)
    {
        // The engine's record is packed: copy it out before looking at it.
        const K_ParameterProperties& record = m->properties[i];
        VstParameterProperties r;
        std::memcpy(&r, &record.vst, sizeof r);
        const ParamRow& p = b.params[i];
        ASSERT_EQ(m->propertiesAnswers[i], 1) << p.name;
        EXPECT_STREQ(r.label, "") << p.name;
        EXPECT_EQ(record.extra[0], 1) << p.name;
        EXPECT_EQ(record.extra[1], 0) << p.name;
        switch (p.kind)
        {
        case Switch:
            EXPECT_EQ(r.flags, kVstParameterIsSwitch) << p.name;
            break;
        case Knob:
            EXPECT_EQ(r.flags, kVstParameterUsesFloatStep) << p.name;
            EXPECT_FLOAT_EQ(r.stepFloat, b.knobStep) << p.name;
            break;
        case Selector:
            EXPECT_EQ(r.flags, kVstParameterUsesIntegerMinMax) << p.name;
            EXPECT_EQ(r.minInteger, 0);
            EXPECT_EQ(r.maxInteger, 2);
            EXPECT_EQ(r.stepInteger, 1);
            break;
        }
    }
    K_ParameterProperties other{};
    EXPECT_FALSE(m->object->getParameterProperties(static_cast<VstInt32>(b.params.size()), &other.vst));
    EXPECT_FALSE(m->object->getParameterProperties(-1, &other.vst));
    EXPECT_FALSE(m->object->getParameterProperties(0, nullptr));

    // A VST host passes the plain 152-byte record through the dispatcher:
    // nothing beyond it is written.
    unsigned char buffer[sizeof(VstParameterProperties) + 8];
    std::memset(buffer, 0xAB, sizeof buffer);
    EXPECT_EQ(dispatch(*m, effGetParameterProperties, 0, 0, buffer), 1);
    for (size_t i = sizeof(VstParameterProperties); i < sizeof buffer; ++i)
        ASSERT_EQ(buffer[i], 0xAB) << i;
    EXPECT_EQ(dispatch(*m, effGetParameterProperties, 0, 0, nullptr), 0);
}

TEST_P(PedalBundle, ProgramsKeepTheirValuesAcrossTheHostsProgramChange)
{
    const BundleRow& b = GetParam();
    auto m = make(b);
    ASSERT_TRUE(m && m->object);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 1");
    char name[32] = "Clean";
    dispatch(*m, effSetProgramName, 0, 0, name);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Clean");
    EXPECT_EQ(m->dispatchText(effGetProgramNameIndexed, 3), "Init");
    char text[64] = {};
    EXPECT_EQ(dispatch(*m, effGetProgramNameIndexed, 16, 0, text), 0);
    EXPECT_EQ(dispatch(*m, effGetProgramNameIndexed, -1, 0, text), 0);

    const int last = static_cast<int>(b.params.size()) - 1;
    const float initial = m->object->getParameter(last);
    m->object->setParameter(last, 0.9f);
    m->object->setParameter(0, 0.0f);
    dispatch(*m, effSetProgram, 0, 1);
    EXPECT_EQ(dispatch(*m, effGetProgram), 1);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 2");
    EXPECT_EQ(m->object->getParameter(last), initial);
    EXPECT_EQ(m->object->getParameter(0), 1.0f);
    // Indices outside the programs change nothing.
    m->object->setProgram(-1);
    m->object->setProgram(16);
    EXPECT_EQ(dispatch(*m, effGetProgram), 1);
    dispatch(*m, effSetProgram, 0, 0);
    EXPECT_EQ(m->object->getParameter(last), 0.9f);
    EXPECT_EQ(m->object->getParameter(0), 0.0f);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Clean");
}

TEST_P(PedalBundle, OffPassesTheInputAfterTheFade)
{
    const BundleRow& b = GetParam();
    for (float off : {0.0f, 0.5f, 0.999f})
    {
        auto m = make(b);
        ASSERT_TRUE(m && m->object);
        run(*m, b.channels, pedaltest::noise(4096, 0.5, 7));
        m->object->setParameter(0, off);
        const std::vector<double> input = pedaltest::noise(8192, 0.5, 8);
        const auto out = run(*m, b.channels, input, 333);
        const size_t settled = 2 * 705; // fade-out and fade-in at 44.1 kHz
        for (const auto& channel : out)
            for (size_t i = settled; i < channel.size(); ++i)
                ASSERT_EQ(channel[i], input[i]) << "On/Off " << off << ", sample " << i;
        EXPECT_EQ(m->paramDisplay(0), "off");
    }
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
            const bool high =
                pattern == 0 || (pattern >= 2 && ((i + pattern) % 2 == 0)) || (pattern >= 4 && i % 3 == pattern % 3);
            m->object->setParameter(i, high ? 1.0f : 0.0f);
        }
        for (const auto& channel : run(*m, b.channels, pedaltest::noise(second, 1.0, 100 + s), 1024))
            for (double y : channel)
            {
                ASSERT_TRUE(std::isfinite(y)) << "second " << s;
                peak = std::max(peak, std::fabs(y));
            }
    }
    EXPECT_LT(peak, 100.0);
    EXPECT_GT(peak, 0.0);
    std::vector<std::vector<double>> tail;
    for (int s = 0; s < 2; ++s)
        tail = run(*m, b.channels, std::vector<double>(second, 0.0), 1024);
    for (const auto& channel : tail)
        for (double y : channel)
        {
            ASSERT_TRUE(std::isfinite(y));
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
    EXPECT_EQ(run(*longBlocks, b.channels, input, 1024), run(*shortBlocks, b.channels, input, 256));
}

INSTANTIATE_TEST_SUITE_P(Pedals, PedalBundle, ::testing::ValuesIn(bundles()),
                         [](const ::testing::TestParamInfo<BundleRow>& info) { return std::string(info.param.type); });
