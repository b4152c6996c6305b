#pragma once

// The fifth-order recursive low-pass around every waveshaper: it raises the
// rate by the oversampling factor (fed one sample and factor - 1 zeros) and
// band-limits the shaped sub-samples before every factor-th one is kept.
struct ResamplerCoefficients
{
    double a[5]; // feedback a1..a5, stored with the sign they are added with
    double b[6]; // feed-forward b0..b5

    // From the separate arrays a channel keeps (a1..a5, b0..b5).
    static ResamplerCoefficients from(const double* a, const double* b)
    {
        ResamplerCoefficients c{};
        for (int i = 0; i < 5; ++i)
            c.a[i] = a[i];
        for (int i = 0; i < 6; ++i)
            c.b[i] = b[i];
        return c;
    }
};

// The sets the single-class amps share (unity at 0 Hz, -3 dB near 6.48 kHz
// of the base rate): one for 48000 Hz at factor 7, one for every other rate
// at factor 8.
inline constexpr ResamplerCoefficients kAmpResampler48000 = {
    {4.8332211387, -9.3614466813, 9.0826314317, -4.4139531656, 0.85954336641},
    {2.9240486315e-06, -3.6467230335e-06, 2.6776616271e-06, 2.6776616271e-06, -3.6467230335e-06, 2.9240486315e-06}};
inline constexpr ResamplerCoefficients kAmpResamplerOther = {
    {4.841845695, -9.3932327092, 9.1265709496, -4.4409465392, 0.86575952956},
    {2.6825145427e-06, -3.682642479e-06, 2.5372545281e-06, 2.5372545281e-06, -3.682642479e-06, 2.6825145427e-06}};

// One resampling filter (transposed direct form II) with its own state.
class AmpResampler
{
public:
    void setCoefficients(const ResamplerCoefficients& set) { c = set; }
    void reset()
    {
        for (double& v : s)
            v = 0.0;
    }

    double run(double x)
    {
        const double y = c.b[0] * x + s[0];
        s[0] = c.b[1] * x + c.a[0] * y + s[1];
        s[1] = c.b[2] * x + c.a[1] * y + s[2];
        s[2] = c.b[3] * x + c.a[2] * y + s[3];
        s[3] = c.b[4] * x + c.a[3] * y + s[4];
        s[4] = c.b[5] * x + c.a[4] * y;
        return y;
    }

    // run(0.0) without the feed-forward products: the stuffed zeros.
    double runZero()
    {
        const double y = s[0];
        s[0] = c.a[0] * y + s[1];
        s[1] = c.a[1] * y + s[2];
        s[2] = c.a[2] * y + s[3];
        s[3] = c.a[3] * y + s[4];
        s[4] = c.a[4] * y;
        return y;
    }

private:
    ResamplerCoefficients c = kAmpResamplerOther;
    double s[5] = {};
};

// The largest oversampling factor a model may use.
constexpr int kMaxOversampling = 8;

// The oversampled section is run stage by stage over the factor's
// sub-samples of one base-rate sample: every stage still sees its samples in
// order, but the stages' recursions no longer wait for each other's latency.

// Raises one base-rate sample to factor sub-samples: the sample, then zeros.
inline void upsample(double x, int factor, AmpResampler& up, double* sub)
{
    sub[0] = up.run(x);
    for (int r = 1; r < factor; ++r)
        sub[r] = up.runZero();
}

// Band-limits the shaped sub-samples and keeps the first of the group.
inline double downsample(const double* sub, int factor, AmpResampler& down)
{
    const double kept = down.run(sub[0]);
    for (int r = 1; r < factor; ++r)
        down.run(sub[r]);
    return kept;
}
