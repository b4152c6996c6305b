#include "HARTKE_HA3500.h"
#include "../common/BassAmpTestSupport.h"

#include <gtest/gtest.h>

using namespace bassamptest;

namespace
{
const char* const kType = "BassAmp_01";

constexpr Fifth kHartke48000 = {
    {3.4012415352, -5.1738222459, 4.2796439164, -1.9088275223, 0.36618636122},
    {0.0013117396325, 0.0057320549109, 0.01074518317, 0.01074518317, 0.0057320549109, 0.0013117396325}};
constexpr Fifth kHartkeOther = {
    {3.499336525, -5.4068469489, 4.5080123841, -2.0128759911, 0.38398379251},
    {0.0010653919491, 0.0045875648165, 0.0085421624192, 0.0085421624192, 0.0045875648165, 0.0010653919491}};

double shelfGain(double v) { return v * ((((811.7 * v - 2026.8) * v + 1920.7) * v - 856.16) * v + 188.96) - 19.242; }

// Tube path (oversampled waveshaper, then its filters) and solid path mixed;
// the compressor does nothing at this level; power stage, tone shelves, the
// graphic bands when IN, DC blocker, master.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    const double tube = 0.5 * knobs[0], solid = 0.9 * knobs[1];
    const double low = std::sqrt(static_cast<double>(knobs[3])), high = knobs[4];
    const double master = 8.91250938 * knobs[5] * knobs[5];
    const bool in = knobs[6] == 1.0f;
    const int R = factorAt(fs);
    const Fifth& resampler = R == 7 ? kHartke48000 : kHartkeOther;
    const double w0 = 2.0 * kPi * freq / fs;

    const double slope = TanhCurve{1.0, 10.0 * R, 1.0, 10.0 * R}.slope();
    const Complex shaped = throughOversampling(R, w0,
                                               [&](double theta)
                                               {
                                                   const Complex hr = response(resampler, theta);
                                                   return hr * slope * hr;
                                               });
    const Complex tubePath =
        shaped *
        chain(
            {{0, 10000, 1, 0}, {0, 9800, 1, 0}, {10, 325, 1.1, -17.1}, {11, 60, 1, -5.5}, {1, 9, 1, 0}, {1, 100, 1, 0}},
            fs, w0);
    const Complex solidPath = chain({{1, 15, 1, 0}}, fs, w0);
    std::vector<Stage> after = {
        {7, 30, 1, 0},
        {11, (((-1602.6 * low + 3205.1) * low - 2561.5) * low + 958.92) * low + 41.538, 1, shelfGain(low)},
        {12, 95 + 1355 * 256 * std::pow(high - 0.5, 8.0), 1, shelfGain(high)}};
    const double bandFreq[] = {30, 64, 150, 250, 500, 1000, 2000, 3000, 5000, 8000};
    if (in)
        for (int i = 0; i < 10; ++i)
            after.push_back({10, bandFreq[i], std::sqrt(2.0), knobs[static_cast<size_t>(7 + i)] * 30.0 - 15.0});
    after.push_back({1, 20, 1, 0});
    return std::abs((tube * tubePath + solid * solidPath) * chain(after, fs, w0) * master);
}

std::vector<float> knobs(std::vector<float> head, std::vector<float> bands)
{
    head.insert(head.end(), bands.begin(), bands.end());
    return head;
}
} // namespace

TEST(HARTKE_HA3500, SmallSignalGainFollowsTheStages)
{
    const std::vector<float> flat(10, 0.5f);
    const std::vector<float> shaped = {1.0f, 0.0f, 0.9f, 0.2f, 0.7f, 0.35f, 0.5f, 1.0f, 0.1f, 0.6f};
    const GainCase cases[] = {
        {"defaults", knobs({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f}, flat), 44100.0},
        {"defaults at 48 kHz", knobs({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f}, flat), 48000.0},
        {"graphic bands in", knobs({0.8f, 0.3f, 0.0f, 0.1f, 0.9f, 0.7f, 1.0f}, shaped), 44100.0},
        {"graphic bands in at 48 kHz", knobs({0.2f, 1.0f, 0.4f, 1.0f, 0.0f, 0.6f, 1.0f}, shaped), 48000.0},
        {"graphic bands out", knobs({0.8f, 0.3f, 0.0f, 0.75f, 0.25f, 0.7f, 0.0f}, shaped), 44100.0},
    };
    for (const GainCase& c : cases)
        for (double f : kBassTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-9)), dB(expectedGain(c.knobs, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << f << " Hz";
}

// setGain moves one band as its knob would; bands outside 0..9 are ignored.
// The object is made here directly: the operation is not part of the VST
// interface the bundle exports.
TEST(HARTKE_HA3500, SetGainMovesOneBandAndIgnoresOthers)
{
    std::vector<float> raised = knobs({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f}, std::vector<float>(10, 0.5f));
    raised[7 + 2] = 1.0f; // the "125 Hz" band, at 150 Hz
    for (double f : {150.0, 1000.0})
    {
        HARTKE_HA3500 amp(nullptr);
        amp.setSampleRate(44100.0f);
        // The first block takes every band from its knob; setGain acts after it.
        std::vector<double> first(64, 0.0);
        double* firstChannel[1] = {first.data()};
        amp.processDoubleReplacing(firstChannel, firstChannel, 64);
        for (int band : {-1, 10, 1 << 20, -(1 << 20)})
            amp.setGain(1.0f, band);
        amp.setGain(1.0f, 2);
        const int settle = 22050, measure = 4410;
        std::vector<double> out = sine(1e-9, f, 44100.0, settle + measure);
        for (size_t pos = 0; pos < out.size(); pos += 512)
        {
            double* channel[1] = {out.data() + pos};
            amp.processDoubleReplacing(channel, channel,
                                       static_cast<VstInt32>(std::min<size_t>(512, out.size() - pos)));
        }
        const double gain = std::abs(tone(out, settle, measure, f, 44100.0)) / 1e-9;
        EXPECT_NEAR(dB(gain), dB(expectedGain(raised, 44100.0, f)), kGainToleranceDb) << f << " Hz";
    }
}

namespace
{
// Two instances with the defaults (graphic bands flat, so IN and OUT sound
// alike) run for a second.
struct Pair
{
    std::unique_ptr<kpmtest::Module> steady, switched;
    std::vector<double> in;
};

Pair settledPair(float rate)
{
    Pair p{make(kType, rate, 64), make(kType, rate, 64), sine(0.2, 83.0, rate, static_cast<int>(rate))};
    if (p.steady && p.switched)
    {
        run(*p.steady, p.in, 64);
        run(*p.switched, p.in, 64);
    }
    return p;
}

double fadeGain(int k, int len) { return k < len ? double(len - k) / len : k < 2 * len ? double(k - len) / len : 1.0; }
} // namespace

// IN/OUT fades the output to silence over 16 ms, changes the chain on the
// silent sample and fades back in over 16 ms.
TEST(HARTKE_HA3500, InOutFadesSampleBySample)
{
    for (const auto& c : {std::pair<float, int>{44100.0f, 705}, std::pair<float, int>{48000.0f, 768}})
    {
        Pair p = settledPair(c.first);
        ASSERT_TRUE(p.steady && p.switched);
        const int len = c.second;
        p.switched->object->setParameter(7, 0.0f);
        const std::vector<double> a = run(*p.steady, p.in, 64), b = run(*p.switched, p.in, 64);
        for (int k = 0; k < 3 * len; ++k)
        {
            const double want = a[static_cast<size_t>(k)] * fadeGain(k, len);
            ASSERT_NEAR(b[static_cast<size_t>(k)], want, 1e-9 * std::fabs(want) + 1e-15)
                << c.first << " Hz, sample " << k;
        }
        EXPECT_EQ(b[static_cast<size_t>(len)], 0.0);
    }
}

// Switching back while the output fades in: the change is kept and
// committed by a second fade as soon as the first one ends.
TEST(HARTKE_HA3500, InOutChangeDuringTheFadeInStartsTheNextFade)
{
    Pair p = settledPair(44100.0f);
    ASSERT_TRUE(p.steady && p.switched);
    const int len = 705;
    p.switched->object->setParameter(7, 0.0f);
    const std::vector<double> head(p.in.begin(), p.in.begin() + 1024), rest(p.in.begin() + 1024, p.in.end());
    std::vector<double> b = run(*p.switched, head, 64);
    p.switched->object->setParameter(7, 1.0f);
    const std::vector<double> tail = run(*p.switched, rest, 64);
    b.insert(b.end(), tail.begin(), tail.end());
    const std::vector<double> a = run(*p.steady, p.in, 64);
    for (int k = 0; k < 5 * len; ++k)
    {
        const double want = a[static_cast<size_t>(k)] * fadeGain(k < 2 * len ? k : k - 2 * len, len);
        ASSERT_NEAR(b[static_cast<size_t>(k)], want, 1e-9 * std::fabs(want) + 1e-15) << "sample " << k;
    }
}

// The compressor's control reaches the gain one ring later: 220 samples at
// 44.1 kHz, 240 at 48 kHz. Until then a compressed instance sounds exactly
// like one with COMP at 0 ("OFF"), then it is quieter.
TEST(HARTKE_HA3500, CompressorActsAfterItsDelay)
{
    for (const auto& c : {std::pair<float, int>{44100.0f, 220}, std::pair<float, int>{48000.0f, 240}})
    {
        auto off = make(kType, c.first, 64);
        auto on = make(kType, c.first, 64);
        ASSERT_TRUE(off && on);
        off->object->setParameter(3, 0.0f);
        on->object->setParameter(3, 1.0f);
        EXPECT_EQ(off->paramDisplay(3), "OFF");
        EXPECT_EQ(on->paramDisplay(3), "Inf");
        const int onset = 1024;
        std::vector<double> in(4096, 0.0);
        for (size_t i = onset; i < in.size(); ++i)
            in[i] = 0.5 * std::sin(2.0 * kPi * 1000.0 * static_cast<double>(i - onset) / c.first + 0.25 * kPi);
        const std::vector<double> a = run(*off, in, 64), b = run(*on, in, 64);
        const size_t first = static_cast<size_t>(onset + c.second);
        for (size_t k = 0; k < first; ++k)
            ASSERT_EQ(b[k], a[k]) << c.first << " Hz, sample " << k;
        EXPECT_NE(b[first], a[first]) << c.first;
        double rmsOff = 0.0, rmsOn = 0.0;
        for (size_t k = first + 500; k < first + 1500; ++k)
        {
            rmsOff += a[k] * a[k];
            rmsOn += b[k] * b[k];
        }
        EXPECT_LT(rmsOn, 0.25 * rmsOff) << c.first;
    }
}
