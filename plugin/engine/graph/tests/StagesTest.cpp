/*
 * Checks the pitch arithmetic of TunerLib first, then the TypeLib wrappers for input, output,
 * metering, rate change and tuning. Each stage is built on a TestOwner, which supplies block size
 * and sample rate and collects the pitches the tuner reports. Audio goes through a Block, mostly
 * with the same buffers as input and output, and the tests then read levels, rates or pitches back
 * from the stage. A stage without a module has to pass the audio on and answer with defaults.
 * Descriptions written by a test are shared by name, so the test also removes them.
 */
#include "GraphTestSupport.h"
#include "graph/TunerLib.h"
#include "graph/TypeLibStages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using GraphTest::TestOwner;

namespace
{
TEST(TunerLib, CentsNotesAndOctaves)
{
    TunerLib tuner;
    // Expected values follow 1200 * log2(hz / reference) + 100 * halfTuning. For example 880 Hz
    // against 440 gives 1200, and 440 Hz with two half tunings gives 200.
    const struct
    {
        float hz;
        int halfTuning;
        int reference;
        double cents;
    } cents[] = {
        {440.0f, 0, 440, 0.0},    {440.0f, 2, 440, 200.0},   {440.0f, 1, 440, 100.0},
        {880.0f, 0, 440, 1200.0}, {220.0f, 0, 440, -1200.0}, {445.0f, 0, 445, 0.0},
    };
    for (const auto& c : cents)
    {
        tuner.TUNER_HALF_TUNING = c.halfTuning;
        tuner.referenceFrequency = c.reference;
        EXPECT_NEAR(tuner.ConvertFreqToCent(c.hz), c.cents, 1e-3) << c.hz << " Hz";
    }

    // Scale 0 is the note of the reference, and the octave changes there: 1150 rounds to twelve
    // semitones, so it is scale 0 of octave 5, while -60 is scale 11 of octave 3. The ties pin the
    // rounding: 50 goes up to 1, -50 stays at 0, and -150 goes down to 10.
    const struct
    {
        double cents;
        int scale, octave;
    } notes[] = {
        {0.0, 0, 4}, {-60.0, 11, 3}, {1150.0, 0, 5}, {49.9, 0, 4}, {50.0, 1, 4}, {-50.0, 0, 4}, {-150.0, 10, 3},
    };
    for (const auto& n : notes)
    {
        TunerScale scale;
        TunerLib::GetScaleAndOctave(n.cents, scale);
        EXPECT_EQ(scale.scale, n.scale) << n.cents;
        EXPECT_EQ(scale.octave, n.octave) << n.cents;
    }

    tuner.TUNER_HALF_TUNING = 0;
    tuner.referenceFrequency = 440;
    // Note numbers run from 1 at C, whereas scales run from 0 at A. 261.63 Hz lies 900 cents below
    // 440, which is scale 12 - 9 = 3 in octave 3, and scale 3 is note 1. 82.41 Hz lies 29
    // semitones below: -29 + 36 = 7, three octaves down from 4.
    const struct
    {
        float hz;
        int scale, octave, note;
    } pitches[] = {{440.0f, 0, 4, 10}, {261.63f, 3, 3, 1}, {82.41f, 7, 1, 5}};
    for (const auto& p : pitches)
    {
        const TunerScale scale = tuner.FreqToScale(p.hz);
        EXPECT_EQ(scale.scale, p.scale) << p.hz;
        EXPECT_EQ(scale.octave, p.octave) << p.hz;
        EXPECT_EQ(TunerLib::noteNumberOf(scale), p.note) << p.hz;
    }
}

// The logarithm of zero, a negative number or NaN has no finite value, so the conversion must
// catch these before a scale is derived from them. The scale has to stay within 0 to 11 even then.
TEST(TunerLib, ReadingsThatAreNoPitchStayFinite)
{
    TunerLib tuner;
    for (float hz : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        const double cents = tuner.ConvertFreqToCent(hz);
        EXPECT_TRUE(std::isfinite(cents)) << hz;
        const TunerScale scale = tuner.FreqToScale(hz);
        EXPECT_GE(scale.scale, 0) << hz;
        EXPECT_LT(scale.scale, 12) << hz;
    }
    // A reference of zero would make the frequency ratio infinite.
    tuner.referenceFrequency = 0;
    EXPECT_TRUE(std::isfinite(tuner.ConvertFreqToCent(440.0f)));
}

// Two channels of equal length in the pointer form that processReplacing takes. The vectors own
// the samples, so a Block must outlive any use of the pointers from io().
struct Block
{
    explicit Block(int frames, double value = 0.5)
        : left(static_cast<size_t>(frames), value)
        , right(static_cast<size_t>(frames), value)
    {
    }
    // The addresses are fetched anew on each call, so a copied Block hands out its own samples and
    // not those of its source.
    double** io()
    {
        pointers[0] = left.data();
        pointers[1] = right.data();
        return pointers;
    }
    std::vector<double> left, right;
    double* pointers[2] = {nullptr, nullptr};
};

TEST(FixedStages, EveryStagedRoleHasItsModule)
{
    // Declared before the stages so that it is destroyed after them; they are built with its
    // address.
    TestOwner owner;
    TypeLibFsChkIn rateIn(&owner);
    TypeLibFsChkOut rateOut(&owner);
    TypeLibInStage in(&owner);
    TypeLibOutStage out(&owner);
    TypeLibVU vu(&owner);
    TypeLibPatchLv patch(&owner);
    TypeLibPUSel pickup(&owner);
    TypeLibMnSt mnSt(&owner);
    TypeLibStMn stMn(&owner);
    for (const TypeLib* stage :
         std::initializer_list<const TypeLib*>{&rateIn, &rateOut, &in, &out, &vu, &patch, &pickup, &mnSt, &stMn})
        EXPECT_TRUE(TypeLib::isDspValid(stage)) << const_cast<TypeLib*>(stage)->getKey();
}

// getLevel has three outcomes: a measured level, -1 when the level was already read, and an
// untouched argument for a channel that it does not serve. Callers therefore have to initialise
// the variable they pass.
TEST(FixedStages, LevelsAreHandedOutOnce)
{
    TestOwner owner;
    TypeLibInStage in(&owner);
    TypeLibVU vu(&owner);
    // Starts at a value the stage would not report, so that the 0 below proves that getLevel wrote
    // it.
    float level = -5.0f;
    in.getLevel(0, level);
    EXPECT_EQ(level, 0.0f) << "nothing measured yet";

    Block block(512);
    // Twenty blocks make 10240 samples, enough for a window to be completed.
    for (int i = 0; i < 20; ++i) // the meter publishes a peak per window
        in.processReplacing(block.io(), block.io(), 512);
    in.getLevel(0, level);
    EXPECT_GT(level, 0.0f);
    in.getLevel(0, level);
    EXPECT_EQ(level, -1.0f) << "read twice without a block";
    level = 7.0f;
    in.getLevel(2, level);
    EXPECT_EQ(level, 7.0f) << "another channel leaves the value alone";

    vu.processReplacing(block.io(), block.io(), 512);
    vu.getLevel(level);
    EXPECT_GE(level, 0.0f);
    vu.getLevel(level);
    EXPECT_EQ(level, -1.0f);
}

TEST(FixedStages, MasterPatchLevelAndPickup)
{
    TestOwner owner;
    TypeLibOutStage out(&owner);
    // The master level is also parameter 2 of the output stage, so both ways of reading must
    // agree. 0.25 has an exact float form, which allows the comparison without tolerance.
    out.setMaster(0.25f);
    EXPECT_EQ(out.getMaster(), 0.25f);
    EXPECT_EQ(out.getCurrentValue(2), 0.25f);
    out.setMasterInt(150);
    EXPECT_EQ(out.getMasterInt(), 150);
    juce::String text;
    EXPECT_TRUE(out.getMasterDisp(text));
    EXPECT_TRUE(text.startsWith("MASTER : "));

    TypeLibPatchLv patch(&owner);
    // The patch level is parameter 0 of its stage.
    patch.setPatchLvAndForce(0.75f);
    EXPECT_EQ(patch.getPatchLv(), 0.75f);
    EXPECT_EQ(patch.getCurrentValue(0), 0.75f);
    patch.setPatchLvInt(10);
    EXPECT_EQ(patch.getPatchLvInt(), 10);

    TypeLibPUSel pickup(&owner);
    pickup.setPuSel(1);
    EXPECT_EQ(pickup.getPuSel(), 1);
}

// At a host rate of 96000 the modules run at 48000, so 64 frames shrink to 32.
TEST(FixedStages, RateStagesPublishTheInternalRate)
{
    TestOwner owner(512, 96000.0);
    TypeLibFsChkIn rateIn(&owner);
    TypeLibFsChkOut rateOut(&owner);
    rateIn.setPseudoFreq(96000.0);
    rateOut.setPseudoFreq(96000.0);
    EXPECT_EQ(rateIn.getRealFreq(), 48000.0);

    Block block(64);
    Block reduced(64);
    rateIn.processReplacing(block.io(), reduced.io(), 64);
    EXPECT_EQ(rateIn.getPostSampleNum(), 32);
    // The output stage has to resume at the position where the input stage stopped, so this
    // hand-over comes after the input stage has processed the block.
    rateOut.setInterpolatePos(rateIn.getInterpolatePos());
    EXPECT_EQ(rateOut.getModule()->interpolatePos, rateIn.getInterpolatePos());
}

TEST(FixedStages, TunerPassesTheAudioAndPostsThePitch)
{
    TestOwner owner(256, 48000.0);
    TypeLibTuner tuner(&owner);
    ASSERT_TRUE(TypeLib::isDspValid(&tuner));
    tuner.setBlockSize(256);
    tuner.setSampleRate(48000.0);
    Block block(256);
    // The phase runs on across blocks. A block holds about 2.35 periods of 440 Hz, so restarting
    // it each time would put a jump into the sine and disturb the measurement. The 200 blocks last
    // a little over one second.
    long phase = 0;
    for (int i = 0; i < 200; ++i)
    {
        for (int k = 0; k < 256; ++k, ++phase)
            block.left[k] = block.right[k] = 0.4 * std::sin(2.0 * M_PI * 440.0 * phase / 48000.0);
        // Processing is in place, so the input has to be copied before the call to be comparable
        // afterwards.
        const auto left = block.left;
        tuner.processReplacing(block.io(), block.io(), 256);
        ASSERT_EQ(block.left, left);
        ASSERT_EQ(block.right, left);
    }
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(owner.pitches.empty()) << "the module reports in the listener's tuner-pitch mode";
    EXPECT_NEAR(owner.pitches.back(), 440.0f, 1.0f);
}

TEST(FixedStages, AStageWithoutItsBundleLeavesTheAudioUnchanged)
{
    TestOwner owner;
    TypeLib missing("NoSuchStage", &owner, true, false);
    EXPECT_FALSE(TypeLib::isDspValid(&missing));
    Block block(64, 0.3);
    // Input and output are the same buffers, so the wrapper must neither clear nor scale them.
    missing.processReplacing(block.io(), block.io(), 64);
    EXPECT_EQ(block.left, std::vector<double>(64, 0.3));
    EXPECT_EQ(block.right, std::vector<double>(64, 0.3));
    EXPECT_EQ(missing.getPrmNum(), 0);
    EXPECT_EQ(missing.getNumOfOutSig(0), 1) << "the defaults of a wrapper without module";
}

// A new wrapper is built after each change of the description. The fallback of -20 applies both
// without a description and with one whose control lacks the element.
TEST(FixedStages, LowestDisplayedLevelFromTheDescription)
{
    TestOwner owner;
    {
        TypeLibVU vu(&owner);
        EXPECT_EQ(vu.getDispDBMin(), -20) << "no description";
    }
    GraphTest::writeDescription("LevelMeter", "<T><Ctrls><Ctrl index=\"0\"><DispMin>-40</DispMin></Ctrl></Ctrls></T>");
    {
        TypeLibVU vu(&owner);
        EXPECT_EQ(vu.getDispDBMin(), -40);
    }
    GraphTest::writeDescription("LevelMeter", "<T><Ctrls><Ctrl index=\"0\"><Type>Knob</Type></Ctrl></Ctrls></T>");
    {
        TypeLibVU vu(&owner);
        EXPECT_EQ(vu.getDispDBMin(), -20) << "no DispMin element";
    }
    // A description left behind could change what later tests read for the same name.
    GraphTest::removeDescription("LevelMeter");
}
} // namespace
