// What every amp bundle shares: identity, parameters, texts, properties,
// programs and the block rules, checked through the real bundles.

#include "AllocationProbe.h"
#include "AmpTestSupport.h"
#include "FamilyChecks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <xmmintrin.h>

using namespace amptest;
using kpmtest::Module;

namespace
{
// Selects both the texts expected from a parameter and its property record. The two knob kinds
// differ in their texts but share one record.
enum Kind
{
    knob,    // shown as 10 x value
    knob9,   // shown as 9 x value + 1
    switchOn // "on" at exactly 1.0
};

// names, kinds and defaults run in parallel and must have equal lengths: entry k describes
// parameter k + 1, because the reserved parameter 0 has no entry. That is why the tests index them
// with i - 1.
struct BundleCase
{
    const char* type;
    const char* name;
    VstInt32 id;
    std::vector<const char*> names; // parameters 1 .. P-1
    std::vector<Kind> kinds;
    std::vector<float> defaults;
};

// Puts the first character in the highest byte: 'M', 'J', 'C', 'M' gives 0x4D4A434D. The shifts
// are done on unsigned values so that a large first character cannot overflow a signed int.
constexpr VstInt32 fourCC(char a, char b, char c, char d)
{
    return static_cast<VstInt32>((static_cast<unsigned>(a) << 24) | (static_cast<unsigned>(b) << 16) |
                                 (static_cast<unsigned>(c) << 8) | static_cast<unsigned>(d));
}

// Built once, on the first call, and shared by reference afterwards. A new row also needs a larger
// range in INSTANTIATE_TEST_SUITE_P, or it is not run. Several rows expect the same id, so the
// type string is what tells bundles apart.
const std::vector<BundleCase>& bundles()
{
    static const std::vector<BundleCase> all = {
        {"GtrAmp_01",
         "NEW JCM800",
         fourCC('M', 'J', 'C', 'M'),
         {"PRESENCE", "BASS", "MIDDLE", "TREBLE", "MASTER", "PRE-AMP"},
         {knob, knob, knob, knob, knob, knob},
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"GtrAmp_02",
         "NEW Twin",
         fourCC('M', 'J', 'C', 'M'),
         {"BRIGHT", "BASS", "MIDDLE", "TREBLE", "MASTER", "VOLUME"},
         {switchOn, knob9, knob9, knob9, knob9, knob9},
         {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"1959",
         "NEW Marshall1959",
         fourCC('1', '9', '5', '9'),
         {"PRESENCE", "BASS", "MIDDLE", "TREBLE", "HI TREB", "NORMAL"},
         {knob, knob, knob, knob, knob, knob},
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"GtrAmp_04",
         "NEW HIWATTCustom100",
         fourCC('H', 'I', 'W', 'T'),
         {"PRESENCE", "BASS", "MIDDLE", "TREBLE", "MASTER", "NORMAL"},
         {knob, knob, knob, knob, knob, knob},
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"GtrAmp_05",
         "NEW JazzClean",
         fourCC('J', 'Z', 'C', 'N'),
         {"BRIGHT", "BASS", "MIDDLE", "TREBLE", "VOLUME"},
         {switchOn, knob, knob, knob, knob},
         {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"GtrAmp_06",
         "NEW VOX_AC30TBX",
         fourCC('M', 'J', 'C', 'M'),
         {"BRILL", "TREBLE", "BASS", "CUT"},
         {knob, knob, knob, knob},
         {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    return all;
}

class AmpBundle : public BundleTest<BundleCase, bundles>
{
protected:
    // The added one is the reserved parameter 0: six names make seven parameters.
    int paramCount() const { return static_cast<int>(bundle().names.size()) + 1; }
};

// which selects the test value 0, 0.25, 0.5 or 1. At 0.25 a knob reads 10 * 0.25 = 2.5 and a knob9
// reads 9 * 0.25 + 1 = 3.25. Number texts are eight characters long, so 10 shows one decimal fewer
// than the others.
const char* expectedDisplay(Kind kind, int which)
{
    static const char* const tenTimes[] = {"0.000000", "2.500000", "5.000000", "10.00000"};
    static const char* const nineTimes[] = {"1.000000", "3.250000", "5.500000", "10.00000"};
    static const char* const onOff[] = {"off", "off", "off", "on"};
    return kind == knob ? tenTimes[which] : kind == knob9 ? nineTimes[which] : onOff[which];
}
} // namespace

TEST_P(AmpBundle, IdentityAndCounts)
{
    auto m = make();
    ASSERT_TRUE(m) << bundle().type;
    kpmtest::family::checkIdentity(*m,
                                   {bundle().name, bundle().name, bundle().id, 1, 1, 1, 1, paramCount(), 16, nullptr});
}

TEST_P(AmpBundle, NamesDisplaysAndProperties)
{
    auto m = make();
    ASSERT_TRUE(m);
    const int P = paramCount();
    for (int i = 1; i < P; ++i)
    {
        const Kind kind = bundle().kinds[static_cast<size_t>(i - 1)];
        EXPECT_EQ(m->paramName(i), bundle().names[static_cast<size_t>(i - 1)]) << i;
        EXPECT_EQ(m->paramLabel(i), "") << i;
        const float values[] = {0.0f, 0.25f, 0.5f, 1.0f};
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(m->displayOf(i, values[v]), expectedDisplay(kind, v)) << "parameter " << i << " at " << values[v];
        if (kind == switchOn)
        {
            // Just below the top is still off: the switch needs exactly 1.0.
            EXPECT_EQ(m->displayOf(i, 0.99f), "off");
        }

        const K_ParameterProperties& p = m->properties[static_cast<size_t>(i)];
        EXPECT_EQ(m->propertiesAnswers[static_cast<size_t>(i)], 1) << i;
        // Cleared as a whole before the fields are set, because memcmp further down compares all
        // bytes, including padding and fields this test does not name.
        K_ParameterProperties expected;
        std::memset(&expected, 0, sizeof expected);
        if (kind == switchOn)
            expected.vst.flags = kVstParameterIsSwitch;
        else
        {
            expected.vst.flags = kVstParameterUsesFloatStep;
            expected.vst.stepFloat = 0.01f;
            expected.extra[0] = 1;
        }
        EXPECT_EQ(std::memcmp(&p, &expected, sizeof expected), 0) << "properties of " << i;
    }
    // Parameter 0: cleared record, answer 0.
    EXPECT_EQ(m->propertiesAnswers[0], 0);
    K_ParameterProperties zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&m->properties[0], &zero, sizeof zero), 0);
}

TEST_P(AmpBundle, ReservedAndOutOfRangeIndicesAreInert)
{
    auto m = make();
    ASSERT_TRUE(m);
    K_TypeBase* o = m->object;
    const int P = paramCount();
    // The reserved index, the first one past the end, one well past it and a negative one.
    for (int index : {0, P, P + 5, -1})
    {
        // A marker text: if a getter wrote anything for such an index, even an empty string, the
        // comparison would fail.
        char text[64] = "keep";
        o->getParameterName(index, text);
        EXPECT_STREQ(text, "keep") << index;
        o->getParameterLabel(index, text);
        EXPECT_STREQ(text, "keep") << index;
        o->getParameterDisplay(index, text);
        EXPECT_STREQ(text, "keep") << index;
        o->getParameterDisplayOf(index, 0.5f, text);
        EXPECT_STREQ(text, "keep") << index;
        o->setParameter(index, 0.7f);
        EXPECT_EQ(o->getParameter(index), 0.0f) << index;
        // Index 0 is left out because its record is cleared, not left alone, as
        // NamesDisplaysAndProperties checks.
        if (index != 0)
        {
            K_ParameterProperties record;
            // Filled with a non-zero pattern so that a write by the call, even of zeros, can be
            // noticed.
            std::memset(&record, 0x5a, sizeof record);
            EXPECT_FALSE(o->getParameterProperties(index, &record.vst)) << index;
            EXPECT_EQ(record.extra[1], 0x5a) << "record left untouched for " << index;
        }
    }
    EXPECT_FALSE(o->getParameterProperties(1, nullptr));
    // Neither index names a program, so the current one must stay at 0. The valid range ends at
    // 15.
    o->setProgram(16);
    o->setProgram(-1);
    EXPECT_EQ(o->getProgram(), 0);
    char text[64] = "keep";
    EXPECT_FALSE(o->getProgramNameIndexed(0, 16, text));
    EXPECT_STREQ(text, "keep");
}

TEST_P(AmpBundle, ProgramsCarryTheDefaultsAndNames)
{
    auto m = make();
    ASSERT_TRUE(m);
    K_TypeBase* o = m->object;
    for (int i = 1; i < paramCount(); ++i)
        EXPECT_EQ(o->getParameter(i), bundle().defaults[static_cast<size_t>(i - 1)]) << i;
    // The current program's name carries its number counted from one, so program 3 reads "Init 4";
    // the indexed query below returns the bare "Init".
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 1");
    char text[64] = {};
    EXPECT_TRUE(o->getProgramNameIndexed(0, 3, text));
    EXPECT_STREQ(text, "Init");

    // A program keeps the values set while it was current.
    o->setParameter(2, 0.9f);
    o->setProgram(3);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 4");
    // defaults[1] belongs to parameter 2. Program 3 must still show it although program 0 has just
    // been changed to 0.9.
    EXPECT_EQ(o->getParameter(2), bundle().defaults[1]);
    char newName[] = "Crunch";
    o->setProgramName(newName);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Crunch");
    o->setProgram(0);
    EXPECT_EQ(o->getParameter(2), 0.9f);
}

TEST_P(AmpBundle, StoredValuesStayInTheKnobRange)
{
    auto m = make();
    ASSERT_TRUE(m);
    K_TypeBase* o = m->object;
    // Finite values are clamped to 0 .. 1. NaN and minus infinity are expected to be stored as 0,
    // which also keeps the comparison meaningful, since NaN never equals itself.
    const struct
    {
        float in, stored;
    } cases[] = {{-0.5f, 0.0f},
                 {1.5f, 1.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {-std::numeric_limits<float>::infinity(), 0.0f},
                 {0.3f, 0.3f}};
    for (int i = 1; i < paramCount(); ++i)
        for (const auto& c : cases)
        {
            o->setParameter(i, c.in);
            EXPECT_EQ(o->getParameter(i), c.stored) << "parameter " << i << " set to " << c.in;
        }
    // Every knob pushed out of range in one go: the sound stays finite.
    for (int i = 1; i < paramCount(); ++i)
        o->setParameter(i, i % 2 ? -3.0f : std::numeric_limits<float>::quiet_NaN());
    // By the table above, -3 and NaN are both stored as 0, so this runs with all the knobs at
    // zero.
    const std::vector<double> out = run(*m, testSignal(4096, 44100.0, 0.5), 256);
    for (double v : out)
        ASSERT_TRUE(std::isfinite(v));
}

TEST_P(AmpBundle, FirstSampleIsSilentAndTheFlushRunsSilence)
{
    auto m = make();
    ASSERT_TRUE(m);
    const std::vector<double> out = run(*m, std::vector<double>(64, 0.8), 64);
    // The first output must be exactly zero although the input starts at 0.8. The check on sample
    // 63 rules out a module that is simply silent throughout.
    EXPECT_EQ(out[0], 0.0);
    EXPECT_NE(out[63], 0.0);
    m->flush();
    EXPECT_EQ(m->object->getParameter(0), 0.0f);
    // Playing on after the flush must work, but just finite output is required here, not a
    // particular sound.
    const std::vector<double> after = run(*m, std::vector<double>(64, 0.8), 64);
    for (double v : after)
        ASSERT_TRUE(std::isfinite(v));
}

// Instance a plays two halves without a break, while b is told its own rate again in between.
// Rebuilding the filters at that point would drop their state and make b's second half differ.
TEST_P(AmpBundle, UnchangedRateKeepsTheSoundBitForBit)
{
    auto a = make();
    auto b = make();
    ASSERT_TRUE(a && b);
    const std::vector<double> in = testSignal(2048, 44100.0, 0.3);
    const std::vector<double> first(in.begin(), in.begin() + 1024), second(in.begin() + 1024, in.end());
    // refA is not compared, but its run has to come first: it brings a to the state from which
    // refB starts.
    const std::vector<double> refA = run(*a, first, 256), refB = run(*a, second, 256);
    run(*b, first, 256);
    b->object->setSampleRate(44100.0f);
    EXPECT_EQ(run(*b, second, 256), refB);
}

// Instance a gets NaN and both infinities, b gets zeros in the same places. Equal output shows
// that a bad sample counts as 0 and leaves no trace in the filter state.
TEST_P(AmpBundle, NonFiniteInputReadsAsSilence)
{
    auto a = make();
    auto b = make();
    ASSERT_TRUE(a && b);
    std::vector<double> in = testSignal(2048, 44100.0, 0.4), clean = in;
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 3; ++i)
    {
        in[static_cast<size_t>(300 + 100 * i)] = bad[i];
        clean[static_cast<size_t>(300 + 100 * i)] = 0.0;
    }
    const std::vector<double> out = run(*a, in, 256);
    // Exact comparison. A NaN in the output would fail here too, because NaN is unequal even to
    // itself.
    EXPECT_EQ(out, run(*b, clean, 256));
    for (double v : out)
        ASSERT_TRUE(std::isfinite(v));
}

// Both instances get the same audio and the same knob change; only a gets a block of zero frames
// in between.
TEST_P(AmpBundle, EmptyBlockChangesNothing)
{
    auto a = make();
    auto b = make();
    ASSERT_TRUE(a && b);
    const std::vector<double> in = testSignal(1024, 44100.0, 0.3);
    run(*a, in, 256);
    run(*b, in, 256);
    // A knob change, then an empty block: the change lands with the next
    // block that has frames, exactly as without the empty block.
    for (auto* m : {a.get(), b.get()})
        m->object->setParameter(2, 0.8f);
    // Gives the empty call valid pointers even though it has no frames to read or write.
    double dummy = 0.0;
    double* ins[1] = {&dummy};
    double* outs[1] = {&dummy};
    a->process(ins, outs, 0);
    EXPECT_EQ(run(*a, in, 256), run(*b, in, 256));
}

TEST_P(AmpBundle, BlockRestoresTheFpuModeAndUnsetRateIsSilent)
{
    // The control bits only: the status flags are sticky and any arithmetic
    // may raise them.
    auto controlWord = [] { return _mm_getcsr() & ~0x3Fu; };
    // Loaded directly instead of through make, so no sample rate has been set and the output must
    // be zero.
    auto fresh = kpmtest::Module::load(bundle().type);
    ASSERT_TRUE(fresh && fresh->object);
    // Taken before any block is processed, as the reference for both instances. The mask in
    // controlWord removes the six sticky exception flags of MXCSR and keeps the control bits.
    const unsigned int before = controlWord();
    for (double v : run(*fresh, std::vector<double>(64, 0.5), 64))
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(controlWord(), before);
    auto m = make();
    ASSERT_TRUE(m);
    run(*m, testSignal(512, 44100.0, 0.5), 128);
    EXPECT_EQ(controlWord(), before);
    // 0x8000 is the flush-to-zero bit. Since the control word after each run must equal before,
    // testing before covers the state afterwards as well.
    EXPECT_EQ(before & 0x8000u, 0u) << "flush-to-zero must not stay on after a block";
}

// Blocks of any length and knob changes between them run on what the
// design pass made.
TEST_P(AmpBundle, ProcessesWithoutAllocating)
{
    if (!kpmtest::AllocationProbe::available())
        GTEST_SKIP() << "needs the sanitizer build";
    // Module and buffers are created before the probe is armed, so their own allocations are not
    // counted.
    auto m = make(44100.0f, 512);
    ASSERT_TRUE(m);
    std::vector<double> in = testSignal(512, 44100.0, 0.5), out(512);
    double* ins[1] = {in.data()};
    double* outs[1] = {out.data()};
    kpmtest::AllocationProbe probe;
    probe.arm();
    for (int n : {512, 1, 77, 0, 512})
        m->process(ins, outs, n);
    // The changes alone may do little; the block after them makes the module act on the new values
    // while the probe is still armed.
    for (int i = 1; i < paramCount(); ++i)
        m->object->setParameter(i, 0.9f);
    m->process(ins, outs, 256);
    m->flush();
    EXPECT_EQ(probe.disarm(), 0);
}

// A rate no filter can be designed for leaves the module silent until a
// usable rate arrives.
TEST_P(AmpBundle, UnusableRateIsSilentUntilAUsableOne)
{
    auto m = make();
    ASSERT_TRUE(m);
    for (float rate : {0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        m->object->setSampleRate(rate);
        for (double v : run(*m, testSignal(256, 44100.0, 0.5), 64))
            ASSERT_EQ(v, 0.0) << "rate " << rate;
    }
    // After the unusable rates, the module must sound exactly like a newly made one, so nothing
    // from the silent runs may carry over.
    m->object->setSampleRate(44100.0f);
    auto fresh = make();
    ASSERT_TRUE(fresh);
    const std::vector<double> in = testSignal(1024, 44100.0, 0.5);
    EXPECT_EQ(run(*m, in, 256), run(*fresh, in, 256));
}

// The waveshaper curves.
TEST_P(AmpBundle, InstancesAtDifferentRatesKeepTheirOwnCurves) { expectInstancesKeepTheirOwnRates(); }

// Every knob at its top, a loud input with peaks beyond full scale: the
// sound stays finite and bounded. Ten seconds of audio at 44.1 kHz per model
// keeps the sanitizer build's run short.
TEST_P(AmpBundle, MaximumGainStaysStable)
{
    auto m = make(44100.0f, 512);
    ASSERT_TRUE(m);
    // 1.0 also turns on the BRIGHT switches, which need exactly that value.
    for (int i = 1; i < paramCount(); ++i)
        m->object->setParameter(i, 1.0f);
    double peak = 0.0;
    // A fatal assertion inside the helper returns from the helper alone; this wrapper ends the
    // test as well, before peak is judged.
    ASSERT_NO_FATAL_FAILURE(kpmtest::family::runLoudSweep(*m, {10.0, 40.0, 500.0, 0.3}, peak));
    EXPECT_LT(peak, 32.0); // the shapers cap the level; a runaway filter would not be
    // The lower bound is needed because a silent module would pass the upper one.
    EXPECT_GT(peak, 1e-3);
}

// The end of the range is exclusive, so this covers indices 0 to 5, one for each row of bundles().
INSTANTIATE_TEST_SUITE_P(AllSingleClassAmps, AmpBundle, ::testing::Range<size_t>(0, 6), AmpBundle::name);
