// What every drive bundle shares: identity, texts, properties, programs,
// the crossfade's bypass, and robust block handling.

#include "AllocationProbe.h"
#include "DriveTestTools.h"
#include "FamilyChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <xmmintrin.h>

using kpmtest::Module;
namespace family = kpmtest::family;

namespace
{
using namespace family::kinds;

struct ParamRow
{
    const char* name;
    const char* label;
    family::Record kind;
    const char* defaultText;
    // The engine's text of the default, where it differs.
    const char* defaultTextOf = nullptr;
};

struct BundleRow
{
    const char* type;
    const char* name;
    const char* id;
    std::vector<ParamRow> params;
};

std::ostream& operator<<(std::ostream& os, const BundleRow& b) { return os << b.type; }

const ParamRow kOnOff = {"On/Off", "", Switch, "on"};

ParamRow knob(const char* name, const char* label = "", const char* text = "5.000000", const char* textOf = nullptr)
{
    return ParamRow{name, label, Knob, text, textOf};
}

const std::vector<BundleRow>& bundles()
{
    static const std::vector<BundleRow> rows = {
        {"Drive_06", "OD1", "KOD1", {kOnOff, knob("LEVEL"), knob("DRIVE")}},
        {"Booster", "Booster", "BOST", {kOnOff, {"Type", "", Selector, "Bass"}, knob("Tone"), knob("Boost")}},
        {"Drive_05", "FuzzFace", "FZFC", {kOnOff, knob("VOLUME"), knob("FUZZ")}},
        {"Drive_01",
         "BOSS_MT2",
         "KMT2",
         {kOnOff, knob("LEVEL"), knob("LOW", "dB", "0.002853"), knob("HIGH", "dB", "0.002841"),
          knob("MID FREQ", "Hz", "500.0000", "500"), knob("MIDDLE", "dB", "0.000000"), knob("DIST")}},
        {"Drive_02", "ibanezTS808", "MJCM", {kOnOff, knob("DRIVE"), knob("TONE"), knob("LEVEL")}},
        {"BodySim", "BodySim", "BDYS", {kOnOff, knob("Top"), knob("Body"), knob("Level")}},
        {"Drive_03", "BIGMUFF", "MJCM", {kOnOff, knob("volume"), knob("tone"), knob("sustain")}},
        {"Drive_04", "MXR_Distortion", "MJCM", {kOnOff, knob("OUTPUT"), knob("DIST")}},
    };
    return rows;
}

// A row as the shared checks read it: knobs step by 0.01, Booster's Type
// has three positions.
family::Param check(const ParamRow& p)
{
    return {p.name,        p.label,
            p.kind,        p.kind == Selector ? 2.0f : 0.01f,
            p.defaultText, p.defaultTextOf != nullptr ? p.defaultTextOf : p.defaultText};
}

std::unique_ptr<Module> make(const BundleRow& b, int block = 512, float rate = 44100.0f)
{
    return Module::open(b.type, block, rate);
}

using kpmtest::ref::noise;

// Every knob at its top, Booster's Type at Treble.
void maximum(Module& m)
{
    for (int i = 1; i < m.numParams; ++i)
        m.object->setParameter(i, 1.0f);
}

class DriveBundle : public ::testing::TestWithParam<BundleRow>
{
};
} // namespace

TEST_P(DriveBundle, IdentityAndJacks)
{
    const BundleRow& b = GetParam();
    auto m = make(b);
    ASSERT_TRUE(m && m->object);
    family::checkIdentity(*m, {b.name, b.name, family::fourCC(b.id), 1, 1, 1, 1, static_cast<int>(b.params.size())});
}

TEST_P(DriveBundle, NamesLabelsAndDefaultTexts)
{
    const BundleRow& b = GetParam();
    auto m = make(b);
    ASSERT_TRUE(m && m->object);
    for (size_t i = 0; i < b.params.size(); ++i)
        family::checkTexts(*m, static_cast<int>(i), check(b.params[i]));
    family::checkOutside(*m, static_cast<int>(b.params.size()));
}

TEST_P(DriveBundle, PropertiesRecords)
{
    const BundleRow& b = GetParam();
    auto m = make(b);
    ASSERT_TRUE(m && m->object);
    for (size_t i = 0; i < b.params.size(); ++i)
        family::checkRecord(*m, static_cast<int>(i), check(b.params[i]));
}

TEST_P(DriveBundle, ProgramsKeepTheirValuesAcrossTheHostsProgramChange)
{
    const BundleRow& b = GetParam();
    auto m = make(b);
    ASSERT_TRUE(m && m->object);
    family::checkPrograms(*m, static_cast<int>(b.params.size()) - 1, "Clean");
}

TEST_P(DriveBundle, SilenceInGivesSilenceOut)
{
    const BundleRow& b = GetParam();
    for (bool atMaximum : {false, true})
    {
        auto m = make(b);
        ASSERT_TRUE(m && m->object);
        if (atMaximum)
            maximum(*m);
        const std::vector<double> out = drivetest::run(*m, std::vector<double>(44100, 0.0));
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0.0) << (atMaximum ? "maximum, " : "defaults, ") << i;
    }
}

TEST_P(DriveBundle, OffPassesTheInputAfterTheFade)
{
    const BundleRow& b = GetParam();
    family::checkOffPassesInput([&] { return make(b); }, [](Module& m, const std::vector<double>& input, int block)
                                { return std::vector<std::vector<double>>{drivetest::run(m, input, block)}; });
}

TEST_P(DriveBundle, AMinuteOfLoudNoiseStaysFiniteAndBoundedAndDecaysInSilence)
{
    const BundleRow& b = GetParam();
    auto m = make(b, 1024);
    ASSERT_TRUE(m && m->object);
    maximum(*m);
    const size_t second = 44100;
    double peak = 0.0;
    for (int s = 0; s < 60; ++s)
    {
        for (double y : drivetest::run(*m, noise(second, 1.0, 100 + static_cast<unsigned>(s)), 1024))
        {
            ASSERT_TRUE(std::isfinite(y)) << "second " << s;
            peak = std::max(peak, std::fabs(y));
        }
    }
    EXPECT_LT(peak, 100.0);
    EXPECT_GT(peak, 0.0);
    std::vector<double> tail;
    for (int s = 0; s < 2; ++s)
        tail = drivetest::run(*m, std::vector<double>(second, 0.0), 1024);
    for (double y : tail)
    {
        ASSERT_TRUE(std::isfinite(y));
        ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL);
        ASSERT_LT(std::fabs(y), 1e-9);
    }
}

TEST_P(DriveBundle, EmptyBlockAfterAKnobChangeChangesNothing)
{
    const BundleRow& b = GetParam();
    auto a = make(b);
    auto ref = make(b);
    ASSERT_TRUE(a && a->object && ref && ref->object);
    const std::vector<double> warm = noise(2048, 0.3, 3);
    drivetest::run(*a, warm);
    drivetest::run(*ref, warm);
    for (auto* m : {a.get(), ref.get()})
        for (int i = 1; i < m->numParams; ++i)
            m->object->setParameter(i, 0.8f);
    kpmtest::StereoBlock empty(1);
    a->process(empty, 0);
    const std::vector<double> input = noise(4096, 0.3, 4);
    const std::vector<double> outA = drivetest::run(*a, input);
    const std::vector<double> outRef = drivetest::run(*ref, input);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(outA[i], outRef[i]) << i;
}

TEST_P(DriveBundle, BlockLongerThanTheBlockSizeRunsAsConsecutiveBlocks)
{
    const BundleRow& b = GetParam();
    auto longBlocks = make(b, 256);
    auto shortBlocks = make(b, 256);
    ASSERT_TRUE(longBlocks && longBlocks->object && shortBlocks && shortBlocks->object);
    const std::vector<double> input = noise(8192, 0.3, 5);
    for (auto* m : {longBlocks.get(), shortBlocks.get()})
        maximum(*m);
    const std::vector<double> outLong = drivetest::run(*longBlocks, input, 1024);
    const std::vector<double> outShort = drivetest::run(*shortBlocks, input, 256);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(outLong[i], outShort[i]) << i;
}

TEST_P(DriveBundle, BeforeAnyRateTheOutputIsSilentAndTheFpuModeIsKept)
{
    const BundleRow& b = GetParam();
    auto m = Module::load(b.type);
    ASSERT_TRUE(m && m->object);
    kpmtest::StereoBlock block(64);
    std::fill(block.left.begin(), block.left.end(), 0.5);
    std::fill(block.outLeft.begin(), block.outLeft.end(), 1.0);
    m->process(block, 64);
    for (double y : block.outLeft)
        ASSERT_EQ(y, 0.0);
    m->setup(512, 44100.0f);
    const std::vector<double> input = noise(64, 0.5, 9);
    std::copy(input.begin(), input.end(), block.left.begin());
    for (int i = 0; i < 4; ++i)
    {
        const unsigned int before = _mm_getcsr();
        m->process(block, 64);
        ASSERT_EQ(_mm_getcsr(), before) << "block " << i;
    }
}

TEST_P(DriveBundle, InstancesAtDifferentRatesDoNotDisturbEachOther)
{
    const BundleRow& b = GetParam();
    auto solo = make(b, 512, 44100.0f);
    auto a = make(b, 512, 44100.0f);
    auto other = make(b, 512, 48000.0f);
    ASSERT_TRUE(solo && solo->object && a && a->object && other && other->object);
    const std::vector<double> input = noise(512, 0.5, 11);
    for (int block = 0; block < 20; ++block)
    {
        drivetest::run(*other, input);
        const std::vector<double> outA = drivetest::run(*a, input);
        const std::vector<double> outSolo = drivetest::run(*solo, input);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ(outA[i], outSolo[i]) << "block " << block << ", sample " << i;
    }
}

TEST_P(DriveBundle, BlocksOfAnyLengthAllocateNothing)
{
    const BundleRow& b = GetParam();
    auto m = make(b, 256);
    ASSERT_TRUE(m && m->object);
    const std::vector<double> input = noise(4000, 0.5, 12);
    kpmtest::StereoBlock block(4000);
    std::copy(input.begin(), input.end(), block.left.begin());
    const int lengths[] = {1, 7, 256, 100, 1000, 3, 256, 4000, 2, 255};
    int round = 0;
    for (int n : lengths)
    {
        // Switch and turn knobs between blocks so fades and redesigns run.
        m->object->setParameter(0, round % 3 == 0 ? 0.0f : 1.0f);
        for (int i = 1; i < m->numParams; ++i)
            m->object->setParameter(i, 0.1f * static_cast<float>((round + i) % 10));
        kpmtest::AllocationProbe probe;
        probe.arm();
        m->process(block, n);
        EXPECT_EQ(probe.disarm(), 0) << "block of " << n;
        EXPECT_EQ(probe.frees(), 0) << "block of " << n;
        ++round;
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveBundle, ::testing::ValuesIn(bundles()),
                         [](const ::testing::TestParamInfo<BundleRow>& info) { return std::string(info.param.type); });

// Texts of values other than the defaults, through the host's display (the
// live value) and through the engine's (a given value).
TEST(DriveTexts, DisplayAndDisplayOf)
{
    struct Case
    {
        const char* type;
        int index;
        float value;
        const char* display;
        const char* displayOf;
    };
    const Case cases[] = {
        {"Drive_06", 0, 1.0f, "on", "on"},
        {"Drive_06", 0, 0.5f, "off", "off"},
        {"Drive_06", 0, 0.0f, "off", "off"},
        {"Drive_06", 1, 1.0f, "10.00000", "10.00000"},
        {"Drive_05", 2, 0.25f, "2.500000", "2.500000"},
        {"Drive_04", 1, 0.0f, "0.000000", "0.000000"},
        {"Booster", 1, 0.3329f, "Bass", "Bass"},
        {"Booster", 1, 0.333f, "Mid", "Mid"},
        {"Booster", 1, 0.6659f, "Mid", "Mid"},
        {"Booster", 1, 0.666f, "Treble", "Treble"},
        {"Booster", 1, 1.0f, "Treble", "Treble"},
        {"Drive_01", 2, 0.0f, "-15.0045", "-15.0045"},
        {"Drive_01", 2, 1.0f, "15.00326", "15.00326"},
        {"Drive_01", 3, 0.0f, "-15.0022", "-15.0022"},
        {"Drive_01", 3, 1.0f, "15.00086", "15.00086"},
        {"Drive_01", 4, 0.0f, "200.0000", "200"},
        {"Drive_01", 4, 0.75f, "1718.750", "1718"},
        {"Drive_01", 4, 1.0f, "5000.000", "5000"},
        {"Drive_01", 5, 0.0f, "-15.0000", "-15.0000"},
        {"Drive_01", 5, 0.25f, "-7.50000", "-7.50000"},
        {"Drive_01", 5, 1.0f, "15.00000", "15.00000"},
    };
    for (const Case& c : cases)
    {
        auto m = Module::load(c.type);
        ASSERT_TRUE(m && m->object);
        EXPECT_EQ(m->displayOf(c.index, c.value), c.displayOf) << c.type << " " << c.index << " at " << c.value;
        m->object->setParameter(c.index, c.value);
        EXPECT_EQ(m->paramDisplay(c.index), c.display) << c.type << " " << c.index << " at " << c.value;
    }
}
