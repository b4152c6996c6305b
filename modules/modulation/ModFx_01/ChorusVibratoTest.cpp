#include "../testing/FxTestTools.h"

#include <gtest/gtest.h>

using namespace fxtest;

namespace
{
enum
{
    kOnOff,
    kLevel,
    kIntense,
    kDepth,
    kRateParam,
    kChoVib
};

std::unique_ptr<kpmtest::Module> ce1(float mode, float intense, float depth, float rate, int block = 512)
{
    auto m = make("ModFx_01", block);
    m->object->setParameter(kChoVib, mode);
    m->object->setParameter(kIntense, intense);
    m->object->setParameter(kDepth, depth);
    m->object->setParameter(kRateParam, rate);
    return m;
}

// The sweep's period in seconds: the lag (near `guess`) at which the
// output's envelope best repeats. A swept delay over a tone combs it with
// the dry part, so the envelope repeats once per LFO period.
double sweepPeriod(const Signal& v, size_t from, double guess)
{
    const size_t hop = 64;
    Signal env;
    for (size_t i = from; i + hop <= v.size(); i += hop)
        env.push_back(rms(v, i, i + hop));
    const double m = mean(env, 0, env.size());
    auto correlation = [&](size_t lag)
    {
        double s = 0.0, a = 0.0, b = 0.0;
        for (size_t k = 0; k + lag < env.size(); ++k)
        {
            s += (env[k] - m) * (env[k + lag] - m);
            a += (env[k] - m) * (env[k] - m);
            b += (env[k + lag] - m) * (env[k + lag] - m);
        }
        return s / std::sqrt(a * b);
    };
    const double guessLag = guess * kRate / hop;
    size_t best = 0;
    double bestValue = -2.0;
    for (size_t lag = static_cast<size_t>(guessLag * 0.7); lag <= static_cast<size_t>(guessLag * 1.3); ++lag)
    {
        const double c = correlation(lag);
        if (c > bestValue)
        {
            bestValue = c;
            best = lag;
        }
    }
    const double l = correlation(best - 1), c = correlation(best), r = correlation(best + 1);
    const double offset = 0.5 * (l - r) / (l - 2.0 * c + r);
    return (static_cast<double>(best) + offset) * hop / kRate;
}
} // namespace

TEST(ChorusVibrato, SweepRatesFollowIntenseInChorusAndRateInVibrato)
{
    struct Case
    {
        float mode, intense, rate;
        double hz;
    };
    const Case cases[] = {{1.0f, 0.0f, 0.5f, 0.4},  {1.0f, 0.5f, 0.5f, 1.575},  {1.0f, 1.0f, 0.0f, 2.75},
                          {0.0f, 0.5f, 0.5f, 3.3},  {0.0f, 0.0f, 0.75f, 4.138}, {0.0f, 0.0f, 1.0f, 10.825},
                          {0.5f, 0.0f, 0.0f, 2.861}};
    for (const Case& c : cases)
    {
        auto m = ce1(c.mode, c.intense, 1.0f, c.rate);
        const size_t length = static_cast<size_t>(kRate * (1.0 + 6.0 / c.hz));
        const Signal out = run(*m, sine(length, 2500.0, 0.3), 512)[0];
        EXPECT_NEAR(1.0 / sweepPeriod(out, 44100, 1.0 / c.hz), c.hz, c.hz * 0.02) << c.mode << " " << c.hz << " Hz";
    }
}

TEST(ChorusVibrato, OffIsTheInputAtTheSquareOfLevel)
{
    for (float lvl : {1.0f, 0.5f})
    {
        auto m = ce1(1.0f, 0.4f, 0.5f, 0.5f);
        m->object->setParameter(kOnOff, 0.0f);
        m->object->setParameter(kLevel, lvl);
        const Signal in = sine(4096, 300.0);
        const Signal out = run(*m, in, 512)[0];
        for (size_t i = 512; i < in.size(); ++i)
            ASSERT_EQ(out[i], in[i] * static_cast<double>(lvl) * lvl) << lvl << " at " << i;
    }
}

TEST(ChorusVibrato, ModeSwitchesAtTheSilentPointOfItsCrossfade)
{
    for (int block : {2048, 64})
    {
        auto m = ce1(1.0f, 0.4f, 0.5f, 0.5f, block);
        run(*m, sine(8192, 300.0), block);
        m->object->setParameter(kChoVib, 0.0f);
        const Signal out = run(*m, sine(2048, 300.0), block)[0];
        EXPECT_EQ(out[705], 0.0) << block;
        EXPECT_NE(out[704], 0.0) << block;
        EXPECT_NE(out[706], 0.0) << block;
    }
}
