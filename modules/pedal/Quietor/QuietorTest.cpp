#include "../testing/PedalTestTools.h"

#include <gtest/gtest.h>

using namespace pedaltest;
using kpmtest::ref::RunningSection;

namespace
{
constexpr double kRate = 44100.0;
constexpr double kLevel = 0.1; // the DC the gain is read from

// The gate gain that follows an envelope sequence: the two smoothing
// stages, times 4, limited to 1.
std::vector<double> gateGains(const std::vector<double>& envelope)
{
    RunningSection s1{smoother(20.0, kRate)};
    RunningSection s2{smoother(13.7, kRate)};
    std::vector<double> g(envelope.size());
    for (size_t i = 0; i < envelope.size(); ++i)
        g[i] = std::min(std::max(s2.run(s1.run(envelope[i])), 0.0) * 4.0, 1.0);
    return g;
}

// The release factor after the envelope stayed up for `length` samples.
double releaseAfter(size_t length)
{
    return 0.995 + 0.00497 * std::min(static_cast<double>(length), 1.5 * kRate) / (1.5 * kRate);
}

// A crafted input: a DC level (which the detector's high-pass removes, so it
// only shows the gain), one primer sample, a gap, then a burst of `length`
// samples alternating at Nyquist, of which the right channel gets the last
// `rightLength`. The alternation is at twice the threshold level, and the
// high-pass passes Nyquist unchanged, so the detector sits at its limit of 1
// for each burst sample and drops below the envelope at once after it. The
// primer's fall ends whatever hold the time before it built up (every sample
// at which the envelope does not fall counts, steady silence included).
struct Crafted
{
    static constexpr size_t kBefore = 2 * 44100;
    static constexpr size_t kGap = 10;
    static constexpr size_t kAfter = 44100;
    size_t length;
    size_t rightLength;

    size_t burstStart() const { return kBefore + 1 + kGap; }
    size_t size() const { return burstStart() + length + kAfter; }

    std::vector<double> input(double detectorGain, size_t burstLength) const
    {
        const double a = 2.0 / (4.0 * detectorGain);
        std::vector<double> x(size(), kLevel);
        x[kBefore] += a;
        for (size_t i = length - burstLength; i < length; ++i)
            x[burstStart() + i] += (i % 2 == 0 ? a : -a);
        return x;
    }

    // The envelope the design gives: 1 at the primer, released by the
    // factor the hold before it set (1.5 s or more: the slowest); 1 through
    // the burst; then released by the factor the left burst's length sets.
    std::vector<double> envelope(size_t burstLength) const
    {
        std::vector<double> e(size(), 0.0);
        double v = 1.0;
        for (size_t i = kBefore; i < burstStart() + length - burstLength; ++i)
        {
            e[i] = v;
            v *= releaseAfter(66150);
        }
        for (size_t i = burstStart() + length - burstLength; i < burstStart() + length; ++i)
            e[i] = 1.0;
        v = 1.0;
        for (size_t i = burstStart() + length; i < size(); ++i)
            e[i] = v *= releaseAfter(length);
        return e;
    }
};
} // namespace

// The gate opens with a burst and closes after it with a release that is
// 0.995 per sample after a short burst and 0.99997 after 1.5 s or more; the
// right channel keeps no hold of its own and releases with the factor the
// left one set.
TEST(Quietor, TheGatesHoldLengthensItsRelease)
{
    struct Case
    {
        size_t length;
        float thresh;
    };
    const Case cases[] = {{100, 0.27f}, {22050, 0.0f}, {66150, 1.0f}, {88200, 0.27f}};
    for (const Case& c : cases)
    {
        auto m = make("Quietor");
        ASSERT_TRUE(m && m->object);
        m->object->setParameter(1, c.thresh);
        const double t = 1000.0 - 990.0 * static_cast<double>(c.thresh);
        const Crafted crafted{c.length, std::min<size_t>(c.length, 100)};
        const std::vector<double> left = crafted.input(t, crafted.length);
        const std::vector<double> right = crafted.input(t, crafted.rightLength);
        const Stereo out = runStereo(*m, left, right);
        const std::vector<double> gainLeft = gateGains(crafted.envelope(crafted.length));
        const std::vector<double> gainRight = gateGains(crafted.envelope(crafted.rightLength));
        for (size_t i = Crafted::kBefore; i < crafted.size(); ++i)
        {
            ASSERT_NEAR(out.left[i], left[i] * gainLeft[i], 1e-9) << "burst of " << c.length << ", sample " << i;
            ASSERT_NEAR(out.right[i], right[i] * gainRight[i], 1e-9) << "burst of " << c.length << ", sample " << i;
        }
        // The gate of a burst under 1.5 s has closed a second later; one
        // held for 1.5 s is still open.
        const double last = out.left.back() / kLevel;
        if (c.length < 66150)
            EXPECT_LT(last, 0.01) << c.length;
        else
            EXPECT_GT(last, 0.5) << c.length;
    }
}
