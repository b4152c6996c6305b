#include "dsp/Clipper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
constexpr int N = Clipper::kHalfSize;

// An asymmetric tanh curve whose drive depends on the rate it is built for,
// like the amplifier models' curves.
double curveFor(double rate, double x)
{
    const double drive = rate / 10000.0;
    return x > 0.0 ? std::tanh(drive * x) : 0.8 * std::tanh(1.3 * drive * x);
}

ClipperCache::Filler fillerFor(double rate, int* builds = nullptr)
{
    return [rate, builds](Clipper& c)
    {
        if (builds != nullptr)
            ++*builds;
        c.sampleCurve([rate](double x) { return curveFor(rate, x); });
    };
}

TEST(Clipper, LayoutAndLookupAtTheEndsAndBeyond)
{
    ClipperCache cache;
    const Clipper* c = cache.get(44100.0, fillerFor(44100.0));
    const double* t = c->data();
    EXPECT_EQ(t[0], 20000.0);
    EXPECT_EQ(Clipper::kTableSize, 40003);
    EXPECT_EQ(t[Clipper::kGuard], t[2 * N + 1]);
    struct Case
    {
        double x;
        int element;
    };
    const Case cases[] = {{-1.0, 1},   {0.0, N + 1},          {1.0, 2 * N + 1}, {-3.5, 1},    {7.0, 2 * N + 1},
                          {-1e300, 1}, {INFINITY, 2 * N + 1}, {-INFINITY, 1},   {NAN, N + 1}, {-NAN, N + 1}};
    for (const Case& k : cases)
        EXPECT_EQ(c->lookup(k.x), t[k.element]) << "x " << k.x;
    EXPECT_DOUBLE_EQ(t[1], curveFor(44100.0, -1.0));
    EXPECT_DOUBLE_EQ(t[N + 1], 0.0);
    EXPECT_DOUBLE_EQ(t[2 * N + 1], curveFor(44100.0, 1.0));
}

TEST(Clipper, InterpolatesLinearlyBetweenSamples)
{
    ClipperCache cache;
    const Clipper* c = cache.get(48000.0, fillerFor(48000.0));
    for (int k : {0, 1, 777, N - 1, N, N + 5, 2 * N - 1})
    {
        const double x0 = Clipper::positionOf(k);
        const double x1 = Clipper::positionOf(k + 1);
        const double mid = c->lookup(0.5 * (x0 + x1));
        EXPECT_NEAR(mid, 0.5 * (curveFor(48000.0, x0) + curveFor(48000.0, x1)), 1e-12) << k;
    }
    // Between grid points the curve error is that of linear interpolation:
    // at most h^2/8 max|y''| with h = 1/N (|y''| < 2 drive^2 for tanh).
    const double bound = 1.0 / (8.0 * N * N) * 2.0 * std::pow(1.3 * 4.8, 2) + 1e-12;
    for (double x = -0.99991; x < 1.0; x += 0.0123)
        EXPECT_NEAR(c->lookup(x), curveFor(48000.0, x), bound) << x;
}

// Two amplifier instances of one class in one process, one at 44.1 kHz and
// one at 48 kHz: each must keep running on its own curve, whichever was set
// up last.
TEST(ClipperCache, InstancesAtDifferentRatesKeepTheirOwnCurves)
{
    static ClipperCache classTables; // the class's tables, as an amplifier class holds them
    int builds = 0;
    const Clipper* first = classTables.get(44100.0, fillerFor(44100.0, &builds));
    const double before = first->lookup(0.3);
    const Clipper* second = classTables.get(48000.0, fillerFor(48000.0, &builds));
    EXPECT_NE(first, second);
    EXPECT_EQ(first->lookup(0.3), before);
    EXPECT_NEAR(first->lookup(0.3), curveFor(44100.0, 0.3), 1e-8);
    EXPECT_NEAR(second->lookup(0.3), curveFor(48000.0, 0.3), 1e-8);
    EXPECT_NE(first->lookup(0.3), second->lookup(0.3));

    // A third instance at 44.1 kHz reuses the first table without a rebuild.
    const Clipper* third = classTables.get(44100.0, fillerFor(44100.0, &builds));
    EXPECT_EQ(third, first);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(classTables.size(), 2);
}

TEST(ClipperCache, ATableInUseIsNeverRewrittenWhileOthersAreBuilt)
{
    ClipperCache cache;
    const Clipper* used = cache.get(44100.0, fillerFor(44100.0));
    const double expected = used->lookup(-0.42);
    std::atomic<bool> done{false};
    std::atomic<int> changed{0};
    std::atomic<long> lookups{0};
    std::thread audio(
        [&]
        {
            while (!done.load())
            {
                if (used->lookup(-0.42) != expected)
                    ++changed;
                ++lookups;
            }
        });
    // The builds start only once the reader runs, so they overlap it however
    // the two threads are scheduled.
    while (lookups.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < 8; ++i)
        cache.get(32000.0 + 8000.0 * i, fillerFor(32000.0 + 8000.0 * i));
    done = true;
    audio.join();
    EXPECT_EQ(changed.load(), 0);
    EXPECT_EQ(cache.get(44100.0, fillerFor(96000.0)), used) << "a known key is not rebuilt";
}

TEST(ClipperCache, ConcurrentFirstRequestsBuildOnce)
{
    ClipperCache cache;
    std::atomic<int> builds{0};
    const ClipperCache::Filler fill = [&](Clipper& c)
    {
        ++builds;
        c.sampleCurve([](double x) { return std::tanh(3.0 * x); });
    };
    const Clipper* got[4] = {};
    std::thread threads[4];
    // All four ask at once: none starts before every one is running.
    std::atomic<int> ready{0};
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread(
            [&, i]
            {
                ++ready;
                while (ready.load() < 4)
                    std::this_thread::yield();
                got[i] = cache.get(8.0, fill);
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(builds.load(), 1);
    for (const Clipper* c : got)
        EXPECT_EQ(c, got[0]);
}
} // namespace
