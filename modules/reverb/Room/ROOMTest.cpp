#include "AllocationProbe.h"
#include "ModuleHarness.h"
#include "ResponseReference.h"
#include "dsp/IIRFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using kpmtest::Module;

namespace
{
constexpr double kRate = 44100.0;

enum
{
    kOnOff,
    kDecay,
    kPreDelay,
    kTone,
    kMix,
    kDim,
    kHeight,
    kDiff,
    kDirect
};

std::unique_ptr<Module> makeRoom(int block = 512, float rate = 44100.0f) { return Module::open("Room", block, rate); }

struct Stereo
{
    std::vector<double> left, right;
};

Stereo run(Module& m, const std::vector<double>& l, const std::vector<double>& r, int block)
{
    Stereo out{std::vector<double>(l.size()), std::vector<double>(l.size())};
    std::vector<double> inL(l), inR(r);
    for (size_t done = 0; done < l.size();)
    {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), l.size() - done));
        double* ins[2] = {inL.data() + done, inR.data() + done};
        double* outs[2] = {out.left.data() + done, out.right.data() + done};
        m.process(ins, outs, n);
        done += static_cast<size_t>(n);
    }
    return out;
}

Stereo run(Module& m, const std::vector<double>& in, int block = 512) { return run(m, in, in, block); }

using kpmtest::ref::noise;

double peak(const std::vector<double>& v, size_t from, size_t to)
{
    double p = 0.0;
    for (size_t i = from; i < to && i < v.size(); ++i)
        p = std::max(p, std::abs(v[i]));
    return p;
}

// fs x seconds, truncated.
int S(double seconds) { return static_cast<int>(kRate * seconds); }

// A straight knob law over whole samples, in single precision.
int linear(int low, int high, float x)
{
    return static_cast<int>(static_cast<float>(low) + x * static_cast<float>(high - low));
}
} // namespace

TEST(Room, IdentityParametersAndTexts)
{
    auto m = makeRoom();
    ASSERT_TRUE(m && m->object);
    EXPECT_EQ(m->effect->uniqueID, static_cast<VstInt32>(('R' << 24) | ('O' << 16) | ('O' << 8) | 'M'));
    EXPECT_EQ(m->dispatchText(effGetEffectName), "Room");
    EXPECT_EQ(m->dispatchText(effGetProductString), "Room");
    EXPECT_EQ(m->effect->numInputs, 2);
    EXPECT_EQ(m->effect->numOutputs, 2);
    EXPECT_EQ(m->effect->numParams, 9);
    EXPECT_EQ(m->object->getNumOfInSig(0), 2);
    EXPECT_EQ(m->object->getNumOfOutSig(0), 2);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 1");

    struct Row
    {
        const char* name;
        const char* label;
        int flags; // -1: no properties record
        const char* text;
    };
    // The program values and their texts; PreDelay 0.04 is 172 samples.
    const Row rows[] = {
        {"On/Off", "", kVstParameterIsSwitch, "on"},
        {"Decay", "", kVstParameterUsesFloatStep, "1.899999"},
        {"PreDelay", "ms", kVstParameterUsesFloatStep, "3.900226"},
        {"Tone", "", kVstParameterUsesFloatStep, "5.000000"},
        {"Mix", "", kVstParameterUsesFloatStep, "7.699999"},
        {"Dim", "", -1, "1.299999"},
        {"Height", "", -1, "1.000000"},
        {"Diff", "", -1, "2.000000"},
        {"Direct", "", -1, "10.00000"},
    };
    for (int i = 0; i < 9; ++i)
    {
        const Row& r = rows[i];
        EXPECT_EQ(m->paramName(i), r.name);
        EXPECT_EQ(m->paramLabel(i), r.label) << r.name;
        EXPECT_EQ(m->displayOf(i, m->object->getParameter(i)), r.text) << r.name;
        EXPECT_EQ(m->paramDisplay(i), r.text) << r.name;
        VstParameterProperties p;
        std::memcpy(&p, &m->properties[static_cast<size_t>(i)].vst, sizeof p);
        if (r.flags < 0)
        {
            EXPECT_EQ(m->propertiesAnswers[static_cast<size_t>(i)], 0) << r.name;
            EXPECT_EQ(p.flags, 0) << r.name;
        }
        else
        {
            EXPECT_EQ(m->propertiesAnswers[static_cast<size_t>(i)], 1) << r.name;
            EXPECT_EQ(p.flags, r.flags) << r.name;
            EXPECT_STREQ(p.label, r.label) << r.name;
        }
    }
    EXPECT_EQ(m->displayOf(kDecay, 0.5f), "5.000000");
    EXPECT_EQ(m->displayOf(kPreDelay, 1.0f), "50.00000");
    EXPECT_EQ(m->displayOf(kPreDelay, 0.0f), "1.995464");
    auto m48 = makeRoom(512, 48000.0f);
    EXPECT_EQ(m48->displayOf(kPreDelay, 1.0f), "50.00000");
}

// The early reflections, from the tap table's rules: column bases
// B0 = B1 = roomSize + 13 ms, B2 = roomSize, B3 = roomSize + height; row k
// adds trunc(Bm x g[j]) for j = 1..k; every read sits a further `dimension`
// back, columns 0 and 1 a further `diffusion` on even and odd rows. Two
// rooms that differ only in Dim share their tails exactly, so their output
// difference is the difference of their reflections alone.
TEST(Room, EarlyReflectionLagsAndGainsFollowTheTapTable)
{
    const float dims[2] = {0.13f, 0.0f};
    const size_t at = 25000; // after the first wrap and fade-in
    const size_t length = at + 6000;
    std::vector<double> in(length, 0.0);
    in[at] = 1.0;
    Stereo out[2];
    for (int r = 0; r < 2; ++r)
    {
        auto m = makeRoom();
        m->object->setParameter(kMix, 1.0f);
        m->object->setParameter(kDirect, 0.0f);
        m->object->setParameter(kTone, 0.0f); // a plain one-pole low-pass into the line
        m->object->setParameter(kDim, dims[r]);
        out[r] = run(*m, in);
    }

    // What the input stage writes into the line for the impulse.
    filterPrm_tag prm{1, 50.0, 0.0, 0.0, 0.0, 0.0, kRate};
    IIRFilter highPass(&prm);
    const double pole = 0.965f;
    std::vector<double> h(6000);
    double lp = 0.0;
    for (size_t i = 0; i < h.size(); ++i)
    {
        double u = i == 0 ? 1.0 : 0.0;
        highPass.iirProcessing(&u);
        u *= 0.5;
        const double next = (lp - u) * pole + u;
        h[i] = lp + next;
        lp = next;
    }

    const int roomSize = linear(S(4.535147393e-05), S(0.04), 0.04f);
    const int height = linear(S(0.0002267573697), S(0.02), 0.1f);
    const int diffusion = linear(0, S(0.03), 0.2f);
    double g[11];
    for (int j = 0; j < 11; ++j)
        g[j] = ((0x333 >> j) & 1 ? 1.0 : -1.0) / (j + 1);
    const int bases[4] = {roomSize + S(0.013), roomSize + S(0.013), roomSize, roomSize + height};
    int tap[11][4];
    for (int m = 0; m < 4; ++m)
    {
        tap[0][m] = bases[m];
        for (int k = 1; k < 11; ++k)
            tap[k][m] = tap[k - 1][m] + static_cast<int>(bases[m] * g[k]);
    }
    EXPECT_EQ(tap[0][0], 72 + 573);
    EXPECT_EQ(tap[0][3], 72 + 97);

    const double leftWeights[4] = {0.36, 0.0, 0.14, 0.14};
    const double rightWeights[4] = {0.0, 0.36, 0.14, 0.14};
    auto reflections = [&](float dim, const double* weights, size_t lagFromImpulse)
    {
        const int dimension = static_cast<int>(static_cast<double>(dim) * S(0.04));
        double sum = 0.0;
        for (int k = 0; k < 11; ++k)
            for (int m = 0; m < 4; ++m)
            {
                const int extra = (m == 0 && k % 2 == 0) || (m == 1 && k % 2 == 1) ? diffusion : 0;
                const long lag = static_cast<long>(lagFromImpulse) - dimension - tap[k][m] - extra;
                if (lag >= 0)
                    sum += weights[m] * g[k] * h[static_cast<size_t>(lag)];
            }
        return sum;
    };
    double largest = 0.0;
    for (size_t i = 0; i < 6000; ++i)
    {
        const double wantL = reflections(dims[0], leftWeights, i) - reflections(dims[1], leftWeights, i);
        const double wantR = reflections(dims[0], rightWeights, i) - reflections(dims[1], rightWeights, i);
        ASSERT_NEAR(out[0].left[at + i] - out[1].left[at + i], wantL, 1e-9) << i;
        ASSERT_NEAR(out[0].right[at + i] - out[1].right[at + i], wantR, 1e-9) << i;
        largest = std::max(largest, std::abs(wantL));
    }
    EXPECT_GT(largest, 0.01) << "the reflections are audible";
}

// The late tail dies away at the rate the slowest line's loop gain sets:
// each pass through line 0 (45.017 ms) multiplies it by P0(Decay).
TEST(Room, TailDecaysAtTheRateOfTheDecayCurve)
{
    struct Case
    {
        float decay;
        double lineGain; // P0 at the value
    };
    const Case cases[] = {{1.0f, 0.8563}, {0.5f, 0.7431}};
    for (const Case& c : cases)
    {
        auto m = makeRoom();
        m->object->setParameter(kDecay, c.decay);
        m->object->setParameter(kMix, 1.0f);
        m->object->setParameter(kDirect, 0.0f);
        m->object->setParameter(kTone, 0.0f);
        std::vector<double> in = noise(44100, 0.5);
        in.resize(44100 + 88200, 0.0);
        const Stereo out = run(*m, in);
        auto levelDb = [&](size_t from)
        {
            double e = 0.0;
            for (size_t i = from; i < from + 4410; ++i)
                e += out.left[i] * out.left[i];
            return 10.0 * std::log10(e / 4410.0);
        };
        const double measured = (levelDb(44100 + 22050) - levelDb(44100 + 4410)) / (17640.0 / kRate);
        const double expected = 20.0 * std::log10(c.lineGain) / 0.045017;
        EXPECT_NEAR(measured, expected, 0.2 * std::abs(expected)) << c.decay;
    }
}

TEST(Room, StaysBoundedAtMaximumDecayAndWithHostileInput)
{
    auto m = makeRoom();
    for (int p : {kDecay, kMix, kDiff, kHeight, kDim, kDirect})
        m->object->setParameter(p, 1.0f);
    std::vector<double> in = noise(200000, 1.0);
    in[5000] = std::numeric_limits<double>::quiet_NaN();
    in[6000] = -std::numeric_limits<double>::infinity();
    Stereo out = run(*m, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_TRUE(std::abs(out.left[i]) < 20.0 && std::abs(out.right[i]) < 20.0) << i;
    // Out-of-range knob values read as their bounds (NaN as 0).
    m->object->setParameter(kDecay, 9.0f);
    m->object->setParameter(kTone, std::nanf(""));
    m->object->setParameter(kMix, -2.0f);
    m->object->setParameter(kPreDelay, std::numeric_limits<float>::infinity());
    out = run(*m, noise(100000, 1.0), 333);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_TRUE(std::abs(out.left[i]) < 20.0 && std::abs(out.right[i]) < 20.0) << i;
    m->object->setParameter(kMix, 1.0f);
    m->object->setParameter(kDirect, 0.0f);
    out = run(*m, std::vector<double>(441000, 0.0));
    EXPECT_LT(peak(out.left, 400000, 441000), 1e-4) << "the tail dies away";
}

TEST(Room, MixAndDirectSetTheBalance)
{
    const std::vector<double> in = noise(60000, 0.5);
    auto dryOnly = makeRoom();
    dryOnly->object->setParameter(kMix, 0.0f);
    dryOnly->object->setParameter(kDirect, 0.5f);
    const Stereo a = run(*dryOnly, in);
    for (size_t i = 512; i < in.size(); ++i)
        ASSERT_DOUBLE_EQ(a.left[i], 0.5 * in[i]) << i;

    auto wetOnly = makeRoom();
    wetOnly->object->setParameter(kMix, 1.0f);
    wetOnly->object->setParameter(kDirect, 0.0f);
    std::vector<double> burst(in);
    std::fill(burst.begin() + 30000, burst.end(), 0.0);
    const Stereo b = run(*wetOnly, burst);
    EXPECT_GT(peak(b.left, 30000, 31000), 0.01) << "the reverb goes on after the input stops";
}

// A change of Dim (or PreDelay, Height, Diff) fades the reflections out,
// keeps them out until the input line wraps and brings them back with the
// new taps; the reads never jump while audible.
TEST(Room, StructuralChangesWaitForTheLineToWrap)
{
    // Two rooms on the same input; one gets a new Dim at sample 30000.
    std::unique_ptr<Module> rooms[2] = {makeRoom(100), makeRoom(100)};
    for (auto& m : rooms)
    {
        m->object->setParameter(kMix, 1.0f);
        m->object->setParameter(kDirect, 0.0f);
        m->object->setParameter(kDecay, 0.0f);
    }
    const std::vector<double> in = noise(60000, 0.5);
    std::vector<double> out[2] = {std::vector<double>(in.size()), std::vector<double>(in.size())};
    std::vector<double> l(100), r(100), right(100);
    for (size_t done = 0; done < in.size(); done += 100)
    {
        if (done == 30000)
            rooms[1]->object->setParameter(kDim, 0.9f);
        for (int k = 0; k < 2; ++k)
        {
            std::copy(in.begin() + static_cast<long>(done), in.begin() + static_cast<long>(done) + 100, l.begin());
            r = l;
            double* ins[2] = {l.data(), r.data()};
            double* outs[2] = {out[k].data() + done, right.data()};
            rooms[k]->process(ins, outs, 100);
        }
    }
    for (size_t i = 0; i < 30000; ++i)
        ASSERT_EQ(out[0][i], out[1][i]) << i;
    // From the block after the 100-sample fade-out until the line wraps at
    // 44100 the changed room leaves its reflections out...
    double missing = 0.0;
    for (size_t i = 30200; i < 44100; ++i)
        missing = std::max(missing, std::abs(out[0][i] - out[1][i]));
    EXPECT_GT(missing, 0.01);
    // ... and its late input: with Decay 0 its tails die away meanwhile.
    EXPECT_LT(peak(out[1], 40000, 44100), 0.1 * peak(out[0], 40000, 44100));
    // After the wrap and the fade-in it sounds again, with the new taps.
    EXPECT_GT(peak(out[1], 44300, 60000), 0.5 * peak(out[0], 44300, 60000));
}

TEST(Room, SameRateKeepsTheTailAndANewRateClearsIt)
{
    auto m = makeRoom();
    m->object->setParameter(kMix, 1.0f);
    m->object->setParameter(kDirect, 0.0f);
    run(*m, noise(30000, 0.5));
    m->object->setSampleRate(44100.0f);
    Stereo out = run(*m, std::vector<double>(2000, 0.0));
    EXPECT_GT(peak(out.left, 0, 2000), 1e-3);
    m->object->setSampleRate(48000.0f);
    out = run(*m, std::vector<double>(2000, 0.0));
    EXPECT_EQ(peak(out.left, 0, 2000), 0.0);
}

// Leaving the effect path clears the lines once: the tail from before the
// switch does not return; only what the input's high-pass still held when
// the lines were cleared trickles in.
TEST(Room, SwitchingOffClearsTheLines)
{
    double level[2] = {};
    for (int switched = 0; switched < 2; ++switched)
    {
        auto m = makeRoom();
        m->object->setParameter(kMix, 1.0f);
        m->object->setParameter(kDirect, 0.0f);
        m->object->setParameter(kDecay, 1.0f);
        run(*m, noise(30000, 0.5));
        if (switched == 1)
            m->object->setParameter(kOnOff, 0.0f);
        run(*m, std::vector<double>(4000, 0.0));
        m->object->setParameter(kOnOff, 1.0f);
        const Stereo out = run(*m, std::vector<double>(4000, 0.0));
        level[switched] = peak(out.left, 1500, 4000);
    }
    EXPECT_GT(level[0], 0.01);
    EXPECT_LT(level[1], level[0] * 0.1);
}

TEST(Room, SteadyBlocksAllocateNothing)
{
    if (!kpmtest::AllocationProbe::available())
        GTEST_SKIP() << "no allocation hooks in this build";
    auto m = makeRoom(64);
    std::vector<double> l = noise(64, 0.5), r = noise(64, 0.5, 2), outL(4096), outR(4096);
    double* ins[2] = {l.data(), r.data()};
    double* outs[2] = {outL.data(), outR.data()};
    for (int b = 0; b < 10; ++b)
        m->process(ins, outs, 64);
    kpmtest::AllocationProbe probe;
    probe.arm();
    for (int b = 0; b < 800; ++b) // through a wrap of the input line
    {
        if (b == 10)
            m->object->setParameter(kDim, 0.7f);
        if (b == 500)
            m->object->setParameter(kOnOff, 0.0f);
        m->process(ins, outs, 64);
    }
    EXPECT_EQ(probe.disarm(), 0);
}
