#include "ModuleHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace kpmtest;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The engine's road around a patch that passes the signal unchanged: the
// input stage's block, the phase handed over, the output stage's block.
class Road
{
public:
    explicit Road(float host, int maxBlock = 4096)
        : in(Module::load("RateStageIn"))
        , out(Module::load("RateStageOut"))
        , midL(maxBlock)
        , midR(maxBlock)
    {
        if (host > 0.0f)
        {
            in->setup(maxBlock, host);
            out->setup(maxBlock, host);
        }
    }

    bool ok() const { return in && in->object && out && out->object; }

    // Runs n host samples of (l, r); answers the number of internal samples.
    int run(const double* l, const double* r, double* ol, double* orr, int n)
    {
        std::fill(midL.begin(), midL.end(), kNaN); // nothing past the produced samples may be read
        std::fill(midR.begin(), midR.end(), kNaN);
        double* src[2] = {const_cast<double*>(l), const_cast<double*>(r)};
        double* mid[2] = {midL.data(), midR.data()};
        double* dst[2] = {ol, orr};
        in->process(src, mid, n);
        out->object->interpolatePos = in->object->interpolatePos;
        out->process(mid, dst, n);
        return in->object->postSampleNum;
    }

    std::unique_ptr<Module> in, out;
    std::vector<double> midL, midR;
};

TEST(RateStageOut, Identity)
{
    auto m = Module::load("RateStageOut");
    ASSERT_TRUE(m && m->object);
    m->setup(512, 96000.0f);
    EXPECT_EQ(m->effect->uniqueID, static_cast<VstInt32>(0x41333730)); // 'A370'
    EXPECT_EQ(m->effect->numInputs, 2);
    EXPECT_EQ(m->effect->numOutputs, 2);
    EXPECT_EQ(m->numParams, 0);
    EXPECT_EQ(m->effect->numPrograms, 0);
    EXPECT_TRUE(m->effect->flags & effFlagsCanDoubleReplacing);
    EXPECT_EQ(m->dispatchText(effGetEffectName), "NEW RateStageOut");
    EXPECT_EQ(m->dispatchText(effGetProductString), "NEW RateStageOut");
    EXPECT_EQ(m->effect->dispatcher(m->effect, effGetVendorVersion, 0, 0, nullptr, 0.0f), 1000);
    EXPECT_EQ(m->object->getNumOfInSig(0), 2);
    EXPECT_EQ(m->object->getNumOfOutSig(0), 2);
    EXPECT_EQ(m->object->getDryInSigNum(), -1);
    EXPECT_EQ(m->object->realFreq, 48000.0f);
}

// 96 kHz -> 48 kHz -> 96 kHz in blocks of 511: counts 256, 255, 256, ...;
// the phases the engine hands over alternate 0, 1; a 1 kHz tone comes back
// within the pass-band ripple of both filters (0.3 dB each).
TEST(RateStageOut, RoundTripAtNinetySixKilohertz)
{
    Road road(96000.0f);
    ASSERT_TRUE(road.ok());
    EXPECT_EQ(road.in->object->realFreq, 48000.0f);
    EXPECT_EQ(road.out->object->realFreq, 48000.0f);
    const int n = 511;
    std::vector<double> l(n), r(n), ol(n), orr(n);
    double peakL = 0.0, peakR = 0.0;
    int total = 0;
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < n; ++i)
        {
            const double t = (block * n + i) / 96000.0;
            l[i] = 0.5 * std::sin(2.0 * M_PI * 1000.0 * t);
            r[i] = -0.25 * std::sin(2.0 * M_PI * 1000.0 * t);
        }
        const int startPhase = total % 2;
        const int k = road.run(l.data(), r.data(), ol.data(), orr.data(), n);
        EXPECT_EQ(road.in->object->interpolatePos, startPhase) << block;
        EXPECT_EQ(k, startPhase == 0 ? 256 : 255) << block;
        total += n;
        for (int i = 0; i < n; ++i)
        {
            ASSERT_TRUE(std::isfinite(ol[i]) && std::isfinite(orr[i])) << "read past the produced samples";
            if (block >= 10)
            {
                peakL = std::max(peakL, std::fabs(ol[i]));
                peakR = std::max(peakR, std::fabs(orr[i]));
            }
        }
    }
    const double ripple = std::pow(10.0, -0.6 / 20.0);
    EXPECT_GE(peakL, 0.5 * ripple - 1e-3);
    EXPECT_LE(peakL, 0.5 * 1.0 + 1e-3);
    EXPECT_NEAR(peakR / peakL, 0.5, 1e-6);
}

// The engine may hand the road blocks of any length, so short that some
// produce no internal sample at all: the result must not depend on how the
// host samples were cut.
TEST(RateStageOut, ShortSegmentsGiveTheSameResultAsOneBlock)
{
    for (float host : {88200.0f, 96000.0f, 192000.0f})
    {
        const int total = 3000;
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        std::vector<double> l(total), r(total);
        for (int i = 0; i < total; ++i)
        {
            l[i] = noise(rng);
            r[i] = noise(rng);
        }
        Road whole(host), cut(host);
        ASSERT_TRUE(whole.ok() && cut.ok());
        std::vector<double> wl(total), wr(total), cl(total), cr(total);
        const int produced = whole.run(l.data(), r.data(), wl.data(), wr.data(), total);
        std::uniform_int_distribution<int> length(0, 7);
        int pos = 0, cutProduced = 0, empty = 0;
        while (pos < total)
        {
            const int n = std::min(length(rng), total - pos);
            const int k = cut.run(l.data() + pos, r.data() + pos, cl.data() + pos, cr.data() + pos, n);
            empty += (n > 0 && k == 0) ? 1 : 0;
            cutProduced += k;
            pos += n;
        }
        EXPECT_GT(empty, 0) << host;
        EXPECT_EQ(cutProduced, produced) << host;
        for (int i = 0; i < total; ++i)
        {
            ASSERT_EQ(cl[i], wl[i]) << host << " sample " << i;
            ASSERT_EQ(cr[i], wr[i]) << host << " sample " << i;
        }
    }
}

TEST(RateStageOut, UpsamplingScalesByTheFactor)
{
    // DC through the road comes back at the square of the filter's DC gain
    // (10^(-0.3/20) each way): the output stage's factor makes up for the
    // stuffed zeros.
    for (float host : {88200.0f, 192000.0f})
    {
        Road road(host);
        ASSERT_TRUE(road.ok());
        std::vector<double> l(4096, 0.5), r(4096, 0.5), ol(4096), orr(4096);
        for (int block = 0; block < 10; ++block)
            road.run(l.data(), r.data(), ol.data(), orr.data(), 4096);
        EXPECT_NEAR(ol[4000], 0.5 * std::pow(10.0, -0.6 / 20.0), 0.002) << host;
    }
}

TEST(RateStageOut, PassThroughUnsupportedAndNoRate)
{
    struct Case
    {
        float host;
        bool passes;
    };
    const Case cases[] = {{44100.0f, true}, {48000.0f, true}, {32000.0f, false}, {0.0f, false}};
    for (const Case& c : cases)
    {
        Road road(c.host);
        ASSERT_TRUE(road.ok());
        const int n = 64;
        std::vector<double> l(n), r(n), ol(n, kNaN), orr(n, kNaN);
        for (int i = 0; i < n; ++i)
        {
            l[i] = std::sin(0.3 * i);
            r[i] = 0.25;
        }
        for (int block = 0; block < 3; ++block)
            road.run(l.data(), r.data(), ol.data(), orr.data(), n);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(ol[i], c.passes ? l[i] : 0.0) << c.host << " " << i;
            EXPECT_EQ(orr[i], c.passes ? r[i] : 0.0) << c.host << " " << i;
        }
    }
}

TEST(RateStageOut, PhaseOutsideTheCycleDoesNotReadPastTheInput)
{
    auto m = Module::load("RateStageOut");
    ASSERT_TRUE(m && m->object);
    m->setup(64, 192000.0f);
    for (int bad : {-3, 4, 1000})
    {
        // From a restarted cycle, 8 outputs read 2 inputs; the rest is poison.
        std::vector<double> l(8, kNaN), r(8, kNaN), ol(8), orr(8);
        l[0] = l[1] = r[0] = r[1] = 0.1;
        double* src[2] = {l.data(), r.data()};
        double* dst[2] = {ol.data(), orr.data()};
        m->object->interpolatePos = bad;
        m->process(src, dst, 8);
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(std::isfinite(ol[i])) << bad << " " << i;
    }
}
} // namespace
