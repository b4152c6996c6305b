#include "../testing/WahTestTools.h"

#include <gtest/gtest.h>

using namespace pedaltest;

namespace
{
struct Knobs
{
    float sense = 0.8421053f, reso = 0.8f, range = 0.444f, balance = 1.0f, invert = 0.0f, envelope = 1.0f;
};

std::unique_ptr<kpmtest::Module> withKnobs(const Knobs& k, float rate = 44100.0f)
{
    auto m = make("Cry", 512, rate);
    const float v[] = {k.sense, k.reso, k.range, k.balance, k.invert, k.envelope};
    for (int i = 0; i < 6; ++i)
        m->object->setParameter(i + 1, v[i]);
    return m;
}

double qOf(float reso) { return 1.5 * std::pow(8.0, static_cast<double>(reso)); }

// The centre the design gives for a sweep position (0..1).
double centreAt(const Knobs& k, double position, double fs)
{
    const bool inverted = k.invert == 1.0f;
    const double width = (inverted ? 0.25 : 0.75) + (inverted ? 0.75 : 0.25) * k.range;
    const double octaves = 4.0 * width * position;
    const double centre = inverted ? 3200.0 * std::exp2(-octaves) : 200.0 * std::exp2(octaves);
    return std::min(centre, 0.12 * fs);
}

// The band-pass's small-signal response on top of a steady level d0, after
// three seconds of settling.
std::vector<double> responseOnTopOf(const Knobs& k, double d0, float rate)
{
    return pedaltest::responseOnTopOf([&] { return withKnobs(k, rate); }, d0, rate, 3.0, 32768);
}

void checkBandPass(const char* what, const Knobs& k, double d0, double position, float rate)
{
    const double fs = rate;
    const double centre = centreAt(k, position, fs);
    const double f = 2.0 * std::sin(kPi * centre / fs);
    const double r = 1.0 / qOf(k.reso);
    const std::vector<double> h = responseOnTopOf(k, d0, rate);
    auto measured = [&](double hz) { return std::abs(responseAt(h, hz, fs)); };
    auto designed = [&](double hz) { return std::abs(svfBandPass(f, r, r, 2.0 * kPi * hz / fs)); };
    const Peak m = findPeak(measured, centre / 3.0, std::min(3.0 * centre, fs / 2.0));
    const Peak d = findPeak(designed, centre / 3.0, std::min(3.0 * centre, fs / 2.0));
    EXPECT_NEAR(m.frequency / d.frequency, 1.0, 1e-3) << what;
    EXPECT_NEAR(m.gain / d.gain, 1.0, 1e-3) << what;
    EXPECT_NEAR(m.q / d.q, 1.0, 1e-2) << what;
    // A sharp filter's own peak well below the rate: at the centre, unity
    // gain, Q from Reso (a broad one's peak leans towards the top, and so
    // does one near its limit of 0.12 of the rate).
    if (qOf(k.reso) < 4.0 || centre > 0.05 * fs)
        return;
    EXPECT_NEAR(m.frequency / centre, 1.0, 0.02) << what;
    EXPECT_NEAR(m.gain, 1.0, 0.05) << what;
    EXPECT_NEAR(m.q / qOf(k.reso), 1.0, 0.05) << what;
}
} // namespace

// With Envelope 0 the filter stays at the start of its sweep: the bottom,
// or with Invert the top (limited to 0.12 of the rate).
TEST(Cry, WithoutEnvelopeTheFilterRestsAtTheStartOfItsSweep)
{
    Knobs normal;
    normal.envelope = 0.0f;
    Knobs inverted = normal;
    inverted.invert = 1.0f;
    Knobs sharp = normal;
    sharp.reso = 1.0f;
    Knobs broad = inverted;
    broad.reso = 0.0f;
    checkBandPass("bottom", normal, 0.3, 0.0, 44100.0f);
    checkBandPass("top", inverted, 0.3, 0.0, 44100.0f);
    checkBandPass("bottom, Reso 1", sharp, 0.0, 0.0, 48000.0f);
    checkBandPass("top, Reso 0", broad, 0.0, 0.0, 44100.0f);
    checkBandPass("top at 8 kHz", inverted, 0.0, 0.0, 8000.0f);
}

// A steady level sets the sweep position: twice the level (Sense 16/19 is
// unity gain) times Envelope; up by its share of the Range's octaves, or
// down with Invert.
TEST(Cry, TheSweepFollowsTheLevel)
{
    Knobs half;
    Knobs wide;
    wide.range = 1.0f;
    wide.envelope = 0.5f;
    Knobs down;
    down.invert = 1.0f;
    down.range = 0.0f;
    Knobs downWide = down;
    downWide.range = 1.0f;
    Knobs quiet;
    quiet.sense = 0.0f; // -32 dB
    checkBandPass("half way", half, 0.25, 0.5, 44100.0f);
    checkBandPass("full Range, half Envelope", wide, 0.5, 0.5, 44100.0f);
    checkBandPass("inverted, narrow", down, 0.2, 0.4, 44100.0f);
    checkBandPass("inverted, to the end", downWide, 1.0, 1.0, 44100.0f);
    checkBandPass("Sense 0", quiet, 1.0, 2.0 * std::pow(10.0, -32.0 / 20.0), 44100.0f);
}

// Balance mixes the band-pass with the dry input linearly: 0 is the input.
TEST(Cry, BalanceMixesWetAndDry)
{
    const std::vector<double> input = noise(16384, 0.5, 31);
    auto output = [&](float balance)
    {
        Knobs k;
        k.balance = balance;
        auto m = withKnobs(k);
        return run(*m, input);
    };
    const std::vector<double> wet = output(1.0f);
    const std::vector<double> dry = output(0.0f);
    const std::vector<double> half = output(0.5f);
    // The first block glides Balance in from 0.
    for (size_t i = 512; i < input.size(); ++i)
    {
        ASSERT_NEAR(dry[i], input[i], 1e-15) << i;
        ASSERT_NEAR(half[i], 0.5 * wet[i] + 0.5 * input[i], 1e-12) << i;
    }
}

// Every combination of knob ends, at low, common and high rates, with loud
// noise and bursts: the output stays finite and bounded.
TEST(Cry, StableOverTheWholeParameterRange)
{
    for (float rate : {8000.0f, 44100.0f, 192000.0f})
    {
        const size_t n = static_cast<size_t>(rate / 4.0f);
        std::vector<double> input = noise(n, 1.0, 41);
        for (size_t i = n / 2; i < n; ++i)
            input[i] = (i / static_cast<size_t>(rate / 50.0f)) % 2 == 0 ? 0.0 : input[i];
        for (int combo = 0; combo < 64; ++combo)
        {
            auto m = make("Cry", 512, rate);
            for (int p = 0; p < 6; ++p)
                m->object->setParameter(p + 1, (combo >> p) & 1 ? 1.0f : 0.0f);
            double peak = 0.0;
            for (double y : run(*m, input))
            {
                ASSERT_TRUE(std::isfinite(y)) << rate << " combo " << combo;
                peak = std::max(peak, std::fabs(y));
            }
            EXPECT_LT(peak, 4.0) << rate << " combo " << combo;
        }
    }
}
