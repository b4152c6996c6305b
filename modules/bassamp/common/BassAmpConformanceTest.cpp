// What every bass-amp bundle shares, checked through the real bundles:
// identity, parameter names, labels, texts and property records, programs,
// the first sample after a rate, instances at two rates side by side and a
// long run with every knob at its top.

#include "BassAmpTestSupport.h"
#include "FamilyChecks.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace bassamptest;
using kpmtest::Module;

namespace
{
// Selects which property record NamesLabelsTextsAndProperties expects: a float step for a knob,
// the switch flag for a toggle, an integer range for a selector.
enum Kind
{
    knob,
    toggle,
    selector
};

// One row of expected answers for a parameter. The texts must match character for character, so
// number texts carry their exact digits: 12 is "12.00000", while 1 is "1.000000".
struct ParamCase
{
    const char* name;
    const char* label;
    Kind kind;
    float defaultValue;
    // Texts at 0, 0.5 and 1.
    const char* texts[3];
};

struct BundleCase
{
    const char* type;
    const char* name;
    VstInt32 id;
    // Position sets the index: params[0] describes parameter 1, because parameter 0 is reserved
    // and answers nothing.
    std::vector<ParamCase> params; // parameters 1 .. N-1
    // Highest integer position of a selector. It is read for that kind alone, so bundles without a
    // selector leave it at 0.
    int selectorLast;
};

// Packs four characters with the first in the top byte: "BSMN" gives 0x42534D4E. The casts through
// unsigned char stop a negative char from smearing its sign over the other bytes, and the array
// reference of five rejects a literal of any other length at compile time.
constexpr VstInt32 fourCC(const char (&s)[5])
{
    return static_cast<VstInt32>((static_cast<unsigned>(static_cast<unsigned char>(s[0])) << 24) |
                                 (static_cast<unsigned>(static_cast<unsigned char>(s[1])) << 16) |
                                 (static_cast<unsigned>(static_cast<unsigned char>(s[2])) << 8) |
                                 static_cast<unsigned>(static_cast<unsigned char>(s[3])));
}

// 1 .. 12, 0 .. 10, 1 .. 10 and -5 .. 5 knobs, the on/off switch.
const ParamCase knob12(const char* n) { return {n, "", knob, 0.5f, {"1.000000", "6.500000", "12.00000"}}; }
const ParamCase knob10(const char* n) { return {n, "", knob, 0.5f, {"0.000000", "5.000000", "10.00000"}}; }
// The middle text follows from a linear range: 1 + 0.5 * 9 = 5.5 here, and 1 + 0.5 * 11 = 6.5 for
// knob12.
const ParamCase knob1to10(const char* n) { return {n, "", knob, 0.5f, {"1.000000", "5.500000", "10.00000"}}; }
const ParamCase knobPlusMinus5(const char* n) { return {n, "", knob, 0.5f, {"-5.00000", "0.000000", "5.000000"}}; }
const ParamCase dB15(const char* n) { return {n, "dB", knob, 0.5f, {"-15.0000", "0.000000", "15.00000"}}; }
// Exactly 0.5 still reads as the lower state, which pins down which side of the threshold the
// midpoint belongs to.
const ParamCase onOff(const char* n, float d) { return {n, "", toggle, d, {"off", "off", "on"}}; }

// Built once on the first call and kept until exit, so the references handed out by bundle() and
// param() stay valid throughout a test. The position in this list is the test parameter.
const std::vector<BundleCase>& bundles()
{
    static const std::vector<BundleCase> all = {
        {"BassAmp_06",
         "NEW FenderBASSMAN59",
         fourCC("BSMN"),
         {knob12("PRESENCE"), knob12("MIDDLE"), knob12("BASS"), knob12("TREBLE"), knob12("VOLUME")},
         0},
        {"BassAmp_05",
         "NEW MARSHALL_SUPERBASS",
         fourCC("1992"),
         {knob10("PRESENCE"), knob10("BASS"), knob10("MIDDLE"), knob10("TREBLE"), knob10("VOLUME1"), knob10("VOLUME2")},
         0},
        {"BassAmp_04",
         "NEW Fenderbassman100",
         fourCC("B100"),
         {onOff("DEEP", 0.0f), knob1to10("VOLUME"), knob1to10("TREBLE"), knob1to10("BASS"), knob1to10("MASTER")},
         0},
        {"BassAmp_03",
         "NEW ACOUSTIC370",
         fourCC("A370"),
         {onOff("BRT", 0.0f), knob10("VOLUME"), knobPlusMinus5("TREBLE"), knobPlusMinus5("MIDRANGE"),
          knobPlusMinus5("BASS"), knobPlusMinus5("50Hz"), knobPlusMinus5("100Hz"), knobPlusMinus5("200Hz"),
          knobPlusMinus5("300Hz"), knobPlusMinus5("400Hz")},
         0},
        {"BassAmp_02",
         "AMPEG_SVT",
         fourCC("AMPG"),
         {onOff("UltraLow", 0.0f),
          onOff("UltraHi", 0.0f),
          knob10("Bass"),
          knob10("MidRange"),
          knob10("Treble"),
          knob10("Master"),
          knob10("Gain"),
          {"Freq", "Hz", selector, 0.5f, {"220", "800", "3000"}}},
         4},
        {"BassAmp_01",
         "NEW HARTKE_HA3500",
         fourCC("HTKY"),
         {knob10("TUBE"),
          knob10("SOLID"),
          {"COMP", "", knob, 0.5f, {"OFF", "5.000000", "Inf"}},
          {"LOWPASS", "", knob, 0.5f, {"-18.0000", "0.000000", "18.00000"}},
          {"HIGHPASS", "", knob, 0.5f, {"-18.0000", "0.000000", "18.00000"}},
          knob10("MASTER"),
          {"IN/OUT", "", toggle, 1.0f, {"OUT", "OUT", "IN"}},
          dB15("30 Hz"),
          dB15("64 Hz"),
          dB15("125 Hz"),
          dB15("250 Hz"),
          dB15("500 Hz"),
          dB15("1 kHz"),
          dB15("2 kHz"),
          dB15("3 kHz"),
          dB15("5 kHz"),
          dB15("8 kHz")},
         0},
    };
    return all;
}

class BassAmpBundle : public ::testing::TestWithParam<size_t>
{
protected:
    const BundleCase& bundle() const { return bundles()[GetParam()]; }
    // Takes the bundle's own parameter index, from 1 to paramCount() - 1. Index 0 would turn into
    // a huge size_t and read outside the vector, so the loops below start at 1.
    const ParamCase& param(int i) const { return bundle().params[static_cast<size_t>(i - 1)]; }
    // Adds the reserved parameter 0 to the listed ones: five rows for BassAmp_06 make a count of
    // 6.
    int paramCount() const { return static_cast<int>(bundle().params.size()) + 1; }
    // Returns null if the module or its object could not be created, so each test asserts the
    // pointer before using it.
    std::unique_ptr<Module> make(float rate = 44100.0f, int block = 256) const
    {
        return bassamptest::make(bundle().type, rate, block);
    }
};

// Becomes the suffix of each test name. GoogleTest accepts only letters, digits and underscores
// here and needs the names to be unique, so a new type must meet both.
std::string name(const ::testing::TestParamInfo<size_t>& info) { return bundles()[info.param].type; }

// A bass-like test signal: a low note with an overtone and a decay.
std::vector<double> bassSignal(int frames, double fs, double level)
{
    std::vector<double> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / fs;
        s[static_cast<size_t>(i)] =
            level * std::exp(-1.5 * t) * (std::sin(2.0 * kPi * 55.0 * t) + 0.3 * std::sin(2.0 * kPi * 660.0 * t));
    }
    return s;
}
} // namespace

TEST_P(BassAmpBundle, IdentityAndCounts)
{
    auto m = make();
    ASSERT_TRUE(m) << bundle().type;
    // The sixteen programs stated here are the range the later tests rely on: 15 is the last valid
    // index and 16 the first refused one.
    kpmtest::family::checkIdentity(*m,
                                   {bundle().name, bundle().name, bundle().id, 1, 1, 1, 1, paramCount(), 16, nullptr});
}

TEST_P(BassAmpBundle, NamesLabelsTextsAndProperties)
{
    auto m = make();
    ASSERT_TRUE(m);
    for (int i = 1; i < paramCount(); ++i)
    {
        const ParamCase& c = param(i);
        EXPECT_EQ(m->paramName(i), c.name) << i;
        EXPECT_EQ(m->paramLabel(i), c.label) << i;
        const float values[] = {0.0f, 0.5f, 1.0f};
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(m->displayOf(i, values[v]), c.texts[v]) << c.name << " at " << values[v];

        // Every record carries the label and the marker byte after the VST record.
        K_ParameterProperties expected;
        // The records are compared with memcmp, padding and unused fields included, so every byte
        // not set below must be zero.
        std::memset(&expected, 0, sizeof expected);
        std::strcpy(expected.vst.label, c.label);
        expected.extra[0] = 1;
        if (c.kind == knob)
        {
            expected.vst.flags = kVstParameterUsesFloatStep;
            expected.vst.stepFloat = 0.01f;
        }
        else if (c.kind == toggle)
            expected.vst.flags = kVstParameterIsSwitch;
        else
        {
            // The minimum stays at the zero left by memset, so the Freq selector of BassAmp_02
            // covers 0 to 4 in steps of 1.
            expected.vst.flags = kVstParameterUsesIntegerMinMax;
            expected.vst.maxInteger = bundle().selectorLast;
            expected.vst.stepInteger = 1;
        }
        EXPECT_EQ(m->propertiesAnswers[static_cast<size_t>(i)], 1) << i;
        EXPECT_EQ(std::memcmp(&m->properties[static_cast<size_t>(i)], &expected, sizeof expected), 0)
            << "properties of " << c.name;
    }
    // The reserved parameter gives no answer, and its record must still be all zero.
    EXPECT_EQ(m->propertiesAnswers[0], 0);
    K_ParameterProperties zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&m->properties[0], &zero, sizeof zero), 0);

    // Through the VST dispatcher only the plain 152-byte record is written.
    struct
    {
        VstParameterProperties vst;
        // Guard bytes directly behind the record, where the longer K_ParameterProperties keeps its
        // extra bytes. A byte array needs no alignment, so no padding separates the two.
        unsigned char after[8];
    } hostRecord;
    std::memset(&hostRecord, 0x5a, sizeof hostRecord);
    EXPECT_EQ(m->effect->dispatcher(m->effect, effGetParameterProperties, 1, 0, &hostRecord.vst, 0.0f), 1);
    for (unsigned char byte : hostRecord.after)
        EXPECT_EQ(byte, 0x5a);
}

TEST_P(BassAmpBundle, ReservedAndOutOfRangeIndicesAreInert)
{
    auto m = make();
    ASSERT_TRUE(m);
    K_TypeBase* o = m->object;
    const int P = paramCount();
    // The reserved index, the first one past the end and a negative one; for BassAmp_06 these are
    // 0, 6 and -1.
    for (int index : {0, P, -1})
    {
        // One sentinel serves all four getters: a write by any of them, even of an empty string,
        // would leave something other than "keep".
        char text[64] = "keep";
        o->getParameterName(index, text);
        o->getParameterLabel(index, text);
        o->getParameterDisplay(index, text);
        o->getParameterDisplayOf(index, 0.5f, text);
        EXPECT_STREQ(text, "keep") << index;
        o->setParameter(index, 0.7f);
        // Reading back 0 rather than 0.7 shows that the write was dropped and not stored under
        // another meaning of the index.
        EXPECT_EQ(o->getParameter(index), 0.0f) << index;
    }
    for (int program : {16, -1, -16})
    {
        o->setProgram(program);
        // A refused index must leave the current program, 0, selected.
        EXPECT_EQ(o->getProgram(), 0) << program;
        char text[64] = "keep";
        EXPECT_FALSE(o->getProgramNameIndexed(0, program, text)) << program;
        EXPECT_STREQ(text, "keep");
    }
}

TEST_P(BassAmpBundle, ProgramsCarryTheDefaultsAndNames)
{
    auto m = make();
    ASSERT_TRUE(m);
    K_TypeBase* o = m->object;
    for (int i = 1; i < paramCount(); ++i)
        EXPECT_EQ(o->getParameter(i), param(i).defaultValue) << i;
    // The dispatcher appends the program number counted from 1 to the default name, so program 0
    // reads "Init 1" and program 2 "Init 3". The indexed query below returns the bare "Init", and
    // a renamed program shows its new name without a number.
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 1");
    char text[64] = {};
    EXPECT_TRUE(o->getProgramNameIndexed(0, 15, text));
    EXPECT_STREQ(text, "Init");

    // Values belong to the program that is current when they are set. Program 0 takes 0.9, program
    // 2 still shows the default, and returning to program 0 must bring 0.9 back. Parameter 2
    // exists in every bundle, and where it is a switch the raw value is kept as well.
    o->setParameter(2, 0.9f);
    o->setProgram(2);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 3");
    EXPECT_EQ(o->getParameter(2), param(2).defaultValue);
    char deep[] = "Deep";
    o->setProgramName(deep);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Deep");
    o->setProgram(0);
    EXPECT_EQ(o->getParameter(2), 0.9f);
}

// The drive (or output level) fades in from silence over the first block
// after a rate, and the float entry point leaves its buffers alone.
TEST_P(BassAmpBundle, FirstSampleAfterARateIsSilent)
{
    for (float rate : {44100.0f, 48000.0f})
    {
        auto m = make(rate, 64);
        ASSERT_TRUE(m);
        const std::vector<double> out = run(*m, std::vector<double>(128, 0.5), 64);
        // The constant input is nonzero from the first frame, so an exact zero can only come from
        // the fade. The peak over the remaining samples rules out an amp that is silent
        // altogether.
        EXPECT_EQ(out[0], 0.0) << rate;
        EXPECT_GT(peakFrom(out, 1), 0.0) << rate;
        // A new rate starts over from silence.
        m->object->setSampleRate(rate == 44100.0f ? 48000.0f : 44100.0f);
        EXPECT_EQ(run(*m, std::vector<double>(64, 0.5), 64)[0], 0.0) << rate;
    }
    auto m = make();
    ASSERT_TRUE(m);
    // The output starts at 7, which neither a copy of the input nor a cleared buffer would leave
    // in place.
    float in[4] = {0.5f, 0.5f, 0.5f, 0.5f}, out[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    float* ins[1] = {in};
    float* outs[1] = {out};
    m->effect->processReplacing(m->effect, ins, outs, 4);
    for (float v : out)
        EXPECT_EQ(v, 7.0f);
}

// Before any rate a block is silent; a knob change followed by a block of no
// frames lands with the next block that has frames, exactly as without it.
TEST_P(BassAmpBundle, UnsetRateIsSilentAndEmptyBlocksAreInert)
{
    // Loaded directly because make() would set a rate. That also skips its check of the object,
    // which the next line does instead.
    auto fresh = Module::load(bundle().type);
    ASSERT_TRUE(fresh && fresh->object);
    for (double v : run(*fresh, std::vector<double>(64, 0.5), 64))
        ASSERT_EQ(v, 0.0);

    // Both instances get the same input and the same knob changes; the empty block sent to the
    // first is the only difference between them.
    auto a = make();
    auto b = make();
    ASSERT_TRUE(a && b);
    const std::vector<double> in = bassSignal(1024, 44100.0, 0.5);
    run(*a, in, 256);
    run(*b, in, 256);
    for (auto* m : {a.get(), b.get()})
        for (int i = 1; i < paramCount(); ++i)
            m->object->setParameter(i, 0.8f);
    // The channel pointers stay valid even though no frame may be touched.
    double dummy = 0.0;
    double* ins[1] = {&dummy};
    double* outs[1] = {&dummy};
    a->process(ins, outs, 0);
    const std::vector<double> out = run(*a, in, 256);
    // Compared bit for bit: an empty block that used up the pending knob change, or advanced any
    // state, would show here.
    EXPECT_EQ(out, run(*b, in, 256));
    for (double v : out)
        ASSERT_TRUE(std::isfinite(v));
}

// Instances at 44.1 kHz and 48 kHz in one process: each keeps the curves and
// filters of its own rate, whatever the other does in between.
TEST_P(BassAmpBundle, InstancesAtDifferentRatesKeepTheirOwnCurves)
{
    const std::vector<double> in = bassSignal(4096, 44100.0, 0.8);
    // The two halves are consecutive parts of one signal, so state carried over from the first
    // shapes the second.
    const std::vector<double> first(in.begin(), in.begin() + 2048), second(in.begin() + 2048, in.end());
    for (float other : {48000.0f, 44100.0f})
    {
        const float mine = other == 48000.0f ? 44100.0f : 48000.0f;
        auto reference = make(mine);
        auto a = make(mine);
        ASSERT_TRUE(reference && a);
        run(*reference, first, 256);
        // Taken before the other instance exists, so nothing running at another rate can have
        // influenced it.
        const std::vector<double> expected = run(*reference, second, 256);
        run(*a, first, 256);
        // Created and run between the two halves of the first instance. If curves or filters were
        // shared across the process, the new rate would replace them and the second half would no
        // longer match.
        auto b = make(other);
        ASSERT_TRUE(b);
        run(*b, first, 256);
        EXPECT_EQ(run(*a, second, 256), expected) << mine << " beside " << other;
    }
}

// A minute of loud input with every knob at its top: finite and bounded.
// The waveshapers cap the level; the tone stages after them boost by 40 dB
// at most, so only a filter that runs away gets past the bound.
TEST_P(BassAmpBundle, AMinuteAtMaximumSettingsStaysStable)
{
    auto m = make(44100.0f, 512);
    ASSERT_TRUE(m);
    // Switches and the selector go to their last position along with the knobs.
    for (int i = 1; i < paramCount(); ++i)
        m->object->setParameter(i, 1.0f);
    double peak = 0.0;
    // A fatal assertion inside the helper only returns from the helper; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(kpmtest::family::runLoudSweep(*m, {60.0, 30.0, 300.0, 0.2}, peak));
    // A boost of 40 dB is a factor of 100, so the shaped signal would have to exceed 10 to reach
    // this bound. The lower limit catches an amp that has gone silent.
    EXPECT_LT(peak, 1000.0);
    EXPECT_GT(peak, 1e-3);
}

// The range excludes its end, so six bundles give parameters 0 to 5, and a row added to bundles()
// is tested without any change here.
INSTANTIATE_TEST_SUITE_P(BassAmps, BassAmpBundle, ::testing::Range<size_t>(0, bundles().size()), name);
