#pragma once

// The fifth-order recursive low-pass around every oversampled waveshaper of
// the amps and stompboxes: fed one sample and factor - 1 zeros it raises the
// rate, run over the shaped sub-samples it band-limits them before every
// factor-th one is kept.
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

    // The symmetric sets: b0 = b5, b1 = b4, b2 = b3.
    static constexpr ResamplerCoefficients symmetric(double a1, double a2, double a3, double a4, double a5, double b0,
                                                     double b1, double b2)
    {
        return ResamplerCoefficients{{a1, a2, a3, a4, a5}, {b0, b1, b2, b2, b1, b0}};
    }
};

// One resampling filter (transposed direct form II) with its own state.
class FifthOrderResampler
{
public:
    void setCoefficients(const ResamplerCoefficients& set) { c = set; }
    void reset()
    {
        for (double& v : s)
            v = 0.0;
    }

    double process(double x)
    {
        const double y = c.b[0] * x + s[0];
        s[0] = c.b[1] * x + c.a[0] * y + s[1];
        s[1] = c.b[2] * x + c.a[1] * y + s[2];
        s[2] = c.b[3] * x + c.a[2] * y + s[3];
        s[3] = c.b[4] * x + c.a[3] * y + s[4];
        s[4] = c.b[5] * x + c.a[4] * y;
        return y;
    }

    // process(0.0) without the feed-forward products: the stuffed zeros.
    double processZero()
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
    ResamplerCoefficients c{};
    double s[5] = {};
};

// The two filters around one oversampled section on one set, cleared.
inline void startResamplers(FifthOrderResampler& up, FifthOrderResampler& down, const ResamplerCoefficients& set)
{
    up.setCoefficients(set);
    down.setCoefficients(set);
    up.reset();
    down.reset();
}
