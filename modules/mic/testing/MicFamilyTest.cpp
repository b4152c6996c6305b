// The four microphone bundles: identity, parameters and their texts,
// properties and programs, and the room model and capsule against responses
// worked out from their formulas and tables.

#include "Mic_01/SM57Tables.h"
#include "Mic_02/NEUMANN_U87Tables.h"
#include "Mic_03/AKG_C414Tables.h"
#include "Mic_04/SENNHEISER_MD421Tables.h"

#include "CabinetReference.h"
#include "FamilyChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace cabtest;
using kpmtest::Module;

namespace
{
using kpmtest::family::fourCC;

struct MicCase
{
    const char* type;
    const char* name;
    VstInt32 id;
    int stages;
    Table capsule;
    double outputGain;
};

const std::vector<MicCase>& cases()
{
    using namespace SM57Tables;
    using namespace NEUMANN_U87Tables;
    using namespace AKG_C414Tables;
    using namespace SENNHEISER_MD421Tables;
    static const std::vector<MicCase> all = {
        {"Mic_01", "SM57", fourCC("SM57"), 9, table(sm57Num, sm57Frq, sm57Q, sm57Gain), SM57Tables::outputGain},
        {"Mic_02", "NEUMANN_U87", fourCC("NU87"), 10,
         table(NEUMANN_U87Num, NEUMANN_U87Frq, NEUMANN_U87Q, NEUMANN_U87Gain), NEUMANN_U87Tables::outputGain},
        {"Mic_03", "AKG_C414", fourCC("C414"), 14, table(AKG_C414Num, AKG_C414Frq, AKG_C414Q, AKG_C414Gain),
         AKG_C414Tables::outputGain},
        {"Mic_04", "SENNHEISER_MD421", fourCC("D421"), 10,
         table(SENNHEISER_MD421Num, SENNHEISER_MD421Frq, SENNHEISER_MD421Q, SENNHEISER_MD421Gain),
         SENNHEISER_MD421Tables::outputGain},
    };
    return all;
}

std::unique_ptr<Module> open(const char* type, float rate = 44100.0f, int block = 256)
{
    return Module::open(type, block, rate);
}

// The level curve at the three RoomSize positions whose values are known:
// 1.0 in the middle, 0.6875 at both ends.
double levelAt(double roomSize) { return roomSize == 0.5 ? 1.0 : 0.6875; }

// Sets the knobs and lets one silent block carry every ramp to its target;
// the room stays empty.
void settle(Module& m, float roomSize, float sideways)
{
    m.object->setParameter(1, roomSize);
    m.object->setParameter(2, sideways);
    run(m, std::vector<double>(256, 0.0));
}

std::vector<double> expectedImpulse(const MicCase& mic, const RoomWeights& w, double fs, int frames)
{
    return impulseResponse([&](double f)
                           { return roomResponse(w, fs, f) * cascadeResponse(mic.capsule, fs, f) * mic.outputGain; },
                           fs, frames);
}

class MicBundle : public ::testing::TestWithParam<size_t>
{
protected:
    const MicCase& bundle() const { return cases()[GetParam()]; }
};

std::string caseName(const ::testing::TestParamInfo<size_t>& info) { return cases()[info.param].type; }
} // namespace

TEST_P(MicBundle, IdentityAndCounts)
{
    auto m = open(bundle().type);
    ASSERT_TRUE(m && m->object) << bundle().type;
    kpmtest::family::checkIdentity(*m, {bundle().name, "KPM PLUG-In", bundle().id, 1, 1, 1, 1, 3});
    EXPECT_EQ(bundle().capsule.count, bundle().stages);
}

// Names, labels, the texts of the current value and of any value, and the
// properties records: parameter 0 has none and no function.
TEST_P(MicBundle, ParametersTextsAndProperties)
{
    auto m = open(bundle().type);
    ASSERT_TRUE(m && m->object);
    const char* const names[] = {"", "RoomSize", "Sideways"};
    const float defaults[] = {0.0f, 0.0f, 0.5f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m->paramName(i), names[i]);
        EXPECT_EQ(m->paramLabel(i), "");
        EXPECT_EQ(m->object->getParameter(i), defaults[i]) << i;
    }
    m->object->setParameter(0, 0.9f);
    EXPECT_EQ(m->object->getParameter(0), 0.0f);
    m->object->setParameter(1, 0.25f);
    EXPECT_EQ(m->paramDisplay(1), "0.250000");

    struct Text
    {
        int index;
        float value;
        const char* text;
    };
    const Text texts[] = {
        {1, 0.0f, "0.000000"},  {1, 0.5f, "2.500000"},    {1, 1.0f, "10.00000"}, {2, 0.0f, "L10.0000"},
        {2, 0.25f, "L5.00000"}, {2, 0.4997f, "L0.00599"}, {2, 0.5f, "C0.00000"}, {2, 0.5002f, "C0.00399"},
        {2, 0.75f, "R5.00000"}, {2, 1.0f, "R10.0000"},    {0, 0.5f, ""},
    };
    for (const Text& t : texts)
        EXPECT_EQ(m->displayOf(t.index, t.value), t.text) << t.index << " at " << t.value;

    ASSERT_EQ(m->propertiesAnswers, (std::vector<int>{0, 1, 1}));
    for (int i = 1; i < 3; ++i)
    {
        // The record is packed: read its fields by value.
        const K_ParameterProperties& p = m->properties[static_cast<size_t>(i)];
        const VstInt32 flags = p.vst.flags;
        const float step = p.vst.stepFloat;
        const int extra0 = p.extra[0], extra1 = p.extra[1];
        EXPECT_EQ(flags, kVstParameterUsesFloatStep) << i;
        EXPECT_EQ(step, 1.0f) << i;
        EXPECT_EQ(p.vst.label[0], 0) << i;
        EXPECT_EQ(extra0, 1) << i;
        EXPECT_EQ(extra1, 0) << i;
    }
    K_ParameterProperties record;
    EXPECT_FALSE(m->object->getParameterProperties(3, &record.vst));
    EXPECT_FALSE(m->object->getParameterProperties(-1, &record.vst));
    EXPECT_FALSE(m->object->getParameterProperties(1, nullptr));
    // A VST host's record ends after the VST fields: nothing past them is written.
    unsigned char host[sizeof(VstParameterProperties) + 2];
    std::memset(host, 0xAB, sizeof host);
    EXPECT_EQ(m->effect->dispatcher(m->effect, effGetParameterProperties, 1, 0, host, 0.0f), 1);
    EXPECT_EQ(host[sizeof(VstParameterProperties)], 0xAB);
    EXPECT_EQ(host[sizeof(VstParameterProperties) + 1], 0xAB);
}

// Sixteen programs with their own knob values; names "Init <n>" until renamed;
// indices outside 0..15 are refused.
TEST_P(MicBundle, Programs)
{
    auto m = open(bundle().type);
    ASSERT_TRUE(m && m->object);
    K_TypeBase* o = m->object;
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 1");
    o->setProgram(5);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 6");
    o->setParameter(1, 0.7f);
    o->setParameter(2, 0.1f);
    char name[] = "A name longer than twenty-three";
    o->setProgramName(name);
    for (VstInt32 outside : {-1, 16, 1000})
        o->setProgram(outside);
    EXPECT_EQ(o->getProgram(), 5);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "A name longer than twen");
    o->setProgram(0);
    EXPECT_EQ(o->getParameter(1), 0.0f);
    EXPECT_EQ(o->getParameter(2), 0.5f);
    o->setProgram(5);
    EXPECT_EQ(o->getParameter(1), 0.7f);
    EXPECT_EQ(o->getParameter(2), 0.1f);
    char text[64] = {};
    EXPECT_TRUE(o->getProgramNameIndexed(0, 5, text));
    EXPECT_STREQ(text, "A name longer than twen");
    EXPECT_TRUE(o->getProgramNameIndexed(0, 15, text));
    EXPECT_STREQ(text, "Init");
    std::strcpy(text, "unchanged");
    EXPECT_FALSE(o->getProgramNameIndexed(0, 16, text));
    EXPECT_FALSE(o->getProgramNameIndexed(0, -1, text));
    EXPECT_STREQ(text, "unchanged");
}

// The room at the default knobs (RoomSize 0, Sideways 0.5) and the capsule,
// at the rate with its own crossover set and at another.
TEST_P(MicBundle, ImpulseResponseFollowsTheRoomAndTheCapsule)
{
    for (double fs : {44100.0, 48000.0})
    {
        auto m = open(bundle().type, static_cast<float>(fs));
        ASSERT_TRUE(m && m->object);
        settle(*m, 0.0f, 0.5f);
        const int frames = 4096; // past the longest reflection
        const std::vector<double> got = run(*m, impulse(frames));
        const std::vector<double> expected = expectedImpulse(bundle(), roomWeights(0.0, 0.5, levelAt(0.0)), fs, frames);
        EXPECT_LT(relativeError(got, expected), 1e-6) << fs;
    }
}

INSTANTIATE_TEST_SUITE_P(All, MicBundle, ::testing::Range<size_t>(0, 4), caseName);

// RoomSize sets the level (1.0 at 0.5, 0.6875 at both ends), the distance and
// the wet and dry gains; Sideways away from the middle weights the three
// bands, at the middle it weights nothing.
TEST(MicRoom, RoomSizeAndSidewaysFollowTheirCurves)
{
    const MicCase& mic = cases()[0];
    const double fs = 44100.0;
    for (float room : {0.0f, 0.5f, 1.0f})
        for (float side : {0.0f, 0.5f, 1.0f})
        {
            auto m = open(mic.type, static_cast<float>(fs));
            ASSERT_TRUE(m && m->object);
            settle(*m, room, side);
            RoomWeights w = roomWeights(room, side, levelAt(room));
            if (side == 0.5f)
                w.band[0] = w.band[1] = w.band[2] = 1.0;
            const int frames = 4096;
            const std::vector<double> got = run(*m, impulse(frames));
            EXPECT_LT(relativeError(got, expectedImpulse(mic, w, fs, frames)), 1e-6)
                << "RoomSize " << room << " Sideways " << side;
        }
}

// A knob change moves every gain and weight linearly across exactly one
// block, from the old position at its first frame to the new one at its
// last. An impulse at frame k of the block meets the position of frame k:
// its first output sample shows it. A block of one frame keeps the old
// position, and the next block starts at the new one.
TEST(MicRoom, KnobChangesRampAcrossOneBlock)
{
    const MicCase& mic = cases()[0];
    const double fs = 44100.0;
    const auto firstSample = [&](double room, double side, double level)
    { return expectedImpulse(mic, roomWeights(room, side, level), fs, 1)[0]; };

    const int n = 64;
    for (int k : {0, 21, 63})
    {
        auto m = open(mic.type, static_cast<float>(fs));
        ASSERT_TRUE(m && m->object);
        settle(*m, 0.0f, 0.0f);
        m->object->setParameter(1, 0.5f);
        m->object->setParameter(2, 1.0f);
        std::vector<double> block(n, 0.0);
        block[static_cast<size_t>(k)] = 1.0;
        const std::vector<double> out = run(*m, block, n);
        // RoomSize moves 0 -> 0.5 (its level 0.6875 -> 1.0); Sideways 0 -> 1
        // leaves the off-axis amount at 1 throughout.
        const double t = k / (n - 1.0);
        const double expected = firstSample(0.5 * t, 0.0, 0.6875 + t * (1.0 - 0.6875));
        EXPECT_NEAR(out[static_cast<size_t>(k)], expected, 1e-6 * std::fabs(expected)) << "frame " << k;
        for (int i = 0; i < k; ++i)
            ASSERT_EQ(out[static_cast<size_t>(i)], 0.0);
    }

    auto m = open(mic.type, static_cast<float>(fs));
    ASSERT_TRUE(m && m->object);
    settle(*m, 0.0f, 0.5f);
    m->object->setParameter(1, 1.0f);
    m->object->setParameter(2, 0.0f);
    const double before = run(*m, impulse(1), 1)[0];
    EXPECT_NEAR(before, firstSample(0.0, 0.5, 0.6875), 1e-6 * std::fabs(before));
    run(*m, std::vector<double>(20000, 0.0)); // the room and the capsule fall silent again
    const double after = run(*m, impulse(1), 1)[0];
    EXPECT_NEAR(after, firstSample(1.0, 0.0, 0.6875), 1e-6 * std::fabs(after));
}

// A rate request equal to the current rate keeps the room and the capsule
// ringing; a different rate starts from silence.
// Once a silent block has carried the knobs' ramps to their targets, how
// the stream is cut into blocks, and whether a block runs in place, changes
// no sample:
// one-frame blocks against blocks of a chunk, of more and of an odd count,
// over more than the half-second history so that its reads wrap. At 1000 Hz
// a chunk is shorter than the shortest read.
TEST(MicRoom, BlockSizesAndInPlaceChangeNoSample)
{
    for (float rate : {44100.0f, 1000.0f})
    {
        const std::vector<double> input = noise(30000, 11);
        const auto played = [&](int block, bool inPlace)
        {
            auto m = open("Mic_03", rate);
            settle(*m, 0.6f, 0.2f);
            return runBlocks(*m, input, block, block, inPlace);
        };
        const std::vector<double> expected = played(1, false);
        for (int block : {64, 1000, 4096, 7})
            for (bool inPlace : {false, true})
                EXPECT_EQ(firstDifference(played(block, inPlace), expected), -1)
                    << rate << " Hz, blocks of " << block << (inPlace ? " in place" : "");
    }
}

TEST(MicLifecycle, OnlyANewRateStartsAfresh)
{
    auto a = open("Mic_02");
    auto b = open("Mic_02");
    ASSERT_TRUE(a && a->object && b && b->object);
    std::vector<double> input(6000, 0.0);
    input[0] = 1.0;
    input[1500] = -0.5;
    const std::vector<double> first(input.begin(), input.begin() + 1000);
    const std::vector<double> rest(input.begin() + 1000, input.end());
    run(*a, first);
    run(*b, first);
    a->object->setSampleRate(44100.0f);
    EXPECT_EQ(run(*a, rest), run(*b, rest));

    a->object->setSampleRate(48000.0f);
    for (double v : run(*a, std::vector<double>(3000, 0.0)))
        ASSERT_EQ(v, 0.0);
}

// The lowest and highest usable rates size the history and its reads so
// that every read stays inside it and the output stays finite. (The hostile
// rates, empty blocks and bad samples every bundle meets are in the
// conformance table.)
TEST(MicLifecycle, ExtremeUsableRatesKeepEveryReadInside)
{
    auto m = open("Mic_03");
    ASSERT_TRUE(m && m->object);
    for (double rate : {1000.0, 768000.0})
    {
        m->object->setSampleRate(static_cast<float>(rate));
        double energy = 0.0;
        for (double v : run(*m, impulse(static_cast<int>(rate / 2))))
        {
            ASSERT_TRUE(std::isfinite(v)) << rate;
            energy += v * v;
        }
        EXPECT_GT(energy, 0.0) << rate;
    }
}
