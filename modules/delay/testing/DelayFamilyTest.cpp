// What every delay bundle shares: identity, texts, properties, programs,
// the time entry, and robust block handling.

#include "AllocationProbe.h"
#include "DelayTestTools.h"
#include "FamilyChecks.h"
#include "ResponseReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using kpmtest::Module;
namespace family = kpmtest::family;
using namespace delaytest;

namespace
{
using namespace family::kinds;

// One parameter as a bundle is expected to report it. The two texts are kept apart because they
// may differ: the PingPong row pairs "off" with "MONO" for TapeEcho, and Muter of DelayFx_01 pairs
// "off" with "5.000000".
struct ParamRow
{
    const char* name;
    const char* label;
    family::Record kind;
    const char* text;   // getParameterDisplay of the default
    const char* textOf; // getParameterDisplayOf of the default
};

// One bundle with all the values that set it apart from its siblings. Every TEST_P below runs once
// per row, so a new row in bundles() brings a bundle under all of them.
struct BundleRow
{
    // Opens the module through make() and also ends the test's name, so it must be unique and hold
    // only letters, digits and underscores, as googletest demands.
    const char* type;
    const char* name;
    const char* id;
    int vstInputs;
    // The position in this vector is the parameter index, and its size is the expected parameter
    // count.
    std::vector<ParamRow> params;
    // The switch texts of PingPong at 1.0 (host, engine).
    const char* pingPongOn;
};

// Lets googletest print the type in a failure report; without it the row would appear as a dump of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const BundleRow& b) { return os << b.type; }

// Builds the ten rows in parameter order and takes only what varies between bundles. The tests
// address parameters by bare number (1 Time, 2 Feedback, 3 HiDamp, 4 the mix, 5 PingPong, 6 BPM
// Sync, 7 SyncPtn, 8 Muter, 9 Hold), so a row moved here would silently redirect them.
std::vector<ParamRow> delayParams(const char* feedback, const char* damp, const char* mixName, const char* mix,
                                  const char* pingPongOff, ParamRow muter, ParamRow hold)
{
    return {{"On/Off", "", Switch, "on", "on"},
            {"Time", "ms", Knob, "350", "350"},
            {"Feedback", "", Knob, feedback, feedback},
            {"HiDamp", "", Knob, damp, damp},
            {mixName, "", Knob, mix, mix},
            {"PingPong", "", Switch, pingPongOff, "MONO"},
            {"BPM Sync", "", Switch, "off", "off"},
            {"SyncPtn", "", Selector, "4", "4"},
            muter,
            hold};
}

// The rows are built on the first call, so they exist whenever the suite's instantiation asks for
// them.
const std::vector<BundleRow>& bundles()
{
    static const std::vector<BundleRow> rows = {
        {"TapeEcho", "TapeEcho", "TPEC", 2,
         delayParams("5.477225", "8.000000", "Mix", "5.000000", "off", {"Muter", "", NoRecord, "off", "off"},
                     {"Hold", "", NoRecord, "off", "off"}),
         "on"},
        {"DelayFx_01", "ReversDelay", "RDLY", 2,
         delayParams("4.710000", "5.500000", "Balance", "7.200000", "MONO",
                     {"Muter", "mute", NoRecord, "off", "5.000000"}, {"Hold", "hold", NoRecord, "off", "5.000000"}),
         "PINGPONG"},
        {"DelayFx_02", "AnalogDelay", "ADLY", 2,
         delayParams("5.477225", "8.000000", "Mix", "7.000000", "off", {"Muter", "", NoRecord, "off", "off"},
                     {"Hold", "", NoRecord, "off", "off"}),
         "on"},
    };
    return rows;
}

// A row as the shared checks read it: knobs step by 0.01, SyncPtn has 27
// positions.
family::Param check(const ParamRow& p)
{
    // The step count of a selector is one less than its positions: 27 positions lie 1/26 apart.
    return {p.name, p.label, p.kind, p.kind == Selector ? 26.0f : 0.01f, p.text, p.textOf};
}

using family::dispatch;

using kpmtest::ref::noise;

// The comparison is written as a negated <= so that NaN, which fails every comparison, counts as
// out of bounds; a plain > would let it through. The right channel is read up to the left's
// length, so both must be equally long.
bool allFinite(const Stereo& s, double bound)
{
    for (size_t i = 0; i < s.left.size(); ++i)
        if (!(std::abs(s.left[i]) <= bound) || !(std::abs(s.right[i]) <= bound))
            return false;
    return true;
}

// Holds no state: each test opens its own modules, so knobs and echoes cannot leak from one test
// into another.
class DelayBundle : public ::testing::TestWithParam<BundleRow>
{
};
} // namespace

TEST_P(DelayBundle, IdentityAndJacks)
{
    const BundleRow& b = GetParam();
    auto m = make(b.type);
    ASSERT_TRUE(m && m->object);
    family::checkIdentity(
        *m, {b.name, b.name, family::fourCC(b.id), b.vstInputs, 2, 2, 2, static_cast<int>(b.params.size())});
}

TEST_P(DelayBundle, NamesLabelsAndTexts)
{
    const BundleRow& b = GetParam();
    auto m = make(b.type);
    ASSERT_TRUE(m && m->object);
    for (size_t i = 0; i < b.params.size(); ++i)
        family::checkTexts(*m, static_cast<int>(i), check(b.params[i]));
    struct Text
    {
        int index;
        float value;
        const char* textOf;
    };
    // Time follows a square law from 10 to 5000 ms: 0.5 gives 10 + 0.25 x 4990 = 1257.5, shown
    // without its fraction. Feedback at 1.5 reads as 1.0, and its text has one decimal fewer than
    // "0.000000", which keeps both at eight characters.
    const Text texts[] = {
        {0, 0.99f, "off"}, {1, 0.0f, "10"}, {1, 0.5f, "1257"}, {1, 1.0f, "5000"},     {7, 1.0f, "4*20"},
        {7, 0.0f, "16"},   {7, 0.25f, "4"}, {5, 1.0f, "PP"},   {2, 1.5f, "10.00000"}, {2, std::nanf(""), "0.000000"}};
    for (const Text& t : texts)
        EXPECT_EQ(m->displayOf(t.index, t.value), t.textOf) << t.index << " at " << t.value;
    // The display reads the current value, so the switch has to be moved first. Its text differs
    // per bundle, while the conversion above gives "PP" for all of them.
    m->object->setParameter(5, 1.0f);
    EXPECT_EQ(m->paramDisplay(5), b.pingPongOn);
    family::checkOutside(*m, static_cast<int>(b.params.size()));
}

TEST_P(DelayBundle, PropertiesRecords)
{
    const BundleRow& b = GetParam();
    auto m = make(b.type);
    ASSERT_TRUE(m && m->object);
    for (size_t i = 0; i < b.params.size(); ++i)
        family::checkRecord(*m, static_cast<int>(i), check(b.params[i]));
}

TEST_P(DelayBundle, ProgramsStartAsInitAndKeepTheirValues)
{
    const BundleRow& b = GetParam();
    auto m = make(b.type);
    ASSERT_TRUE(m && m->object);
    family::checkPrograms(*m, 2, "Long");
}

TEST_P(DelayBundle, TimeEntryClampsAndIsReadBack)
{
    const BundleRow& b = GetParam();
    auto m = make(b.type);
    ASSERT_TRUE(m && m->object);
    const float program = m->object->getParameter(1);
    struct Case
    {
        float seconds;
        float time;
    };
    // The entry is in seconds and inverts the square law of Time: 0.5 s is 500 ms, and the root of
    // (500 - 10) / 4990 is 0.313363. Ten seconds exceeds the 5 s maximum and lands on 1, zero lies
    // below the 10 ms minimum and lands on 0.
    const Case cases[] = {{0.5f, 0.313363f}, {10.0f, 1.0f}, {0.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const Case& c : cases)
    {
        m->object->setTime(c.seconds);
        EXPECT_NEAR(m->object->getParameter(1), c.time, 1e-5) << c.seconds;
    }
    // The program keeps its stored "Time".
    dispatch(*m, effSetProgram, 0, 1);
    // The last entry left Time at 0, so going to program 1 and back shows whether the entry
    // overwrote the stored value.
    dispatch(*m, effSetProgram, 0, 0);
    EXPECT_EQ(m->object->getParameter(1), program);
}

TEST_P(DelayBundle, MuterAndHoldChangeNothing)
{
    const BundleRow& b = GetParam();
    const std::vector<double> in = noise(30000, 0.5);
    auto plain = make(b.type);
    auto moved = make(b.type);
    ASSERT_TRUE(plain && moved && moved->object);
    // At 0.1 the delay is 10 + 0.01 x 4990 = 59.9 ms, about 2640 samples, so the 30000 samples
    // leave room for many repeats in which a difference could show.
    plain->object->setParameter(1, 0.1f);
    moved->object->setParameter(1, 0.1f);
    moved->object->setParameter(8, 1.0f);
    moved->object->setParameter(9, 1.0f);
    const Stereo a = run(*plain, in, 512);
    const Stereo c = run(*moved, in, 512);
    EXPECT_EQ(a.left, c.left);
    EXPECT_EQ(a.right, c.right);
}

TEST_P(DelayBundle, StaysBoundedAtMaximumFeedbackAndWithHostileInput)
{
    const BundleRow& b = GetParam();
    auto m = make(b.type);
    ASSERT_TRUE(m && m->object);
    m->object->setParameter(1, 0.0f);
    for (int i = 2; i <= 4; ++i)
        m->object->setParameter(i, 1.0f);
    std::vector<double> in = noise(200000, 1.0);
    // In a recirculating line a single non-finite sample could come round for good. At the
    // shortest delay, 441 samples, the rest of the signal spans over 400 passes.
    in[5000] = std::numeric_limits<double>::quiet_NaN();
    in[6000] = std::numeric_limits<double>::infinity();
    Stereo out = run(*m, in, 512);
    EXPECT_TRUE(allFinite(out, 50.0));
    // Values outside 0..1 read as their nearest bound, NaN as 0.
    m->object->setParameter(2, 7.0f);
    m->object->setParameter(3, std::nanf(""));
    m->object->setParameter(4, -3.0f);
    m->object->setParameter(1, std::numeric_limits<float>::infinity());
    EXPECT_EQ(m->object->getParameter(2), 1.0f);
    EXPECT_EQ(m->object->getParameter(3), 0.0f);
    // Blocks of 700 are longer than the 512 the module was opened with.
    out = run(*m, noise(100000, 1.0), 700);
    EXPECT_TRUE(allFinite(out, 50.0));
    // The tail of the loop dies away once the input stops.
    out = run(*m, std::vector<double>(441000, 0.0), 512);
    EXPECT_LT(peak(out.left, 400000, 441000), 1e-3);
}

TEST_P(DelayBundle, LongAndEmptyBlocksAndARefusedRate)
{
    const BundleRow& b = GetParam();
    auto m = make(b.type, 256);
    ASSERT_TRUE(m && m->object);
    Stereo out = run(*m, noise(70000, 0.5), 70000); // longer than any LFO record
    EXPECT_TRUE(allFinite(out, 50.0));
    double* none[2] = {nullptr, nullptr};
    // An empty block must return without following a channel pointer, so null ones will do.
    m->process(none, none, 0);
    // An unusable rate is refused: silence until a usable one is prepared.
    for (float rate : {0.0f, 1.0e9f, std::nanf("")})
    {
        m->object->setSampleRate(rate);
        out = run(*m, noise(4096, 0.5), 512);
        EXPECT_EQ(peak(out.left, 0, 4096), 0.0) << rate;
        EXPECT_EQ(peak(out.right, 0, 4096), 0.0) << rate;
        // Going back to a usable rate in each pass makes every refusal start from a working
        // module.
        m->object->setSampleRate(44100.0f);
        out = run(*m, noise(4096, 0.5), 512);
        EXPECT_TRUE(allFinite(out, 50.0));
        // The default Time of 350 ms is 15435 samples, so within these 4096 it is the direct sound
        // that has to return, not an echo.
        EXPECT_GT(peak(out.left, 0, 4096), 0.0) << "after " << rate;
    }
}

// On steady knobs the samples do not depend on how the blocks are cut: the
// echoes, a refill after a switch off and on (short, and long enough for the
// feedback's and the echoes' filters to settle on silence), and the echoes
// after it.
TEST_P(DelayBundle, SteadyKnobsGiveTheSameSamplesInAnyBlocks)
{
    const BundleRow& b = GetParam();
    const std::vector<double> in = noise(160000, 0.5);
    // Blocks of 512 up to the refill (the effect off for ten of them), then
    // blocks cut as `cuts` says.
    constexpr int kOff = 60, kOn = 61, kAlike = 62;
    // Both renders share their first 62 x 512 = 31744 samples, and only the rest is cut
    // differently. The cut is picked by the running block number, so the list is entered at 62 % 5
    // = 2, with 64, then 300, 33, 1 and 7.
    auto render = [&](float time, std::initializer_list<int> cuts)
    {
        auto m = make(b.type, 512);
        m->object->setParameter(1, time);
        m->object->setParameter(2, 0.6f);
        m->object->setParameter(4, 1.0f);
        Stereo out{std::vector<double>(in.size()), std::vector<double>(in.size())};
        std::vector<double> l(in), r(in);
        const std::vector<int> sizes(cuts);
        for (size_t done = 0, k = 0; done < in.size(); ++k)
        {
            // The switch is keyed to the block number inside the shared stretch, so it falls on
            // the same sample in both renders.
            if (k == kOff || k == kOn)
                m->object->setParameter(0, k == kOn ? 1.0f : 0.0f);
            const int cut = k < kAlike ? 512 : sizes[k % sizes.size()];
            const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(cut), in.size() - done));
            double* ins[2] = {l.data() + done, r.data() + done};
            double* outs[2] = {out.left.data() + done, out.right.data() + done};
            m->process(ins, outs, n);
            done += static_cast<size_t>(n);
        }
        return out;
    };
    // These are delays of about 3610 and 27398 samples, the short and the long refill.
    for (float time : {0.12f, 0.35f})
    {
        const Stereo whole = render(time, {512});
        const Stereo cut = render(time, {1, 7, 64, 300, 33});
        for (size_t i = 0; i < in.size(); ++i)
        {
            // Comparing bytes demands identical bits: it even tells -0.0 from 0.0, which == would
            // not.
            ASSERT_EQ(std::memcmp(&whole.left[i], &cut.left[i], sizeof(double)), 0)
                << "Time " << time << ", left, sample " << i;
            ASSERT_EQ(std::memcmp(&whole.right[i], &cut.right[i], sizeof(double)), 0)
                << "Time " << time << ", right, sample " << i;
        }
    }
}

TEST_P(DelayBundle, SteadyBlocksAllocateNothing)
{
    if (!kpmtest::AllocationProbe::available())
        GTEST_SKIP() << "no allocation hooks in this build";
    const BundleRow& b = GetParam();
    auto m = make(b.type, 512);
    ASSERT_TRUE(m && m->object);
    std::vector<double> l = noise(4096, 0.5), r = noise(4096, 0.5, 2), outL(4096), outR(4096);
    double* ins[2] = {l.data(), r.data()};
    double* outs[2] = {outL.data(), outR.data()};
    // Only whole blocks are run: a size of 2000 gives two of them and leaves the last 96 samples
    // alone.
    auto blocks = [&](int n)
    {
        for (int done = 0; done + n <= 4096; done += n)
            m->process(ins, outs, n);
    };
    // Runs before the probe is armed, so that anything set up once by the first blocks is not
    // counted.
    blocks(512);
    // The test host records every request it answers: room for them first.
    kpmtest::ScriptedHost::current()->requests.reserve(1u << 16);
    kpmtest::AllocationProbe probe;
    probe.arm();
    blocks(512);
    // Knob moves, the time entry and the switch-off happen while the probe is armed, so they too
    // must do without the heap.
    m->object->setParameter(1, 0.7f);
    m->object->setParameter(6, 1.0f);
    m->object->setTime(0.2f);
    blocks(2000); // longer than the announced block
    m->object->setParameter(0, 0.0f);
    blocks(512);
    EXPECT_EQ(probe.disarm(), 0);
}

// Names each instance after its type instead of a number, as in
// Delays/DelayBundle.IdentityAndJacks/TapeEcho.
INSTANTIATE_TEST_SUITE_P(Delays, DelayBundle, ::testing::ValuesIn(bundles()),
                         [](const ::testing::TestParamInfo<BundleRow>& info) { return std::string(info.param.type); });
