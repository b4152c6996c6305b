#include "AllocationProbe.h"
#include "ModuleHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kpmtest;

namespace
{
// Keeps every value reported, in room reserved beforehand so that recording
// allocates nothing on the processing thread.
class PitchRecorder : public K_VstListner
{
public:
    PitchRecorder() { values.reserve(100000); }
    void CallBack(float value) override { values.push_back(value); }
    std::vector<float> values;
};

void sine(StereoBlock& b, int n, double hz, double rate, long& phase, double amplitude = 0.5)
{
    for (int i = 0; i < n; ++i, ++phase)
    {
        b.left[i] = amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(phase) / rate);
        b.right[i] = b.left[i];
    }
}
} // namespace

TEST(Tuner, Identity)
{
    auto m = Module::load("Tuner");
    ASSERT_TRUE(m && m->object);
    EXPECT_EQ(m->effect->uniqueID, static_cast<VstInt32>(0x54554E52)); // 'TUNR'
    EXPECT_EQ(m->numParams, 0);
    EXPECT_EQ(m->dispatchText(effGetEffectName), "Tuner");
}

// The stage sits in front of the input stage: what it leaves in the buffers
// is what the chain plays, in place or not, and whatever the two channels hold.
TEST(Tuner, AudioPassesUnchanged)
{
    PitchRecorder recorder;
    auto m = Module::load("Tuner");
    ASSERT_TRUE(m && m->object);
    m->setup(512, 44100.0f, &recorder);
    StereoBlock b(512);
    long phase = 0;
    for (int block = 0; block < 40; ++block)
    {
        sine(b, 512, 196.0, 44100.0, phase);
        for (int i = 0; i < 512; ++i)
            b.right[i] = 0.25 * b.left[i] - 0.1;
        const auto left = b.left;
        const auto right = b.right;
        m->process(b, 512);
        ASSERT_EQ(b.outLeft, left);
        ASSERT_EQ(b.outRight, right);
        double* io[] = {b.left.data(), b.right.data()};
        m->process(io, io, 512);
        ASSERT_EQ(b.left, left);
        ASSERT_EQ(b.right, right);
    }
    EXPECT_FALSE(recorder.values.empty()) << "a pitch was heard all the same";
}

// Pitches reported at the rate the module was given, settling near the
// played note within a fraction of a cent-step of the LED bar; silence
// afterwards reports 0 Hz once.
TEST(Tuner, ReportsEachNewPitchAndThenNoSignal)
{
    struct Case
    {
        double hz;
        float rate;
    } cases[] = {{440.0, 44100.0f}, {440.0, 48000.0f}, {82.41, 44100.0f}, {82.41, 48000.0f}, {110.0, 22050.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.rate);
        PitchRecorder recorder;
        auto m = Module::load("Tuner");
        ASSERT_TRUE(m && m->object);
        m->setup(256, c.rate, &recorder);
        StereoBlock b(256);
        long phase = 0;
        const int blocks = static_cast<int>(c.rate) / 256; // one second
        for (int i = 0; i < blocks; ++i)
        {
            sine(b, 256, c.hz, c.rate, phase);
            m->process(b, 256);
        }
        ASSERT_FALSE(recorder.values.empty());
        for (size_t i = 1; i < recorder.values.size(); ++i)
            EXPECT_NE(recorder.values[i], recorder.values[i - 1]) << "only new values are reported";
        const double cents = 1200.0 * std::log2(recorder.values.back() / c.hz);
        EXPECT_LT(std::fabs(cents), 3.0) << recorder.values.back();

        const size_t sounding = recorder.values.size();
        std::fill(b.left.begin(), b.left.end(), 0.0);
        std::fill(b.right.begin(), b.right.end(), 0.0);
        for (int i = 0; i < blocks; ++i)
            m->process(b, 256);
        ASSERT_EQ(recorder.values.size(), sounding + 1);
        EXPECT_EQ(recorder.values.back(), 0.0f);
    }
}

TEST(Tuner, ProcessesWithoutAllocating)
{
    if (!AllocationProbe::available())
        GTEST_SKIP() << "needs the sanitizer build";
    PitchRecorder recorder;
    auto m = Module::load("Tuner");
    ASSERT_TRUE(m && m->object);
    m->setup(512, 48000.0f, &recorder);
    StereoBlock b(512);
    long phase = 0;
    AllocationProbe probe;
    probe.arm();
    for (int i = 0; i < 200; ++i)
    {
        sine(b, 512, 329.63, 48000.0, phase);
        m->process(b, i % 7 == 3 ? 77 : 512);
    }
    m->process(b, 0);
    EXPECT_EQ(probe.disarm(), 0);
    EXPECT_FALSE(recorder.values.empty());
}
