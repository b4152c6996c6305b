#include "../common/BassAmpTestSupport.h"

#include <gtest/gtest.h>

using namespace bassamptest;

namespace
{
const char* const kType = "BassAmp_02";

constexpr Fifth kSvt48000 = {
    {4.8179683353, -9.3055224949, 9.0057178461, -4.3669422202, 0.84877273473},
    {3.390157707e-06, -3.4808989017e-06, 2.9901828846e-06, 2.9901828846e-06, -3.4808989017e-06, 3.390157707e-06}};

double shelfGainAt(double g) { return g * ((-39.821 * g + 89.569) * g - 76.402) + 26.433; }

// Switch-selected input filters, Gain, the oversampled section (resampler,
// shaper 1, tone stack, then the mean of that and shaper 2 with its
// high-pass, resampler), the power stages, DC blocker, Master and the
// output gain.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    const bool low = knobs[0] == 1.0f, high = knobs[1] == 1.0f;
    const double b = std::pow(knobs[2], 3.0), mid = knobs[3], t = std::pow(knobs[4], 3.0);
    const double master = knobs[5], g = knobs[6], sel = knobs[7];
    const int R = factorAt(fs);
    const Fifth& resampler = R == 7 ? kSvt48000 : kTweedOther;
    const double w0 = 2.0 * kPi * freq / fs;

    std::vector<Stage> input;
    if (low)
    {
        input.push_back({11, 120, 1, -2.5});
        input.push_back({10, 620, 3, -22});
    }
    if (high)
        input.push_back(
            {12, ((((-50641 * g + 165268) * g - 211081) * g + 133135) * g - 42708) * g + 7120, 1.0, shelfGainAt(g)});
    const double s1 = TanhCurve{0.01412537544853702, 16.95 * R, 0.00706268772426851, 33.9 * R}.slope();
    const double s2 = TanhCurve{0.667, 58.18318318318321, 0.999, 38.75}.slope();
    const std::vector<Stage> tone = {
        {10, ((-27.47 * b + 73.029) * b - 55.327) * b + 24.714, (0.4288 * b - 0.8463) * b + 0.6803,
         (-17.636 * b + 37.552) * b - 2.397},
        {10, (-35.714 * t + 125.71) * t - 59.071 - 2.2798 + 230 + ((247.4 * b - 163.65) * b + 38.617) * b, 0.9,
         ((3.3396 * b - 4.8693) * b - 1.2461) * b + 1.7048 + (0.6284 * t - 3.4525) * t},
        {12,
         ((2812.5 * t - 2397.3) * t + 775.45) * t - 147.67 - 202.82 + 540 + b * ((543.85 * b - 884.43) * b + 703.02),
         1.0, t * ((41.667 * t - 65.179) * t + 45.512) - 3.615}};
    const Complex oversampled = throughOversampling(R, w0,
                                                    [&](double theta)
                                                    {
                                                        const Complex hr = response(resampler, theta);
                                                        const Complex e = s1 * chain(tone, fs * R, theta);
                                                        const Complex h =
                                                            s2 * response(design(1, 16, 1, 0, fs * R), theta);
                                                        return hr * e * 0.5 * (1.0 + h) * hr;
                                                    });
    const int pos = sel < 0.2 ? 0 : sel < 0.4 ? 1 : sel < 0.6 ? 2 : sel < 0.8 ? 3 : 4;
    const double midFreq[] = {220, 450, 800, 1600, 3000}, midQ[] = {4, 4, 5, 3, 3};
    const double midGain = pos == 2 ? 55.6 * mid - 28.133 : 44.38 * mid - 22.523;
    const Complex after = chain({{1, 15, 1, 0}, {10, midFreq[pos], midQ[pos], midGain}, {1, 20, 1, 0}}, fs, w0);
    return std::abs(chain(input, fs, w0) * g * oversampled * after * master * 1.8);
}
} // namespace

TEST(AMPEG_SVT, SmallSignalGainFollowsTheStages)
{
    const GainCase cases[] = {
        {"defaults", {0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 44100.0},
        {"defaults at 48 kHz", {0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 48000.0},
        {"ultra low, 450 Hz at 0.2", {1.0f, 0.0f, 0.9f, 0.8f, 0.2f, 0.7f, 0.3f, 0.2f}, 44100.0},
        {"ultra high, 3000 Hz", {0.0f, 1.0f, 0.1f, 0.2f, 1.0f, 1.0f, 0.9f, 0.95f}, 48000.0},
        {"both, 220 Hz", {1.0f, 1.0f, 0.6f, 0.0f, 0.7f, 0.4f, 0.6f, 0.0f}, 44100.0},
        {"switches near 1 stay off, 1600 Hz", {0.99f, 0.5f, 0.3f, 1.0f, 0.4f, 0.5f, 0.8f, 0.7f}, 44100.0},
    };
    for (const GainCase& c : cases)
        for (double f : kBassTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-9)), dB(expectedGain(c.knobs, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << f << " Hz";
}

namespace
{
// The Gain value at which the ultra-high shelf is flat: switching it then
// changes nothing but the fade, so the fade can be read sample by sample.
float flatShelfGain()
{
    double lo = 0.5, hi = 1.0;
    for (int i = 0; i < 60; ++i)
    {
        const double m = 0.5 * (lo + hi);
        (shelfGainAt(m) > 0.0 ? lo : hi) = m;
    }
    return static_cast<float>(lo);
}

struct FadeRun
{
    std::unique_ptr<kpmtest::Module> steady, switched;
    std::vector<double> in;
};

FadeRun settledPair(float rate)
{
    FadeRun r;
    r.steady = make(kType, rate, 64);
    r.switched = make(kType, rate, 64);
    if (!r.steady || !r.switched)
        return r;
    for (auto* m : {r.steady.get(), r.switched.get()})
    {
        m->object->setParameter(2, 1.0f);
        m->object->setParameter(7, flatShelfGain());
    }
    r.in = sine(0.3, 97.0, rate, static_cast<int>(rate));
    run(*r.steady, r.in, 64);
    run(*r.switched, r.in, 64);
    return r;
}
} // namespace

// A switch fades the output out over 10 ms, changes the chain on the silent
// sample and fades it back in over 10 ms: with a flat shelf the switched
// output is the steady one times the fade, sample by sample.
TEST(AMPEG_SVT, SwitchFadesOutAndInSampleBySample)
{
    for (float rate : {44100.0f, 48000.0f})
    {
        FadeRun r = settledPair(rate);
        ASSERT_TRUE(r.steady && r.switched);
        const int len = static_cast<int>(std::floor(rate * 0.01));
        r.switched->object->setParameter(2, 0.0f);
        const std::vector<double> a = run(*r.steady, r.in, 64), b = run(*r.switched, r.in, 64);
        for (int k = 0; k < 3 * len; ++k)
        {
            const double g = k < len ? double(len - k) / len : k < 2 * len ? double(k - len) / len : 1.0;
            const double want = a[static_cast<size_t>(k)] * g;
            ASSERT_NEAR(b[static_cast<size_t>(k)], want, 1e-5 * std::fabs(want) + 1e-15) << rate << " Hz, sample " << k;
        }
        EXPECT_EQ(b[static_cast<size_t>(len)], 0.0);
    }
}

// A change made while the output fades back in is not lost: when that fade
// ends the next one starts and commits it.
TEST(AMPEG_SVT, ChangeDuringTheFadeInStartsTheNextFade)
{
    FadeRun r = settledPair(44100.0f);
    ASSERT_TRUE(r.steady && r.switched);
    const int len = 441;
    r.switched->object->setParameter(1, 1.0f); // ultra low on
    const std::vector<double> head(r.in.begin(), r.in.begin() + 512), rest(r.in.begin() + 512, r.in.end());
    std::vector<double> b = run(*r.switched, head, 64);
    r.switched->object->setParameter(1, 0.0f); // back off, inside the fade-in
    const std::vector<double> tail = run(*r.switched, rest, 64);
    b.insert(b.end(), tail.begin(), tail.end());
    const std::vector<double> a = run(*r.steady, r.in, 64);
    // Second fade: silent sample at 3 len, then back to the steady chain.
    EXPECT_EQ(b[static_cast<size_t>(3 * len)], 0.0);
    EXPECT_NE(b[static_cast<size_t>(3 * len - 20)], 0.0);
    const size_t end = b.size();
    double diff = 0.0;
    for (size_t i = end - 2048; i < end; ++i)
        diff = std::max(diff, std::fabs(b[i] - a[i]));
    EXPECT_LT(diff, 1e-4 * peakFrom(a, end - 2048));
}
