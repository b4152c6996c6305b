// What every bundle of every family does alike at its boundary with the
// engine and the host: hostile knob values, samples and rates leave no trace
// once they are gone, empty blocks and blocks before a rate are inert, blocks
// do not allocate and texts are written with their terminator only. A family
// joins by listing its bundles (kpm_join_conformance in its CMakeLists.txt).

#include "AllocationProbe.h"
#include "ConformanceRig.h"
#include "module/ModulePolicy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <xmmintrin.h>

using kpmtest::Channels;
using kpmtest::Rig;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class Conformance : public ::testing::TestWithParam<std::string>
{
};

std::string caseName(const ::testing::TestParamInfo<std::string>& info) { return "b" + info.param; }

// The outputs of `a` sound like those of `reference` over their last
// `window` samples: both near silence, or within 1 dB of each other.
void expectSameLevel(const Channels& a, const Channels& reference, size_t window, const std::string& what)
{
    ASSERT_EQ(a.size(), reference.size());
    for (size_t c = 0; c < a.size(); ++c)
    {
        const double level = kpmtest::tailRms(a[c], window);
        const double expected = kpmtest::tailRms(reference[c], window);
        if (expected < 1e-6)
            EXPECT_LT(level, 1e-6) << what << ", output " << c;
        else
            EXPECT_NEAR(20.0 * std::log10(level / expected), 0.0, 1.0) << what << ", output " << c;
    }
}

std::vector<float> valuesOf(Rig& rig)
{
    std::vector<float> v;
    for (int j = 0; j < rig.numParams(); ++j)
        v.push_back(rig.object().getParameter(j));
    return v;
}

// Knob values (and meter readings) of `a` match those of a reference.
void expectSameValues(Rig& a, const std::vector<float>& reference, const std::string& what)
{
    const std::vector<float> values = valuesOf(a);
    ASSERT_EQ(values.size(), reference.size());
    for (size_t j = 0; j < values.size(); ++j)
    {
        ASSERT_TRUE(std::isfinite(values[j])) << what << ", parameter " << j;
        EXPECT_NEAR(values[j], reference[j], 0.05f * std::fabs(reference[j]) + 1e-4f) << what << ", parameter " << j;
    }
}

// Every sample of a block was left alone or written as zero: silence, over
// as many samples as the module reports (rate stages write fewer).
void expectSilentOrUntouched(const Channels& out, const std::string& what)
{
    for (size_t c = 0; c < out.size(); ++c)
        EXPECT_TRUE(
            std::all_of(out[c].begin(), out[c].end(), [](double v) { return v == 0.0 || v == Rig::kUntouched; }))
            << what << ", output " << c;
}

std::string describe(float v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}
} // namespace

// Whatever a host sends, the value it reads back is in 0..1 (NaN as 0), and
// the texts of any value, stored or only asked about, are short and sound.
TEST_P(Conformance, StoredValuesStayInTheKnobRangeAndEveryValueHasAText)
{
    Rig rig(GetParam());
    ASSERT_TRUE(rig.ok());
    const struct
    {
        float in, stored;
    } cases[] = {{kNaN, 0.0f}, {kInf, 1.0f}, {-kInf, 0.0f}, {-5.0f, 0.0f}, {100.0f, 1.0f}, {0.25f, 0.25f}};
    for (int i = 0; i < rig.numParams(); ++i)
    {
        rig.object().setParameter(i, 0.25f);
        // Reserved slots store nothing and read 0.
        const bool stored = rig.object().getParameter(i) == 0.25f;
        for (const auto& c : cases)
        {
            rig.object().setParameter(i, c.in);
            const float back = rig.object().getParameter(i);
            EXPECT_EQ(back, stored ? c.stored : 0.0f) << "parameter " << i << " set to " << c.in;
            EXPECT_LE(rig.module->paramDisplay(i).size(), 8u) << "parameter " << i << " set to " << c.in;
            EXPECT_LE(rig.module->displayOf(i, c.in).size(), 8u) << "parameter " << i << " asked at " << c.in;
        }
    }
}

// A knob held at a hostile value for a tenth of a second and then restored:
// the sound is finite throughout and ends at the level of a fresh instance,
// and silence after it is silence.
TEST_P(Conformance, APoisonedKnobEndsWithTheSoundOfAFreshInstance)
{
    const size_t window = 8820; // the last 0.2 s
    // A free-running LFO or clock keeps the phase a detour gave it: such a
    // bundle is compared with one that made the same detour with the value
    // the policy stores for the bad one.
    const bool modulated = kpmtest::isModulated(GetParam());
    Rig reference(GetParam());
    ASSERT_TRUE(reference.ok());
    Channels expected = reference.run(0.2);
    Rig::append(expected, reference.run(0.5));
    const std::vector<float> expectedValues = valuesOf(reference);
    const Channels expectedSilence = reference.run(0.5, true);

    for (int i = 0; i < reference.numParams(); ++i)
        for (float bad : {kNaN, kInf, -kInf, -5.0f, 100.0f})
        {
            const std::string what = "parameter " + std::to_string(i) + " at " + describe(bad);
            auto detour = [&](Rig& rig, float value)
            {
                rig.run(0.1);
                const float good = rig.object().getParameter(i);
                rig.object().setParameter(i, value);
                const Channels during = rig.run(0.1);
                rig.object().setParameter(i, good);
                return during;
            };
            Rig rig(GetParam());
            ASSERT_TRUE(rig.ok());
            const Channels during = detour(rig, bad);
            ASSERT_EQ(kpmtest::firstNonFinite(during), -1) << what << ", while set";
            const Channels after = rig.run(0.5);
            ASSERT_EQ(kpmtest::firstNonFinite(after), -1) << what << ", after";
            if (modulated)
            {
                Rig valid(GetParam());
                ASSERT_TRUE(valid.ok());
                detour(valid, kpm::storedParameter(bad));
                expectSameLevel(after, valid.run(0.5), window, what);
            }
            else
                expectSameLevel(after, expected, window, what);
            expectSameValues(rig, expectedValues, what);
            const Channels silence = rig.run(0.5, true);
            for (size_t c = 0; c < silence.size(); ++c)
                EXPECT_LE(kpmtest::tailPeak(silence[c], 4410),
                          std::max(1e-6, 2.0 * kpmtest::tailPeak(expectedSilence[c], 4410)))
                    << what << ", silence on output " << c;
        }
}

// NaN and infinities among the input samples are read as silence: the output
// equals that of a fresh instance fed zeros in their place, finite throughout.
TEST_P(Conformance, NonFiniteInputReadsAsSilence)
{
    Rig rig(GetParam());
    Rig reference(GetParam());
    ASSERT_TRUE(rig.ok() && reference.ok());
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    Channels out(static_cast<size_t>(rig.outs)), expected(static_cast<size_t>(reference.outs));
    for (int b = 0; b < 40; ++b)
    {
        const bool poisoned = b >= 4 && b < 8;
        Rig::append(out, rig.block(256, false,
                                   [&](double** in, int n)
                                   {
                                       if (!poisoned)
                                           return;
                                       for (int c = 0; c < Rig::kMaxChannels; ++c)
                                           for (int k = 0; k < 3; ++k)
                                               in[c][(37 * (b + k) + 11 * c) % n] = bad[k];
                                   }));
        Rig::append(expected, reference.block(256, false,
                                              [&](double** in, int n)
                                              {
                                                  if (!poisoned)
                                                      return;
                                                  for (int c = 0; c < Rig::kMaxChannels; ++c)
                                                      for (int k = 0; k < 3; ++k)
                                                          in[c][(37 * (b + k) + 11 * c) % n] = 0.0;
                                              }));
    }
    ASSERT_EQ(kpmtest::firstNonFinite(out), -1);
    EXPECT_EQ(out, expected);
    expectSameValues(rig, valuesOf(reference), "after non-finite input");
}

// A rate no module can run at is refused: no exception through the
// dispatcher, no memory sized from it, and silence (or, for a module whose
// blocks do not depend on the rate, the sound it had). A usable rate sounds
// finite. Back at the first rate the module sounds exactly like a fresh
// instance.
TEST_P(Conformance, HostileRatesLeaveNoTrace)
{
    const float rates[] = {0.0f, -1.0f, kNaN, kInf, 1e9f, 3e9f, 8000.0f, 192000.0f};
    Rig unchanged(GetParam());
    ASSERT_TRUE(unchanged.ok());
    unchanged.run(0.1);
    const Channels kept = unchanged.run(0.2);
    // A module that sounds on at a refused rate as before does not depend on
    // the rate at all.
    Rig refused(GetParam());
    ASSERT_TRUE(refused.ok());
    refused.run(0.1);
    refused.setRate(0.0f);
    const bool rateIndependent = refused.run(0.2) == kept;
    for (float rate : rates)
    {
        const std::string what = "rate " + describe(rate);
        Rig rig(GetParam());
        ASSERT_TRUE(rig.ok());
        rig.run(0.1);
        const bool usable = rate >= 1000.0f && rate <= 768000.0f;
        kpmtest::AllocationProbe probe;
        probe.arm();
        rig.setRate(rate);
        const int allocations = probe.disarm();
        if (!usable)
        {
            EXPECT_EQ(allocations, 0) << what << ": a refused rate sizes nothing";
        }
        const Channels during = rig.run(0.2);
        ASSERT_EQ(kpmtest::firstNonFinite(during), -1) << what;
        if (!usable && !rateIndependent)
            expectSilentOrUntouched(during, what);
        rig.setRate(44100.0f);
        rig.clock = 0;
        Rig fresh(GetParam());
        ASSERT_TRUE(fresh.ok());
        const Channels after = rig.run(0.3), expected = fresh.run(0.3);
        // A module that prepares for a rate starts afresh; one that does not
        // depend on it goes on, and sounds at the fresh one's level.
        if (rateIndependent)
            expectSameLevel(after, expected, 4410, what);
        else
            EXPECT_EQ(after, expected) << what;
    }
}

// A knob change and then a block without frames: the change lands with the
// next block that has frames, exactly as without the empty block.
TEST_P(Conformance, EmptyBlockChangesNothing)
{
    Rig rig(GetParam());
    Rig reference(GetParam());
    ASSERT_TRUE(rig.ok() && reference.ok());
    rig.run(0.05);
    reference.run(0.05);
    for (Rig* r : {&rig, &reference})
        for (int i = 0; i < r->numParams(); ++i)
            r->object().setParameter(i, 0.8f);
    rig.module->process(rig.in, rig.out, 0);
    EXPECT_EQ(rig.run(0.1), reference.run(0.1));
}

// Before any rate the block is silent (or leaves the outputs alone) and
// every block leaves the FPU's control bits as it found them.
TEST_P(Conformance, BeforeAnyRateTheBlockIsInertAndTheFpuModeIsKept)
{
    // The control bits only: the status flags are sticky and any arithmetic
    // may raise them.
    auto controlWord = [] { return _mm_getcsr() & ~0x3Fu; };
    Rig rig(GetParam(), 0.0f);
    Rig prepared(GetParam());
    ASSERT_TRUE(rig.ok() && prepared.ok());
    const unsigned before = controlWord();
    const Channels out = rig.block(64);
    EXPECT_EQ(controlWord(), before);
    // A module whose blocks do not depend on the rate may run before one.
    const Channels atRate = prepared.block(64);
    for (size_t c = 0; c < out.size(); ++c)
    {
        if (out[c] != atRate[c])
            expectSilentOrUntouched(Channels{out[c]}, "before any rate, output " + std::to_string(c));
    }
    for (int i = 0; i < rig.numParams(); ++i)
        EXPECT_TRUE(std::isfinite(rig.object().getParameter(i))) << i;
    rig.module->setup(256, 44100.0f);
    for (int b = 0; b < 4; ++b)
    {
        rig.block(64);
        EXPECT_EQ(controlWord(), before) << "block " << b;
    }
    EXPECT_EQ(before & 0x8000u, 0u) << "flush-to-zero must not stay on after a block";
}

// Blocks of any length, shorter or longer than the block size, with knob
// turns between them, run on what the set-up path built.
TEST_P(Conformance, BlocksAndKnobTurnsAllocateNothing)
{
    ASSERT_TRUE(kpmtest::AllocationProbe::available());
    Rig rig(GetParam());
    ASSERT_TRUE(rig.ok());
    rig.run(0.05);
    const int lengths[] = {1, 7, 256, 100, 1000, 3, 256, 4000, 0, 2, 255};
    int round = 0;
    for (int n : lengths)
    {
        kpmtest::AllocationProbe probe;
        probe.arm();
        for (int i = 0; i < rig.numParams(); ++i)
            rig.object().setParameter(i, 0.1f * static_cast<float>((round + i) % 10));
        rig.module->process(rig.in, rig.out, n);
        EXPECT_EQ(probe.disarm(), 0) << "block of " << n;
        EXPECT_EQ(probe.frees(), 0) << "block of " << n;
        ++round;
    }
}

// Texts are copied with their terminator and nothing after it: a host that
// gives 9 bytes for a name, a label or a display (VST's 8 characters) keeps
// the memory after them, and longer fields are not padded either.
TEST_P(Conformance, TextsAreWrittenWithTheirTerminatorOnly)
{
    Rig rig(GetParam());
    ASSERT_TRUE(rig.ok());
    constexpr char kCanary = 0x5a;
    constexpr size_t kHostBuffer = 9;
    struct Request
    {
        VstInt32 opcode;
        const char* what;
        size_t longest; // characters a host may rely on
    };
    const Request perParameter[] = {
        {effGetParamLabel, "label", 8}, {effGetParamDisplay, "display", 8}, {effGetParamName, "name", 63}};
    auto check = [&](const char* buffer, size_t size, size_t longest, const std::string& what)
    {
        if (std::all_of(buffer, buffer + size, [](char b) { return b == kCanary; }))
            return; // nothing written: the slot has no such text
        const size_t length = strnlen(buffer, size);
        ASSERT_LT(length, size) << what << ": not terminated";
        EXPECT_LE(length, longest) << what;
        for (size_t k = length + 1; k < size; ++k)
            ASSERT_EQ(buffer[k], kCanary) << what << ": byte " << k << " written after the terminator";
    };
    for (int i = -1; i <= rig.numParams(); ++i)
        for (const Request& r : perParameter)
        {
            char buffer[kHostBuffer + 64];
            std::memset(buffer, kCanary, sizeof buffer);
            rig.dispatch(r.opcode, i, 0, buffer);
            const std::string what = std::string(r.what) + " of parameter " + std::to_string(i);
            check(buffer, sizeof buffer, r.longest, what);
            if (strnlen(buffer, sizeof buffer) < kHostBuffer)
            {
                for (size_t k = kHostBuffer; k < sizeof buffer; ++k)
                    ASSERT_EQ(buffer[k], kCanary) << what << ": the 9-byte buffer overran";
            }
            std::memset(buffer, kCanary, sizeof buffer);
            rig.object().getParameterDisplayOf(i, 0.5f, buffer);
            check(buffer, sizeof buffer, 8, "engine text of parameter " + std::to_string(i));
        }
    const Request whole[] = {{effGetProgramName, "program name", 23},
                             {effGetEffectName, "effect name", 31},
                             {effGetVendorString, "vendor", 63},
                             {effGetProductString, "product", 63}};
    for (const Request& r : whole)
    {
        char buffer[128];
        std::memset(buffer, kCanary, sizeof buffer);
        if (rig.dispatch(r.opcode, 0, 0, buffer) == 0 && buffer[0] == kCanary)
            continue; // not answered, nothing written
        check(buffer, sizeof buffer, r.longest, r.what);
    }
    char buffer[128];
    std::memset(buffer, kCanary, sizeof buffer);
    if (rig.dispatch(effGetProgramNameIndexed, 2, 0, buffer) != 0)
        check(buffer, sizeof buffer, 23, "indexed program name");
}

INSTANTIATE_TEST_SUITE_P(EveryBundle, Conformance, ::testing::ValuesIn(kpmtest::conformanceBundles()), caseName);
