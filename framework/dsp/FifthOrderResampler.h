#pragma once

#include <emmintrin.h>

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

    // process(x) and then processZero() factor - 1 times, into sub[0 ..
    // factor - 1]. The state runs in pairs of packed doubles, each lane doing
    // the scalar step's operations in their order, so the values are the
    // same; the missing s5 is -0, which adds nothing to any value.
    void raise(double x, double* sub, int factor) { raiseEach(&x, 1, factor, sub); }

    // raise() for count consecutive samples, into count x factor sub-samples.
    void raiseEach(const double* x, int count, int factor, double* sub)
    {
        __m128d s01 = _mm_loadu_pd(s), s23 = _mm_loadu_pd(s + 2), s4z = _mm_set_pd(-0.0, s[4]);
        const __m128d a01 = _mm_loadu_pd(c.a), a23 = _mm_loadu_pd(c.a + 2), a4z = _mm_set_pd(0.0, c.a[4]);
        const __m128d b12 = _mm_loadu_pd(c.b + 1), b34 = _mm_loadu_pd(c.b + 3), b5z = _mm_set_pd(0.0, c.b[5]);
        const __m128d b0 = _mm_set_sd(c.b[0]);
        const __m128d minusZero = _mm_set1_pd(-0.0);
        for (int j = 0; j < count; ++j, sub += factor)
        {
            const __m128d xx = _mm_set1_pd(x[j]);
            const __m128d y = _mm_add_sd(_mm_mul_sd(b0, xx), s01);
            __m128d yy = _mm_unpacklo_pd(y, y);
            sub[0] = _mm_cvtsd_f64(y);
            const __m128d first23 =
                _mm_add_pd(_mm_add_pd(_mm_mul_pd(b34, xx), _mm_mul_pd(a23, yy)), _mm_shuffle_pd(s23, s4z, 1));
            s01 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b12, xx), _mm_mul_pd(a01, yy)), _mm_shuffle_pd(s01, s23, 1));
            s23 = first23;
            s4z = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b5z, xx), _mm_mul_pd(a4z, yy)), minusZero);
            for (int r = 1; r < factor; ++r)
            {
                yy = _mm_unpacklo_pd(s01, s01);
                sub[r] = _mm_cvtsd_f64(yy);
                const __m128d next23 = _mm_add_pd(_mm_mul_pd(a23, yy), _mm_shuffle_pd(s23, s4z, 1));
                s01 = _mm_add_pd(_mm_mul_pd(a01, yy), _mm_shuffle_pd(s01, s23, 1));
                s23 = next23;
                s4z = _mm_mul_pd(a4z, yy);
            }
        }
        _mm_storeu_pd(s, s01);
        _mm_storeu_pd(s + 2, s23);
        _mm_store_sd(s + 4, s4z);
    }

    // process() over sub[0 .. factor - 1] (factor >= 1), the state in packed
    // pairs as in raise(); answers the output for sub[0].
    double lower(const double* sub, int factor)
    {
        double kept;
        lowerEach(sub, 1, factor, &kept);
        return kept;
    }

    // lower() for count consecutive groups of factor sub-samples.
    void lowerEach(const double* sub, int count, int factor, double* out)
    {
        __m128d s01 = _mm_loadu_pd(s), s23 = _mm_loadu_pd(s + 2), s4z = _mm_set_pd(-0.0, s[4]);
        const __m128d a01 = _mm_loadu_pd(c.a), a23 = _mm_loadu_pd(c.a + 2), a4z = _mm_set_pd(0.0, c.a[4]);
        const __m128d b12 = _mm_loadu_pd(c.b + 1), b34 = _mm_loadu_pd(c.b + 3), b5z = _mm_set_pd(0.0, c.b[5]);
        const __m128d b0 = _mm_set_sd(c.b[0]);
        const __m128d minusZero = _mm_set1_pd(-0.0);
        const auto step = [&](double x)
        {
            const __m128d xx = _mm_set1_pd(x);
            const __m128d y = _mm_add_sd(_mm_mul_sd(b0, xx), s01);
            const __m128d yy = _mm_unpacklo_pd(y, y);
            const __m128d next01 =
                _mm_add_pd(_mm_add_pd(_mm_mul_pd(b12, xx), _mm_mul_pd(a01, yy)), _mm_shuffle_pd(s01, s23, 1));
            const __m128d next23 =
                _mm_add_pd(_mm_add_pd(_mm_mul_pd(b34, xx), _mm_mul_pd(a23, yy)), _mm_shuffle_pd(s23, s4z, 1));
            s4z = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b5z, xx), _mm_mul_pd(a4z, yy)), minusZero);
            s01 = next01;
            s23 = next23;
            return _mm_cvtsd_f64(y);
        };
        for (int j = 0; j < count; ++j, sub += factor)
        {
            out[j] = step(sub[0]);
            for (int r = 1; r < factor; ++r)
                step(sub[r]);
        }
        _mm_storeu_pd(s, s01);
        _mm_storeu_pd(s + 2, s23);
        _mm_store_sd(s + 4, s4z);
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
