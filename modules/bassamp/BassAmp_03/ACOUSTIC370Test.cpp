#include "../common/BassAmpTestSupport.h"

#include <gtest/gtest.h>

using namespace bassamptest;

namespace
{
const char* const kType = "BassAmp_03";

// Bright and input stages, VOLUME, the oversampled waveshaper between the
// resamplers, the tone section and the graphic equaliser; no output gain.
double expectedGain(const std::vector<float>& knobs, double fs, double freq)
{
    const bool bright = knobs[0] == 1.0f;
    const double volume = knobs[1], t = knobs[2], m = knobs[3], b = knobs[4];
    const int R = factorAt(fs);
    const Fifth& resampler = R == 7 ? kTweed48000 : kTweedOther;
    const double w0 = 2.0 * kPi * freq / fs;
    const Complex before =
        chain({{11, 220, 1.0, -16.5}, {12, 2500, 1.0, bright ? 24.0 : 0.0}, {6, 16000, 0.3, 0}}, fs, w0) * volume;
    const double slope = TanhCurve{1.0, 10.0 * R, 1.0, 10.0 * R}.slope();
    const Complex oversampled = throughOversampling(R, w0,
                                                    [&](double theta)
                                                    {
                                                        const Complex hr = response(resampler, theta);
                                                        return hr * slope * hr;
                                                    });
    std::vector<Stage> after = {
        {10, (735.6 * t - 931.63) * t + 893.75, 1.0, 0.0},
        {12, ((-4748.4 * t + 14566) * t - 10765) * t + 2958.5, 1.0, t * ((61.736 * t - 104.67) * t + 79.701) - 21.259},
        {10, 380, ((-4.2915 * m + 9.9929) * m - 6.6056) * m + 1.4835,
         ((54.786 * m - 105.15) * m + 83.513) * m - 21.222},
        {10, (-559.59 * m + 790.43) * m + 1154.9, 1.0, -12.865 * m + 6.6697},
        {10, 33, ((-5.381 * b + 10.445) * b - 5.7744) * b + 1.2941, ((17.028 * b - 30.936) * b + 35.261) * b - 11.938},
        {10, 520, 1.0, b * ((5.5275 * b - 9.3663) * b + 8.2721) - 2.4285},
        {12, 30, 1.0, -2.3},
        {10, 930, 1.0, -0.9}};
    const double bandFreq[] = {50, 95, 210, 295, 425};
    const double qEnds[] = {1.4, 1.4, 1.9, 2.3, 1.2}, qCentre[] = {0.2, 0.2, 0.2, 0.35, 0.17};
    const double qExp[] = {11, 11, 11, 10, 12};
    for (int i = 0; i < 5; ++i)
    {
        const double v = knobs[static_cast<size_t>(5 + i)];
        const double w = v >= 0.5 ? v : 1.0 - v;
        const double gain = i < 3    ? ((90.476 * v - 135.71) * v + 69.238) * v - 12.0
                            : i == 3 ? ((83.056 * v - 123.97) * v + 61.519) * v - 10.05
                                     : ((77.217 * v - 115.31) * v + 57.758) * v - 9.621;
        after.push_back({10, bandFreq[i], qCentre[i] + (qEnds[i] - qCentre[i]) * std::pow(w, qExp[i]), gain});
    }
    after.push_back({1, 2, 1.0, 0});
    after.push_back({11, 200, 1.0, -0.5});
    after.push_back({10, 420, 0.28, -0.63});
    return std::abs(before * oversampled * chain(after, fs, w0));
}
} // namespace

TEST(ACOUSTIC370, SmallSignalGainFollowsTheStages)
{
    const std::vector<float> centre(5, 0.5f);
    auto knobs = [](float brt, float vol, float t, float m, float b, std::vector<float> g)
    {
        std::vector<float> k = {brt, vol, t, m, b};
        k.insert(k.end(), g.begin(), g.end());
        return k;
    };
    const GainCase cases[] = {
        {"defaults", knobs(0.0f, 0.5f, 0.5f, 0.5f, 0.5f, centre), 44100.0},
        {"defaults at 48 kHz", knobs(0.0f, 0.5f, 0.5f, 0.5f, 0.5f, centre), 48000.0},
        {"bright, bands apart", knobs(1.0f, 0.8f, 0.9f, 0.2f, 0.7f, {0.0f, 1.0f, 0.3f, 0.8f, 0.1f}), 44100.0},
        {"bright only near 1", knobs(0.99f, 0.3f, 0.1f, 0.9f, 0.0f, {1.0f, 0.0f, 0.6f, 0.25f, 1.0f}), 48000.0},
    };
    for (const GainCase& c : cases)
        for (double f : kBassTestFrequencies)
            EXPECT_NEAR(dB(measuredGain(kType, c.knobs, c.fs, f, 1e-9)), dB(expectedGain(c.knobs, c.fs, f)),
                        kGainToleranceDb)
                << c.what << " at " << f << " Hz";
}
