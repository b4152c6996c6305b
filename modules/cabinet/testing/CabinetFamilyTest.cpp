// The sixteen cabinet bundles: identity, the signal road against responses
// worked out from each voicing table, and the life cycle of the engine.

#include "Cab_01/ACOUSTIC370_cabTables.h"
#include "Cab_02/MARSHALL_SUPERBAS_StackTables.h"
#include "Cab_03/HARTKE_HA3500_cabTables.h"
#include "Cab_04/AMPEG_SVTcabTables.h"
#include "Cab_05/Fernder_BM100cabTables.h"
#include "Cab_06/JazzCleancabTables.h"
#include "Cab_07/HIWATT_HC100StackTables.h"
#include "Cab_08/JCM800cabTables.h"
#include "Cab_09/MesadualcabTables.h"
#include "Cab_10/FenderBASSMAN59_comboTables.h"
#include "Cab_11/MATCHLESS_DC30ComboTables.h"
#include "Cab_12/UKV30_ComboTables.h"
#include "Cab_13/Orange_GP120StackTables.h"
#include "Cab_14/TwinComboTables.h"
#include "Cab_15/PvStackTables.h"
#include "Cab_16/DiezelHerbert_cabTables.h"

#include "CabinetReference.h"
#include "FamilyChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace cabtest;
using kpmtest::Module;

namespace
{
using kpmtest::family::fourCC;

// Taking the columns as array references lets the compiler deduce the N stages and M taps, so
// columns of unequal length fail to compile instead of being read past their end. For Cab_09 this
// gives N = 9 and M = 5. The revise cascade arrives ready made, since bundles without one pass an
// empty Table.
template <std::size_t N, std::size_t M>
Cabinet cabinet(const int (&num)[N], const double (&freq)[N], const double (&q)[N], const double (&gain)[N],
                Table revise, const double (&tapTime)[M], const double (&tapGain)[M], double reflectionMix,
                double outputGain)
{
    return Cabinet{table(num, freq, q, gain), revise, tapTime, tapGain, static_cast<int>(M), reflectionMix, outputGain};
}

// One row per bundle. The identity and the counts are typed in by hand, while the voicing is read
// from the tables headers, so a stage or tap added to a header fails the count checks even though
// the expected response changes along with it.
struct CabCase
{
    // Folder of the bundle, handed to Module::open, and also its test name suffix, so it has to be
    // unique and made of letters, digits and underscores.
    const char* type;
    const char* name; // effect name and product string
    // Not a key: Cab_02, Cab_03, Cab_05 and Cab_08 share C800, for example, so rows are told apart
    // by type.
    VstInt32 id;
    int cabinetStages;
    int reviseStages;
    int taps;
    Cabinet voicing;
};

// The table is a function-local static, built on the first call, so the fixture and caseName can
// reach it without relying on the order of static initialisation between files. References into it
// stay valid for the whole run.
const std::vector<CabCase>& cases()
{
    static const std::vector<CabCase> all = {
        {"Cab_01", "Cabi for JCM800", fourCC("A3CB"), 13, 4, 6,
         cabinet(ACOUSTIC370_cabTables::cabiNum, ACOUSTIC370_cabTables::cabiFrq, ACOUSTIC370_cabTables::cabiQ,
                 ACOUSTIC370_cabTables::cabiGain,
                 table(ACOUSTIC370_cabTables::ACOUSTIC370cabreviseNum, ACOUSTIC370_cabTables::ACOUSTIC370cabreviseFrq,
                       ACOUSTIC370_cabTables::ACOUSTIC370cabreviseQ, ACOUSTIC370_cabTables::ACOUSTIC370cabreviseGain),
                 ACOUSTIC370_cabTables::tapTime, ACOUSTIC370_cabTables::tapGain, ACOUSTIC370_cabTables::reflectionMix,
                 ACOUSTIC370_cabTables::outputGain)},
        {"Cab_02", "Cabi for JCM800", fourCC("C800"), 11, 10, 6,
         cabinet(MARSHALL_SUPERBAS_StackTables::cabiNum, MARSHALL_SUPERBAS_StackTables::cabiFrq,
                 MARSHALL_SUPERBAS_StackTables::cabiQ, MARSHALL_SUPERBAS_StackTables::cabiGain,
                 table(MARSHALL_SUPERBAS_StackTables::MSBassmancabreviseNum,
                       MARSHALL_SUPERBAS_StackTables::MSBassmancabreviseFrq,
                       MARSHALL_SUPERBAS_StackTables::MSBassmancabreviseQ,
                       MARSHALL_SUPERBAS_StackTables::MSBassmancabreviseGain),
                 MARSHALL_SUPERBAS_StackTables::tapTime, MARSHALL_SUPERBAS_StackTables::tapGain,
                 MARSHALL_SUPERBAS_StackTables::reflectionMix, MARSHALL_SUPERBAS_StackTables::outputGain)},
        {"Cab_03", "Cabi for JCM800", fourCC("C800"), 9, 6, 6,
         cabinet(HARTKE_HA3500_cabTables::cabiNum, HARTKE_HA3500_cabTables::cabiFrq, HARTKE_HA3500_cabTables::cabiQ,
                 HARTKE_HA3500_cabTables::cabiGain,
                 table(HARTKE_HA3500_cabTables::HARTKE_HA3500cabreviseNum,
                       HARTKE_HA3500_cabTables::HARTKE_HA3500cabreviseFrq,
                       HARTKE_HA3500_cabTables::HARTKE_HA3500cabreviseQ,
                       HARTKE_HA3500_cabTables::HARTKE_HA3500cabreviseGain),
                 HARTKE_HA3500_cabTables::tapTime, HARTKE_HA3500_cabTables::tapGain,
                 HARTKE_HA3500_cabTables::reflectionMix, HARTKE_HA3500_cabTables::outputGain)},
        {"Cab_04", "Cabi for AMPEG SVT", fourCC("SVCB"), 15, 5, 6,
         cabinet(AMPEG_SVTcabTables::cabiNum, AMPEG_SVTcabTables::cabiFrq, AMPEG_SVTcabTables::cabiQ,
                 AMPEG_SVTcabTables::cabiGain,
                 table(AMPEG_SVTcabTables::AMPEG_SVTcabreviseNum, AMPEG_SVTcabTables::AMPEG_SVTcabreviseFrq,
                       AMPEG_SVTcabTables::AMPEG_SVTcabreviseQ, AMPEG_SVTcabTables::AMPEG_SVTcabreviseGain),
                 AMPEG_SVTcabTables::tapTime, AMPEG_SVTcabTables::tapGain, AMPEG_SVTcabTables::reflectionMix,
                 AMPEG_SVTcabTables::outputGain)},
        {"Cab_05", "Cabi for JCM800", fourCC("C800"), 15, 7, 6,
         cabinet(
             Fernder_BM100cabTables::cabiNum, Fernder_BM100cabTables::cabiFrq, Fernder_BM100cabTables::cabiQ,
             Fernder_BM100cabTables::cabiGain,
             table(Fernder_BM100cabTables::Fernder_BM100cabreviseNum, Fernder_BM100cabTables::Fernder_BM100cabreviseFrq,
                   Fernder_BM100cabTables::Fernder_BM100cabreviseQ, Fernder_BM100cabTables::Fernder_BM100cabreviseGain),
             Fernder_BM100cabTables::tapTime, Fernder_BM100cabTables::tapGain, Fernder_BM100cabTables::reflectionMix,
             Fernder_BM100cabTables::outputGain)},
        {"Cab_06", "Cabi for JazzClean", fourCC("JCCb"), 10, 0, 6,
         cabinet(JazzCleancabTables::cabiNum, JazzCleancabTables::cabiFrq, JazzCleancabTables::cabiQ,
                 JazzCleancabTables::cabiGain, Table{}, JazzCleancabTables::tapTime, JazzCleancabTables::tapGain,
                 JazzCleancabTables::reflectionMix, JazzCleancabTables::outputGain)},
        {"Cab_07", "Cabi for JCM800", fourCC("TRCb"), 7, 0, 6,
         cabinet(HIWATT_HC100StackTables::cabiNum, HIWATT_HC100StackTables::cabiFrq, HIWATT_HC100StackTables::cabiQ,
                 HIWATT_HC100StackTables::cabiGain, Table{}, HIWATT_HC100StackTables::tapTime,
                 HIWATT_HC100StackTables::tapGain, HIWATT_HC100StackTables::reflectionMix,
                 HIWATT_HC100StackTables::outputGain)},
        {"Cab_08", "Cabi for JCM800", fourCC("C800"), 8, 0, 6,
         cabinet(JCM800cabTables::cabiNum, JCM800cabTables::cabiFrq, JCM800cabTables::cabiQ, JCM800cabTables::cabiGain,
                 Table{}, JCM800cabTables::tapTime, JCM800cabTables::tapGain, JCM800cabTables::reflectionMix,
                 JCM800cabTables::outputGain)},
        {"Cab_09", "Cabi for Mesa Dual", fourCC("MDCb"), 9, 0, 5,
         cabinet(MesadualcabTables::cabiNum, MesadualcabTables::cabiFrq, MesadualcabTables::cabiQ,
                 MesadualcabTables::cabiGain, Table{}, MesadualcabTables::tapTime, MesadualcabTables::tapGain,
                 MesadualcabTables::reflectionMix, MesadualcabTables::outputGain)},
        {"Cab_10", "Cabi for JCM800", fourCC("59Cb"), 7, 0, 6,
         cabinet(FenderBASSMAN59_comboTables::cabiNum, FenderBASSMAN59_comboTables::cabiFrq,
                 FenderBASSMAN59_comboTables::cabiQ, FenderBASSMAN59_comboTables::cabiGain, Table{},
                 FenderBASSMAN59_comboTables::tapTime, FenderBASSMAN59_comboTables::tapGain,
                 FenderBASSMAN59_comboTables::reflectionMix, FenderBASSMAN59_comboTables::outputGain)},
        {"Cab_11", "Cabi for Mesa Dual", fourCC("M3CB"), 11, 0, 6,
         cabinet(MATCHLESS_DC30ComboTables::cabiNum, MATCHLESS_DC30ComboTables::cabiFrq,
                 MATCHLESS_DC30ComboTables::cabiQ, MATCHLESS_DC30ComboTables::cabiGain, Table{},
                 MATCHLESS_DC30ComboTables::tapTime, MATCHLESS_DC30ComboTables::tapGain,
                 MATCHLESS_DC30ComboTables::reflectionMix, MATCHLESS_DC30ComboTables::outputGain)},
        {"Cab_12", "Cabi for VOX", fourCC("VXCb"), 10, 0, 7,
         cabinet(UKV30_ComboTables::cabiNum, UKV30_ComboTables::cabiFrq, UKV30_ComboTables::cabiQ,
                 UKV30_ComboTables::cabiGain, Table{}, UKV30_ComboTables::tapTime, UKV30_ComboTables::tapGain,
                 UKV30_ComboTables::reflectionMix, UKV30_ComboTables::outputGain)},
        {"Cab_13", "Cabi for TWIN", fourCC("TRCb"), 11, 0, 6,
         cabinet(Orange_GP120StackTables::cabiNum, Orange_GP120StackTables::cabiFrq, Orange_GP120StackTables::cabiQ,
                 Orange_GP120StackTables::cabiGain, Table{}, Orange_GP120StackTables::tapTime,
                 Orange_GP120StackTables::tapGain, Orange_GP120StackTables::reflectionMix,
                 Orange_GP120StackTables::outputGain)},
        {"Cab_14", "Cabi for TWIN", fourCC("TWCb"), 10, 0, 6,
         cabinet(TwinComboTables::cabiNum, TwinComboTables::cabiFrq, TwinComboTables::cabiQ, TwinComboTables::cabiGain,
                 Table{}, TwinComboTables::tapTime, TwinComboTables::tapGain, TwinComboTables::reflectionMix,
                 TwinComboTables::outputGain)},
        {"Cab_15", "Cabi for TWIN", fourCC("TRCb"), 7, 0, 6,
         cabinet(PvStackTables::cabiNum, PvStackTables::cabiFrq, PvStackTables::cabiQ, PvStackTables::cabiGain, Table{},
                 PvStackTables::tapTime, PvStackTables::tapGain, PvStackTables::reflectionMix,
                 PvStackTables::outputGain)},
        {"Cab_16", "Cabi for Mesa Dual", fourCC("MDCb"), 8, 0, 5,
         cabinet(DiezelHerbert_cabTables::cabiNum, DiezelHerbert_cabTables::cabiFrq, DiezelHerbert_cabTables::cabiQ,
                 DiezelHerbert_cabTables::cabiGain, Table{}, DiezelHerbert_cabTables::tapTime,
                 DiezelHerbert_cabTables::tapGain, DiezelHerbert_cabTables::reflectionMix,
                 DiezelHerbert_cabTables::outputGain)},
    };
    return all;
}

// Callers give the rate first, but Module::open takes the block size first; both are arithmetic
// types that convert silently, so a swap would compile. Callers check the module and its object
// before use.
std::unique_ptr<Module> open(const char* type, float rate = 44100.0f, int block = 256)
{
    return Module::open(type, block, rate);
}

class CabinetBundle : public ::testing::TestWithParam<size_t>
{
protected:
    const CabCase& bundle() const { return cases()[GetParam()]; }
};

std::string caseName(const ::testing::TestParamInfo<size_t>& info) { return cases()[info.param].type; }
} // namespace

TEST_P(CabinetBundle, IdentityAndCounts)
{
    auto m = open(bundle().type);
    ASSERT_TRUE(m && m->object) << bundle().type;
    kpmtest::family::checkIdentity(*m, {bundle().name, bundle().name, bundle().id, 1, 1, 1, 1, 0, 0});
    EXPECT_NE(m->effect->flags & effFlagsCanReplacing, 0);
    K_TypeBase* o = m->object;
    // No programs: every program index is refused.
    for (VstInt32 p : {-1, 0, 3})
        o->setProgram(p);
    EXPECT_EQ(o->getProgram(), 0);
    // A marker text: the final comparison shows that a refused query leaves the caller's buffer
    // alone, which the false return by itself would not prove.
    char text[64] = "unchanged";
    EXPECT_FALSE(o->getProgramNameIndexed(0, 0, text));
    EXPECT_FALSE(o->getProgramNameIndexed(0, -1, text));
    EXPECT_STREQ(text, "unchanged");
    // The voicing has the stage and tap counts of the identity table.
    EXPECT_EQ(bundle().voicing.cabinet.count, bundle().cabinetStages);
    EXPECT_EQ(bundle().voicing.revise.count, bundle().reviseStages);
    EXPECT_EQ(bundle().voicing.tapCount, bundle().taps);
}

// The first samples of the impulse response: the cascade's direct path at
// once, each reflection from its tap delay on, the revise cascade after.
TEST_P(CabinetBundle, ImpulseResponseFollowsTheVoicing)
{
    const double fs = 44100.0;
    auto m = open(bundle().type, static_cast<float>(fs));
    ASSERT_TRUE(m && m->object);
    // At 44100 Hz this is about 23 ms, well past the longest tap of Cab_08 to Cab_16, 0.005261 s
    // or about 232 frames, so each of their reflections falls inside the compared stretch.
    const int frames = 1024;
    const std::vector<double> got = run(*m, impulse(frames));
    const Cabinet& voicing = bundle().voicing;
    // The lambda gives the voicing's response at one frequency and impulseResponse turns that
    // curve into samples, so the expected values come from the tables and not from a recorded
    // output.
    const std::vector<double> expected =
        impulseResponse([&](double f) { return cabinetResponse(voicing, fs, f); }, fs, frames);
    EXPECT_LT(relativeError(got, expected), 1e-9);
}

// The steady-state gain at a few frequencies, at another rate: the tap
// delays and every corner scale with it.
TEST_P(CabinetBundle, SteadyGainsFollowTheVoicing)
{
    const double fs = 48000.0;
    auto m = open(bundle().type, static_cast<float>(fs));
    ASSERT_TRUE(m && m->object);
    for (double f : {100.0, 440.0, 1000.0, 2500.0, 6000.0})
    {
        const double expected = std::abs(cabinetResponse(bundle().voicing, fs, f));
        // Scaling the tolerance by the expected gain keeps it relative: a gain of 0.5 may be off
        // by 5e-7, and a deep notch gets a correspondingly tighter limit.
        EXPECT_NEAR(measureGain(*m, fs, f), expected, 1e-6 * expected) << f << " Hz";
    }
}

// Below 50 Hz the reflection line would have no slot at all: such rates
// leave the cabinet silent. The lowest and highest usable rates give bounded
// lines and a decaying response; a usable rate afterwards designs afresh.
// (The hostile rates every bundle meets are in the conformance table.)
TEST_P(CabinetBundle, EveryRateGivesBoundedLinesOrSilence)
{
    auto m = open(bundle().type);
    ASSERT_TRUE(m && m->object);
    const std::vector<double> reference = run(*m, impulse(1024));
    // Together with 1000.0 below, 999.0 pins the lower limit: silence holds well above the 50 Hz
    // at which the line gets its first slot, up to just under 1000 Hz.
    for (double rate : {20.0, 49.0, 999.0})
    {
        m->object->setSampleRate(static_cast<float>(rate));
        // A constant 0.5 goes in, because zeros out from zeros in would prove nothing. Exact zero
        // is required, so a residual tail from the previous rate fails too.
        for (double v : run(*m, std::vector<double>(300, 0.5)))
            ASSERT_EQ(v, 0.0) << rate;
    }
    for (double rate : {1000.0, 768000.0})
    {
        // One second of the impulse response: finite throughout, and the
        // last hundred samples well below its peak. (At 1000 Hz most corners
        // sit just below half the rate and ring for seconds.)
        m->object->setSampleRate(static_cast<float>(rate));
        const std::vector<double> out = run(*m, impulse(static_cast<int>(rate)));
        double peak = 0.0, tail = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(out[i])) << rate << " sample " << i;
            peak = std::max(peak, std::fabs(out[i]));
            // Adding on the left avoids out.size() - 100, which would wrap for an unsigned size
            // below 100. With 1000 samples the condition holds from i = 900 to 999.
            if (i + 100 >= out.size())
                tail = std::max(tail, std::fabs(out[i]));
        }
        // A silent output fails here as well, since zero is not less than zero; that separates the
        // usable rates from the muted ones.
        EXPECT_LT(tail, 0.01 * peak) << rate;
    }
    m->object->setSampleRate(44100.0f);
    // Equality is exact: going back must give the same design and leave nothing of the 768000 Hz
    // run in the filters or the line.
    EXPECT_EQ(run(*m, impulse(1024)), reference);
}

// The end of Range is exclusive, giving 0 to 15. It must follow the number of rows in cases(): too
// small skips bundles quietly, too large reads past the vector.
INSTANTIATE_TEST_SUITE_P(All, CabinetBundle, ::testing::Range<size_t>(0, 16), caseName);

// How the stream is cut into blocks, and whether a block runs in place,
// changes no sample: one-frame blocks against blocks of a chunk, of more and
// of an odd count, over enough frames for the reflection line to move back
// to its front several times. Cab_01 has the longest cascades, Cab_15 a tap
// 4 frames back (inside one chunk); at 1000 Hz the line holds 20 frames.
struct BlockCase
{
    const char* type;
    float rate;
};

// Empty, but needed: a parameterised fixture has one parameter type, and this one takes a
// BlockCase where CabinetBundle takes an index.
class CabinetBlocks : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(CabinetBlocks, BlockSizesAndInPlaceChangeNoSample)
{
    const BlockCase& c = GetParam();
    // The frame count is 600 times the 20-frame line of the 1000 Hz case, so that line runs out of
    // room over and over.
    const std::vector<double> input = noise(12000, 7);
    auto reference = open(c.type, c.rate);
    ASSERT_TRUE(reference && reference->object);
    const std::vector<double> expected = runBlocks(*reference, input, 1, 1, false);
    for (int block : {64, 100, 4096})
        for (bool inPlace : {false, true})
        {
            // A new instance for each run, since tails left in a used one would change the first
            // samples.
            auto m = open(c.type, c.rate);
            ASSERT_TRUE(m && m->object);
            // firstDifference gives -1 when the runs agree, otherwise the position, so a failure
            // message shows where they part.
            EXPECT_EQ(firstDifference(runBlocks(*m, input, block, block, inPlace), expected), -1)
                << "blocks of " << block << (inPlace ? " in place" : "");
        }
}

// The cast to int drops the decimals that to_string would print for a float; a dot is not allowed
// in a gtest name. The first case becomes Cab_01_44100.
INSTANTIATE_TEST_SUITE_P(
    Cabinets, CabinetBlocks,
    ::testing::Values(BlockCase{"Cab_01", 44100.0f}, BlockCase{"Cab_15", 48000.0f}, BlockCase{"Cab_07", 1000.0f}),
    [](const ::testing::TestParamInfo<BlockCase>& info)
    { return std::string(info.param.type) + "_" + std::to_string(static_cast<int>(info.param.rate)); });

// A rate request equal to the current rate keeps the filter tails and the
// reflection line; a different rate starts from silence.
TEST(CabinetEngine, OnlyANewRateStartsAfresh)
{
    auto a = open("Cab_01");
    auto b = open("Cab_01");
    ASSERT_TRUE(a && a->object && b && b->object);
    std::vector<double> input = impulse(2048);
    // A second pulse, at index 400 of rest, makes the comparison cover new input as well as the
    // tails of the first one.
    input[700] = -0.5;
    const std::vector<double> first(input.begin(), input.begin() + 300);
    const std::vector<double> rest(input.begin() + 300, input.end());
    run(*a, first);
    run(*b, first);
    a->object->setSampleRate(44100.0f);
    EXPECT_EQ(run(*a, rest), run(*b, rest));

    // Zeros in must give exact zeros out now, as any tail kept from 44100 Hz would show.
    a->object->setSampleRate(48000.0f);
    for (double v : run(*a, std::vector<double>(1000, 0.0)))
        ASSERT_EQ(v, 0.0);
    // Silence alone does not prove a new design, so the same input is compared with an instance
    // opened at 48000 Hz; stale coefficients would differ here.
    auto fresh = open("Cab_01", 48000.0f);
    ASSERT_TRUE(fresh && fresh->object);
    EXPECT_EQ(run(*a, input), run(*fresh, input));
}

// resume clears the reflection line and nothing else: the cascade keeps
// ringing at once, and only from the shortest tap delay on (5 frames for
// Cab_06) does the cleared line show.
TEST(CabinetEngine, ResumeClearsOnlyTheReflectionLine)
{
    auto a = open("Cab_06");
    auto b = open("Cab_06");
    ASSERT_TRUE(a && a->object && b && b->object);
    // Frames 0 to 2. With the shortest tap 5 frames back, the impulse's first reflection is due at
    // frame 5, after the next two frames.
    run(*a, impulse(3));
    run(*b, impulse(3));
    a->object->resume();
    // Two frames, no more: they cover frames 3 and 4, the last ones before a reflection can tell a
    // from b.
    const std::vector<double> silence(2, 0.0);
    const std::vector<double> direct = run(*a, silence);
    EXPECT_EQ(direct, run(*b, silence));
    // Guards the equality above against holding merely because both outputs were zero.
    EXPECT_NE(direct[0], 0.0);
    // Frames 5 and 6: b plays the reflection, while a has only the cascade left.
    EXPECT_NE(run(*a, silence), run(*b, silence));
}

// The single-precision call never writes: audio goes through the double
// one only.
TEST(CabinetEngine, SinglePrecisionCallWritesNothing)
{
    auto m = open("Cab_12");
    ASSERT_TRUE(m && m->object);
    // The initialisers set the first elements and zero the rest, so fout starts as 7, 7, 0, 0, 0,
    // 0, 0, 0 and fin is a single pulse of 0.5.
    float fin[8] = {0.5f}, fout[8] = {7.0f, 7.0f};
    float* fins[1] = {fin};
    float* fouts[1] = {fout};
    m->object->processReplacing(fins, fouts, 8);
    // The 7.0 markers expose both overwriting and adding into the buffer.
    EXPECT_EQ(fout[0], 7.0f);
    EXPECT_EQ(fout[1], 7.0f);
    // Zero is this element's starting value, not an output.
    EXPECT_EQ(fout[2], 0.0f);
}
