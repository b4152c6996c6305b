// Channel switching of the multi-channel amps through the real bundles: the
// selector thresholds, the 16 ms fade-out, the silent sample on which the
// new channel starts, and a change during the fade-in reaching the channel
// the parameters select.

#include "AmpTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace amptest;

namespace
{
constexpr int kBlock = 64;
// The switch is asked for at the start of this sample (a block boundary).
constexpr int kSwitchAt = 1024;

struct Setting
{
    int index;
    float value;
};

std::vector<double> steadySignal(int frames, double fs)
{
    std::vector<double> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / fs;
        s[static_cast<size_t>(i)] = 0.1 * std::sin(2.0 * kPi * 220.0 * t) + 0.05 * std::sin(2.0 * kPi * 1250.0 * t);
    }
    return s;
}

// Runs the signal in blocks of kBlock; changes[at] are applied before the
// block that starts at sample at.
std::vector<double> render(const std::string& type, double fs, const std::vector<Setting>& initial,
                           const std::vector<std::pair<int, Setting>>& changes, const std::vector<double>& in)
{
    auto m = open(type, static_cast<float>(fs), kBlock);
    if (!m || !m->object)
        return {};
    for (const Setting& s : initial)
        m->object->setParameter(s.index, s.value);
    std::vector<double> out(in.size()), block(kBlock), result(kBlock);
    double* ins[1] = {block.data()};
    double* outs[1] = {result.data()};
    for (size_t j0 = 0; j0 + kBlock <= in.size(); j0 += kBlock)
    {
        for (const auto& c : changes)
            if (static_cast<size_t>(c.first) == j0)
                m->object->setParameter(c.second.index, c.second.value);
        std::copy(in.begin() + static_cast<long>(j0), in.begin() + static_cast<long>(j0 + kBlock), block.begin());
        m->process(ins, outs, kBlock);
        std::copy(result.begin(), result.end(), out.begin() + static_cast<long>(j0));
    }
    return out;
}

// Largest difference over [from, from + count) relative to the reference's peak there.
double relativeDifference(const std::vector<double>& a, const std::vector<double>& b, int from, int count)
{
    double diff = 0.0, peak = 0.0;
    for (int j = from; j < from + count; ++j)
    {
        diff = std::max(diff, std::fabs(a[static_cast<size_t>(j)] - b[static_cast<size_t>(j)]));
        peak = std::max(peak, std::fabs(b[static_cast<size_t>(j)]));
    }
    return peak > 0.0 ? diff / peak : diff;
}

struct SwitchCase
{
    const char* what;
    const char* type;
    std::vector<Setting> from; // the selection at the start
    Setting to;                // asked for at kSwitchAt
    Setting late;              // asked for during the fade-in
};

const std::vector<SwitchCase>& switchCases()
{
    static const std::vector<SwitchCase> all = {
        {"MesaDual CLEAN to MODERN, then VINTAGE", "MultiAmp_01", {{19, 0.0f}}, {19, 1.0f}, {19, 0.5f}},
        {"MesaDual within MODERN, then CLEAN", "MultiAmp_01", {{19, 0.7f}}, {19, 0.9f}, {19, 0.1f}},
        {"peavey lead to clean, then crunch", "MultiAmp_02", {{8, 1.0f}, {9, 0.0f}}, {8, 0.0f}, {9, 1.0f}},
        {"DiezelHerbert CHANNEL3 to CHANNEL1, then CHANNEL2", "MultiAmp_03", {{1, 1.0f}}, {1, 0.0f}, {1, 0.5f}},
        {"DiezelHerbert MID CUT off, then CHANNEL1", "MultiAmp_03", {{1, 1.0f}}, {7, 0.0f}, {1, 0.0f}},
        {"MATCHLESS_DC30 CLEAN to DRIVE, then back", "MultiAmp_04", {{8, 1.0f}}, {8, 0.0f}, {8, 1.0f}},
    };
    return all;
}

std::vector<Setting> with(std::vector<Setting> settings, const Setting& s)
{
    settings.push_back(s);
    return settings;
}
} // namespace

// The old channel fades out over floor(16 ms x rate) samples (1 down to
// 1/length), the next sample is silent and the new channel plays from it.
TEST(ChannelSwitch, FadeOutLastsSixteenMillisecondsAndTheNewChannelPlays)
{
    for (const SwitchCase& c : switchCases())
        for (const auto& [fs, length] : {std::pair<double, int>{44100.0, 705}, {48000.0, 768}})
        {
            const std::vector<double> in = steadySignal(static_cast<int>(1.6 * fs), fs);
            const std::vector<double> switching = render(c.type, fs, c.from, {{kSwitchAt, c.to}}, in);
            const std::vector<double> old = render(c.type, fs, c.from, {}, in);
            const std::vector<double> selected = render(c.type, fs, with(c.from, c.to), {}, in);
            ASSERT_FALSE(switching.empty()) << c.what;
            for (int j = 0; j < length; ++j)
            {
                const double expected = old[kSwitchAt + j] * (length - j) / length;
                ASSERT_NEAR(switching[kSwitchAt + j], expected, 1e-12 * std::fabs(expected) + 1e-300)
                    << c.what << " at " << fs << " Hz, sample " << j << " of the fade-out";
            }
            EXPECT_EQ(switching[kSwitchAt + length], 0.0) << c.what << " at " << fs << " Hz";
            // Long after the fade the new selection sounds as if it had
            // been selected all along.
            const int late = static_cast<int>(1.4 * fs), window = static_cast<int>(0.1 * fs);
            EXPECT_LT(relativeDifference(switching, selected, late, window), 1e-6) << c.what << " at " << fs;
        }
}

// A change asked for after the silent sample starts the next fade as soon as
// the running one has ended: the second silent sample lies two fade lengths
// after the first, and the module plays what its parameters select.
TEST(ChannelSwitch, AChangeDuringTheFadeInReachesTheSelectedChannel)
{
    for (const SwitchCase& c : switchCases())
        for (const auto& [fs, length] : {std::pair<double, int>{44100.0, 705}, {48000.0, 768}})
        {
            const int lateAt = (kSwitchAt + length + 100) / kBlock * kBlock + kBlock;
            ASSERT_LT(lateAt, kSwitchAt + 2 * length);
            const std::vector<double> in = steadySignal(static_cast<int>(1.6 * fs), fs);
            const std::vector<double> switching = render(c.type, fs, c.from, {{kSwitchAt, c.to}, {lateAt, c.late}}, in);
            const std::vector<double> selected = render(c.type, fs, with(with(c.from, c.to), c.late), {}, in);
            const std::vector<double> first = render(c.type, fs, with(c.from, c.to), {}, in);
            ASSERT_FALSE(switching.empty()) << c.what;
            EXPECT_EQ(switching[kSwitchAt + length], 0.0) << c.what;
            EXPECT_NE(switching[kSwitchAt + 2 * length - 1], 0.0) << c.what;
            EXPECT_EQ(switching[kSwitchAt + 3 * length], 0.0) << c.what << " at " << fs << " Hz";
            const int late = static_cast<int>(1.4 * fs), window = static_cast<int>(0.1 * fs);
            EXPECT_LT(relativeDifference(switching, selected, late, window), 1e-6) << c.what << " at " << fs;
            EXPECT_GT(relativeDifference(switching, first, late, window), 1e-3) << c.what << " at " << fs;
        }
}

// The selector thresholds in single precision: a value plays exactly what
// the value naming its channel plays.
TEST(ChannelSwitch, SelectorThresholds)
{
    const struct
    {
        const char* type;
        int index;
        float value, sameAs, notAs;
    } cases[] = {
        {"MultiAmp_01", 19, 0.329f, 0.0f, 0.5f}, {"MultiAmp_01", 19, 0.33f, 0.5f, 0.0f},
        {"MultiAmp_01", 19, 0.659f, 0.5f, 1.0f}, {"MultiAmp_01", 19, 0.66f, 1.0f, 0.5f},
        {"MultiAmp_03", 1, 0.32f, 0.0f, 0.5f},   {"MultiAmp_03", 1, 0.33f, 0.5f, 0.0f},
        {"MultiAmp_03", 1, 0.66f, 1.0f, 0.5f},   {"MultiAmp_04", 8, 0.999f, 0.0f, 1.0f},
        {"MultiAmp_02", 8, 0.999f, 0.0f, 1.0f},
    };
    const std::vector<double> in = steadySignal(4096, 44100.0);
    for (const auto& c : cases)
    {
        const std::vector<double> a = render(c.type, 44100.0, {{c.index, c.value}}, {}, in);
        EXPECT_EQ(a, render(c.type, 44100.0, {{c.index, c.sameAs}}, {}, in)) << c.type << " at " << c.value;
        EXPECT_NE(a, render(c.type, 44100.0, {{c.index, c.notAs}}, {}, in)) << c.type << " at " << c.value;
    }
}

// CRUNCH while the lead channel plays changes nothing; the channel it
// selects plays once type leaves lead.
TEST(ChannelSwitch, CrunchWaitsForTheRhythmChannels)
{
    const double fs = 44100.0;
    const std::vector<double> in = steadySignal(static_cast<int>(1.6 * fs), fs);
    const std::vector<double> lead = render("MultiAmp_02", fs, {}, {}, in);
    EXPECT_EQ(render("MultiAmp_02", fs, {}, {{kSwitchAt, {9, 1.0f}}}, in), lead);
    const std::vector<double> later = render("MultiAmp_02", fs, {}, {{kSwitchAt, {9, 1.0f}}, {2048, {8, 0.0f}}}, in);
    EXPECT_EQ(later[2048 + 705], 0.0);
    const std::vector<double> crunch = render("MultiAmp_02", fs, {{8, 0.0f}, {9, 1.0f}}, {}, in);
    EXPECT_LT(relativeDifference(later, crunch, static_cast<int>(1.4 * fs), 4410), 1e-6);
}
