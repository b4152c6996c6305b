#pragma once

// The 10th-order low-pass and the cycle bookkeeping shared by the two rate
// stages: the input stage filters every host-rate sample and keeps one in
// `factor`; the output stage stuffs factor - 1 zeros after each internal
// sample, filters and scales by `factor`.
namespace kpm::dsp
{
class RateConversion
{
public:
    static constexpr int kOrder = 10;
    static constexpr int kNumCoefficients = 2 * kOrder + 1;

    // Selects the conversion for a host rate; answers false (and changes
    // nothing) when the rate equals the last one. `gainIsFactor` is the output
    // stage's scaling.
    bool select(float hostRate, bool gainIsFactor);

    // True once a rate has been selected.
    bool hasRate() const { return lastRate >= 0.0; }
    bool isPassThrough() const { return hostRate == 44100 || hostRate == 48000; }
    bool isSupported() const;

    // One filter step of channel ch.
    double step(int ch, double x)
    {
        double* s = state[ch];
        const double* a = coef;
        const double* b = coef + kOrder;
        const double y = b[0] * x + s[0];
        for (int k = 0; k < kOrder; ++k)
            s[k] = b[k + 1] * x + s[k + 1] + a[k] * y;
        return y;
    }

    void clear();

    // Per channel s0..s10; s10 stays 0.
    double state[2][kOrder + 1] = {};
    // 0..9 feedback a'1..a'10 (sign folded in, added), 10..20 feed-forward b0..b10.
    double coef[kNumCoefficients] = {};
    int hostRate = 0;
    double lastRate = -1.0;
    int factor = 1;
    int phase = 0;
    double outputGain = 0.0;
    float internalRate = 0.0f;
};

// The coefficient set for a converting host rate (88200, 96000, 192000), or
// null for any other rate.
const double* rateFilterCoefficients(int hostRate);
} // namespace kpm::dsp
