#include "../testing/WahTestTools.h"

#include <gtest/gtest.h>

using namespace pedaltest;

namespace
{
struct Knobs
{
    float sense = 0.77f, reso = 0.701f, level = 0.8f, offset = 0.01f, depth = 0.75f;
};

// The filter coefficient the design gives for an envelope c (0..1).
double coefficient(const Knobs& k, double c, double offsetMax)
{
    const double o = offsetMax * k.offset;
    const double d = 0.1 + 0.45 * k.depth;
    return o + std::min(c * d * (1.0 - o), 1.0 - o);
}

// The envelope a steady level d0 settles to: the low shelf's -10 dB at DC,
// the integrator's 1 / (1 - k) and Sense.
double settledEnvelope(const Knobs& k, double d0, double fs)
{
    const double e = std::pow(10.0, -10.0 / 20.0) * d0;
    const double integrator = 1.0 / (1.0 - std::pow(0.26, 44100.0 / fs));
    return std::min(e * integrator * (1.0 + 6.0 * k.sense), 1.0);
}

std::unique_ptr<kpmtest::Module> withKnobs(const Knobs& k, float rate)
{
    auto m = make("PedalFx_02", 512, rate);
    m->object->setParameter(1, k.sense);
    m->object->setParameter(2, k.reso);
    m->object->setParameter(3, k.level);
    m->object->setParameter(4, k.offset);
    m->object->setParameter(5, k.depth);
    return m;
}

// The band-pass's small-signal response on top of a steady level d0, after
// two seconds of settling.
std::vector<double> responseOnTopOf(const Knobs& k, double d0, float rate)
{
    return pedaltest::responseOnTopOf([&] { return withKnobs(k, rate); }, d0, rate, 2.0, 16384);
}
} // namespace

// Silence leaves the band-pass at the Offset floor; a steady level moves it
// up by its envelope times Depth; a loud one takes it to Offset plus Depth.
TEST(AutoWah, TheSweepFollowsTheEnvelope)
{
    struct Case
    {
        const char* what;
        Knobs knobs;
        double level;
        float rate;
    };
    Knobs floor;
    floor.offset = 0.5f;
    Knobs top;
    top.offset = 1.0f;
    top.depth = 1.0f;
    top.reso = 0.3f;
    Knobs wide;
    wide.offset = 0.2f;
    wide.reso = 1.0f;
    const Case cases[] = {
        {"silence", floor, 0.0, 44100.0f},         {"half envelope", Knobs{}, 0.2081, 44100.0f},
        {"quarter envelope", wide, 0.1, 44100.0f}, {"loud", Knobs{}, 1.0, 44100.0f},
        {"loud at 48 kHz", top, 1.0, 48000.0f},    {"silence at 48 kHz", top, 0.0, 48000.0f},
    };
    for (const Case& c : cases)
    {
        const double fs = c.rate;
        const double offsetMax = c.rate == 48000.0f ? 0.1378125 : 0.15;
        const double envelope = settledEnvelope(c.knobs, c.level, fs);
        const double f = coefficient(c.knobs, envelope, offsetMax);
        const double r = 1.0 / (0.6 + 14.4 * std::pow(c.knobs.reso, 3.0));
        const double g = 0.7 - 0.45 * c.knobs.reso;
        const double l = 5.0 * c.knobs.level;
        const std::vector<double> h = responseOnTopOf(c.knobs, c.level, c.rate);
        const double centre = centreOf(f, fs);
        auto measured = [&](double hz) { return std::abs(responseAt(h, hz, fs)); };
        auto designed = [&](double hz) { return std::abs(svfBandPass(f, r, g, 2.0 * kPi * hz / fs)) * l; };
        const Peak m = findPeak(measured, centre / 3.0, std::min(centre * 3.0, fs / 2.0));
        const Peak d = findPeak(designed, centre / 3.0, std::min(centre * 3.0, fs / 2.0));
        EXPECT_NEAR(m.frequency / d.frequency, 1.0, 1e-3) << c.what;
        EXPECT_NEAR(m.gain / d.gain, 1.0, 1e-3) << c.what;
        EXPECT_NEAR(m.q / d.q, 1.0, 1e-2) << c.what;
    }
}
