// What the multi-channel amps and the amp with its own on/off switch share:
// identity, the parameter table with the texts of both display calls (only
// getParameterDisplayOf reaches the engine), the property records and the
// programs, checked through the real bundles.

#include "AmpTestSupport.h"
#include "FamilyChecks.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace amptest;
using kpmtest::Module;

namespace
{
// ParameterTable picks its expectations by this kind: a reserved index must ignore all calls,
// while the other kinds differ in the flags and steps of their property record.
// MaximumGainStaysStable uses it too, to move selectors separately from the rest.
enum Kind
{
    reserved,
    knob,
    toggle,
    selector
};

// A value and its texts: the host's display request and the engine's.
struct Text
{
    // The engine's text is asked for with this value as an argument; the host's text is read after
    // the parameter has been set to it. The two can differ, as in "LEAD" and "Lead".
    float value;
    const char* shown;
    const char* engine;
};

// A row's position in BundleCase::params is its parameter index, so unused indices need a kNone
// row to keep the later ones in place.
struct Param
{
    const char* name;
    Kind kind;
    float defaultValue;
    std::vector<Text> texts; // knobs show 10 x value and need none
};

struct BundleCase
{
    const char* type;
    const char* name;
    VstInt32 id;
    // Highest selector position counted from 0, so 5 stands for the six TONE positions. Rows
    // without a selector leave it at 0 and it is not read.
    int selectorLast;
    std::vector<Param> params; // from index 0
};

// Packs the first character into the top byte, so "MBDR" gives 0x4D424452. The reference to five
// chars accepts only four-character literals. The characters must be ASCII, since a negative char
// would sign-extend over its neighbours.
constexpr VstInt32 fourCC(const char (&id)[5])
{
    return static_cast<VstInt32>((static_cast<unsigned>(id[0]) << 24) | (static_cast<unsigned>(id[1]) << 16) |
                                 (static_cast<unsigned>(id[2]) << 8) | static_cast<unsigned>(id[3]));
}

// A knob row at the common default of 0.5; ParameterTable fills in the texts itself.
Param k(const char* name) { return {name, knob, 0.5f, {}}; }
// The 0.0 default matters: the program test compares it with what a reserved index returns.
const Param kNone = {"", reserved, 0.0f, {}};

// Built on the first call and kept for the whole run, so references to its rows stay valid.
// Selector texts sit on both sides of a threshold, and toggle rows include a value below 1.0 that
// must still read as off.
const std::vector<BundleCase>& bundles()
{
    static const std::vector<BundleCase> all = {
        {"MultiAmp_01",
         "NEW MesaDual",
         fourCC("MBDR"),
         2,
         {kNone,
          k("PRESENCE"),
          k("BASS"),
          k("MID"),
          k("TREBLE"),
          k("MASTER"),
          k("GAIN"),
          k("PRESENCE"),
          k("BASS"),
          k("MID"),
          k("TREBLE"),
          k("MASTER"),
          k("GAIN"),
          k("PRESENCE"),
          k("BASS"),
          k("MID"),
          k("TREBLE"),
          k("MASTER"),
          k("GAIN"),
          {"type",
           selector,
           1.0f,
           {{0.0f, "CLEAN", "CLEAN"},
            {0.329f, "CLEAN", "CLEAN"},
            {0.33f, "VINTAGE", "VINTAGE"},
            {0.659f, "VINTAGE", "VINTAGE"},
            {0.66f, "MODERN", "MODERN"},
            {1.0f, "MODERN", "MODERN"}}}}},
        {"MultiAmp_02",
         "NEW peavey",
         fourCC("MBDR"),
         1,
         {kNone,
          k("PRESENCE"),
          k("LOW"),
          k("MID"),
          k("HIGH"),
          k("POST"),
          k("PRE 1"),
          k("PRE 2"),
          {"type", selector, 1.0f, {{1.0f, "LEAD", "Lead"}, {0.99f, "RHYTHM", "Rhythm"}, {0.0f, "RHYTHM", "Rhythm"}}},
          {"CRUNCH", toggle, 0.0f, {{1.0f, "CRUNCH", "CRUNCH"}, {0.5f, "CLEAN", "CLEAN"}}},
          {"BRIGHT", toggle, 0.0f, {{1.0f, "On", "on"}, {0.0f, "Off", "off"}}},
          k("RESO")}},
        {"MultiAmp_03",
         "NEW DiezelHerbert",
         fourCC("DZBT"),
         2,
         {kNone,
          {"type",
           selector,
           1.0f,
           {{0.32f, "CHANNEL1", "CH1"},
            {0.33f, "CHANNEL2", "CH2"},
            {0.659f, "CHANNEL2", "CH2"},
            {0.66f, "CHANNEL3", "CH3"}}},
          k("Gain"),
          k("Volume"),
          k("Treble"),
          k("Middle"),
          k("Bass"),
          {"MID CUT", toggle, 1.0f, {{1.0f, "On", "on"}, {0.99f, "Off", "off"}}},
          k("Intense"),
          k("Level"),
          kNone,
          kNone,
          k("Presence"),
          k("Deep")}},
        {"MultiAmp_04",
         "NEW MATCHLESS_DC30",
         fourCC("MBDR"),
         5,
         {kNone,
          // The positions are compared in double precision: 0.166f lies below
          // 0.166, 0.333f, 0.666f and 0.833f above their constants.
          {"TONE",
           selector,
           0.5f,
           {{0.0f, "1", "1"},
            {0.166f, "1", "1"},
            {0.2f, "2", "2"},
            {0.333f, "3", "3"},
            {0.5f, "4", "4"},
            {0.666f, "5", "5"},
            {0.833f, "6", "6"},
            {1.0f, "6", "6"}}},
          k("BASS"),
          k("CUT"),
          k("TREBLE"),
          k("MASTER"),
          k("VOLUME1"),
          k("VOLUME2"),
          {"type", toggle, 1.0f, {{1.0f, "CLEAN", "CLEAN"}, {0.999f, "DRIVE", "DRIVE"}}}}},
        {"GtrAmp_03",
         "NEW Marshall_Guvnor",
         fourCC("MJCM"),
         0,
         {{"On/Off", toggle, 1.0f, {{1.0f, "on", "on"}, {0.0f, "off", "off"}, {0.99f, "off", "off"}}},
          k("GAIN"),
          k("BASS"),
          k("MIDDLE"),
          k("TREBLE"),
          k("LEVEL")}},
    };
    return all;
}

class MultiAmpBundle : public BundleTest<BundleCase, bundles>
{
protected:
    // Reserved rows count as well: MesaDual has 20 parameters, with its selector at index 19. The
    // result is also the first index out of range.
    int paramCount() const { return static_cast<int>(bundle().params.size()); }
};

} // namespace

TEST_P(MultiAmpBundle, Identity)
{
    auto m = make();
    ASSERT_TRUE(m) << bundle().type;
    kpmtest::family::checkIdentity(*m,
                                   {bundle().name, bundle().name, bundle().id, 1, 1, 1, 1, paramCount(), 16, nullptr});
}

// Names, labels, both display calls and the property records, row by row.
TEST_P(MultiAmpBundle, ParameterTable)
{
    auto m = make();
    ASSERT_TRUE(m);
    K_TypeBase* o = m->object;
    for (int i = 0; i < paramCount(); ++i)
    {
        const Param& row = bundle().params[static_cast<size_t>(i)];
        const K_ParameterProperties& p = m->properties[static_cast<size_t>(i)];
        K_ParameterProperties expected;
        // The record is compared with memcmp later, so padding has to be cleared too, before any
        // field is set.
        std::memset(&expected, 0, sizeof expected);
        if (row.kind == reserved)
        {
            // A marker text: a reserved index must leave the caller's buffer as it was through all
            // four calls.
            char text[64] = "keep";
            o->getParameterName(i, text);
            o->getParameterLabel(i, text);
            o->getParameterDisplay(i, text);
            o->getParameterDisplayOf(i, 0.5f, text);
            EXPECT_STREQ(text, "keep") << i;
            o->setParameter(i, 0.7f);
            EXPECT_EQ(o->getParameter(i), 0.0f) << i;
            EXPECT_EQ(m->propertiesAnswers[static_cast<size_t>(i)], 0) << i;
            EXPECT_EQ(std::memcmp(&p, &expected, sizeof expected), 0) << "cleared record of " << i;
            continue;
        }
        EXPECT_EQ(m->paramName(i), row.name) << i;
        EXPECT_EQ(m->paramLabel(i), "") << i;
        // Has to come before the text loop, which overwrites the value.
        EXPECT_EQ(o->getParameter(i), row.defaultValue) << i;
        std::vector<Text> texts = row.texts;
        // The texts are ten times the value in eight characters, so 0.25 gives 2.500000 while 10
        // has room for one decimal fewer.
        if (row.kind == knob)
            texts = {{0.0f, "0.000000", "0.000000"}, {0.25f, "2.500000", "2.500000"}, {1.0f, "10.00000", "10.00000"}};
        for (const Text& t : texts)
        {
            // Asked before the value is set: for a knob's first text the parameter still holds 0.5
            // while 0.0 is passed, so an answer built from the stored value would fail.
            EXPECT_EQ(m->displayOf(i, t.value), t.engine) << "parameter " << i << " at " << t.value;
            o->setParameter(i, t.value);
            EXPECT_EQ(m->paramDisplay(i), t.shown) << "parameter " << i << " at " << t.value;
        }
        o->setParameter(i, row.defaultValue);

        EXPECT_EQ(m->propertiesAnswers[static_cast<size_t>(i)], 1) << i;
        // Set for every index in use; in a reserved index's record it stays 0.
        expected.extra[0] = 1;
        switch (row.kind)
        {
        case knob:
            expected.vst.flags = kVstParameterUsesFloatStep;
            expected.vst.stepFloat = 0.01f;
            break;
        case toggle:
            expected.vst.flags = kVstParameterIsSwitch;
            break;
        default:
            // The minimum stays 0 from the memset, so the positions run from 0 to selectorLast.
            expected.vst.flags = kVstParameterUsesIntegerMinMax;
            expected.vst.maxInteger = bundle().selectorLast;
            expected.vst.stepInteger = 1;
            break;
        }
        // Compares the whole record, so a field not set above must be zero in the bundle's answer.
        EXPECT_EQ(std::memcmp(&p, &expected, sizeof expected), 0) << "properties of " << i;
    }
    char text[64] = "keep";
    o->getParameterDisplayOf(paramCount(), 0.5f, text);
    EXPECT_STREQ(text, "keep");
    K_ParameterProperties untouched;
    // A non-zero fill shows whether the refused call still writes to extra, which lies outside the
    // vst member passed in.
    std::memset(&untouched, 0x5a, sizeof untouched);
    EXPECT_FALSE(o->getParameterProperties(paramCount(), &untouched.vst));
    EXPECT_EQ(untouched.extra[1], 0x5a);
}

TEST_P(MultiAmpBundle, ProgramsCarryTheDefaultsAndNames)
{
    auto m = make();
    ASSERT_TRUE(m);
    K_TypeBase* o = m->object;
    // The current program's name carries a one-based number, whereas the indexed call below
    // returns the bare "Init".
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 1");
    char text[64] = {};
    EXPECT_TRUE(o->getProgramNameIndexed(0, 3, text));
    EXPECT_STREQ(text, "Init");
    EXPECT_FALSE(o->getProgramNameIndexed(0, 16, text));

    // A program keeps what was set while it was current; the others keep
    // the defaults.
    const int knobIndex = bundle().params[1].kind == knob ? 1 : 2;
    // Must differ from the knob's default of 0.5, otherwise the checks after each program change
    // could not tell the programs apart.
    o->setParameter(knobIndex, 0.9f);
    o->setProgram(3);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 4");
    for (int i = 0; i < paramCount(); ++i)
        EXPECT_EQ(o->getParameter(i), bundle().params[static_cast<size_t>(i)].defaultValue) << i;
    char newName[] = "Crunch";
    o->setProgramName(newName);
    // A name that was set comes back without a number.
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Crunch");
    o->setProgram(0);
    EXPECT_EQ(o->getParameter(knobIndex), 0.9f);
    // Valid programs are 0 to 15; a request beyond them leaves the current one selected.
    o->setProgram(16);
    EXPECT_EQ(o->getProgram(), 0);
}

// The curves of each instance's own factor.
TEST_P(MultiAmpBundle, InstancesAtDifferentRatesKeepTheirOwnCurves) { expectInstancesKeepTheirOwnRates(); }

// Every knob and switch at its top (selectors at each end), a loud input
// beyond full scale: the sound stays finite and bounded.
TEST_P(MultiAmpBundle, MaximumGainStaysStable)
{
    for (float end : {0.0f, 1.0f})
    {
        // A new instance for each end, so no filter state carries over from the first pass.
        auto m = make(44100.0f, 512);
        ASSERT_TRUE(m);
        for (int i = 0; i < paramCount(); ++i)
            m->object->setParameter(i, bundle().params[static_cast<size_t>(i)].kind == selector ? end : 1.0f);
        const int block = 512;
        std::vector<double> in(block), out(block);
        double* ins[1] = {in.data()};
        double* outs[1] = {out.data()};
        double peak = 0.0;
        for (int b = 0; b < 200; ++b)
        {
            for (int j = 0; j < block; ++j)
            {
                const double t = (b * block + j) / 44100.0;
                // A sweep whose frequency is 40 + 3000 t Hz: over 200 blocks of 512 samples, about
                // 2.3 s, it climbs from 40 Hz to roughly 7 kHz. Time counts from the first block,
                // which keeps the phase continuous across blocks.
                in[static_cast<size_t>(j)] = 1.8 * std::sin(2.0 * kPi * (40.0 * t + 1500.0 * t * t));
            }
            m->process(ins, outs, block);
            for (double v : out)
            {
                // Needed before the maximum: std::max(peak, NaN) returns peak, so a NaN would go
                // unnoticed.
                ASSERT_TRUE(std::isfinite(v)) << "block " << b;
                peak = std::max(peak, std::fabs(v));
            }
        }
        EXPECT_LT(peak, 32.0) << "selectors at " << end;
        // The lower bound keeps a silent bundle from passing as stable.
        EXPECT_GT(peak, 1e-3) << "selectors at " << end;
    }
}

// The end is exclusive, so 0 to 4 cover the five rows of bundles(). A new row is tested only once
// this end is raised, and an end beyond the table would index past it.
INSTANTIATE_TEST_SUITE_P(MultiChannelAmps, MultiAmpBundle, ::testing::Range<size_t>(0, 5), MultiAmpBundle::name);
