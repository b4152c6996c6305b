#pragma once

#include <emmintrin.h>
#include <type_traits>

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
    void setCoefficients(const ResamplerCoefficients& set)
    {
        c = set;
        symmetric = c.b[0] == c.b[5] && c.b[1] == c.b[4] && c.b[2] == c.b[3];
    }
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
    // factor - 1]. The state runs in packed doubles, each lane doing the
    // scalar step's operations in their order, so the values are the same.
    void raise(double x, double* sub, int factor) { raiseEach(&x, 1, factor, sub); }

    // raise() for count consecutive samples, into count x factor sub-samples.
    void raiseEach(const double* x, int count, int factor, double* sub)
    {
        withForm(factor, [&](auto sym, auto fixed)
                 { raiseRun<decltype(sym)::value, decltype(fixed)::value>(x, count, factor, sub); });
    }

    // process() over sub[0 .. factor - 1] (factor >= 1), the state in packed
    // doubles as in raise(); answers the output for sub[0].
    double lower(const double* sub, int factor)
    {
        double kept;
        lowerEach(sub, 1, factor, &kept);
        return kept;
    }

    // lower() for count consecutive groups of factor sub-samples.
    void lowerEach(const double* sub, int count, int factor, double* out)
    {
        withForm(factor, [&](auto sym, auto fixed)
                 { lowerRun<decltype(sym)::value, decltype(fixed)::value>(sub, count, factor, out); });
    }

private:
    // Calls run(std::integral_constant<int, F>) with F the factor where it
    // is one the models use (4, 7, 8), so the steps of a group are laid out
    // one after the other without a loop, else with F = 0.
    template <typename Run> static void withFactor(int factor, Run&& run)
    {
        switch (factor)
        {
        case 4:
            run(std::integral_constant<int, 4>{});
            break;
        case 7:
            run(std::integral_constant<int, 7>{});
            break;
        case 8:
            run(std::integral_constant<int, 8>{});
            break;
        default:
            run(std::integral_constant<int, 0>{});
            break;
        }
    }
    // withFactor() with this filter's form as a first constant too:
    // run(std::bool_constant<symmetric>, std::integral_constant<int, F>).
    template <typename Run> void withForm(int factor, Run&& run) const
    {
        withFactor(factor,
                   [&](auto fixed)
                   {
                       if (symmetric)
                           run(std::true_type{}, fixed);
                       else
                           run(std::false_type{}, fixed);
                   });
    }

    // Factor 0: the factor as given at run time.
    template <bool Symmetric, int Factor> void raiseRun(const double* x, int count, int factor, double* sub)
    {
        const int f = Factor > 0 ? Factor : factor;
        Packed p(*this);
        for (int j = 0; j < count; ++j, sub += f)
        {
            sub[0] = p.step<Symmetric>(x[j]);
#pragma GCC unroll 8
            for (int r = 1; r < f; ++r)
                sub[r] = p.stepZero();
        }
        p.store(*this);
    }
    template <bool Symmetric, int Factor> void lowerRun(const double* sub, int count, int factor, double* out)
    {
        Lowering<Symmetric, Factor> lowering(*this, factor);
        for (int j = 0; j < count; ++j, sub += lowering.factor())
            out[j] = lowering.group(sub);
        lowering.store();
    }

    // The state as (s0, s2), (s1, s3) and (unused, s4): a step's new (s0,
    // s2) adds the old (s1, s3) as it stands, (s2, s4) takes one unpack, and
    // b0 x and b5 x come from one packed product.
    struct Packed
    {
        explicit Packed(const FifthOrderResampler& r)
            : e(_mm_set_pd(r.s[2], r.s[0]))
            , o(_mm_set_pd(r.s[3], r.s[1]))
            , f(_mm_set_pd(r.s[4], 0.0))
            , a13(_mm_set_pd(r.c.a[2], r.c.a[0]))
            , a24(_mm_set_pd(r.c.a[3], r.c.a[1]))
            , a5(_mm_set_pd(r.c.a[4], 0.0))
            , b05(_mm_set_pd(r.c.b[5], r.c.b[0]))
            , b13(_mm_set_pd(r.c.b[3], r.c.b[1]))
            , b24(_mm_set_pd(r.c.b[4], r.c.b[2]))
        {
        }
        static __m128d low(__m128d v) { return _mm_castsi128_pd(_mm_shuffle_epi32(_mm_castpd_si128(v), 0x44)); }
        static __m128d swap(__m128d v) { return _mm_castsi128_pd(_mm_shuffle_epi32(_mm_castpd_si128(v), 0x4e)); }
        // process(x): y = b0 x + s0, s[k] = b[k + 1] x + a[k] y + s[k + 1].
        // With b1 = b4 and b2 = b3 the products (b2 x, b4 x) are (b1 x,
        // b3 x) swapped: the same values without a second product.
        template <bool Symmetric> double step(double x)
        {
            const __m128d xx = _mm_set1_pd(x);
            // (y, b5 x)
            const __m128d y = _mm_add_sd(_mm_mul_pd(b05, xx), e);
            const __m128d yy = low(y);
            const __m128d shifted = _mm_unpackhi_pd(e, f);
            const __m128d p13 = _mm_mul_pd(b13, xx);
            const __m128d p24 = Symmetric ? swap(p13) : _mm_mul_pd(b24, xx);
            e = _mm_add_pd(_mm_add_pd(p13, _mm_mul_pd(a13, yy)), o);
            o = _mm_add_pd(_mm_add_pd(p24, _mm_mul_pd(a24, yy)), shifted);
            f = _mm_add_pd(y, _mm_mul_pd(a5, yy));
            return _mm_cvtsd_f64(y);
        }
        // processZero(): the same without the products by the zero input.
        double stepZero()
        {
            const __m128d yy = low(e);
            const __m128d shifted = _mm_unpackhi_pd(e, f);
            e = _mm_add_pd(_mm_mul_pd(a13, yy), o);
            o = _mm_add_pd(_mm_mul_pd(a24, yy), shifted);
            f = _mm_mul_pd(a5, yy);
            return _mm_cvtsd_f64(yy);
        }
        void store(FifthOrderResampler& r) const
        {
            _mm_storel_pd(r.s, e);
            _mm_storeh_pd(r.s + 2, e);
            _mm_storel_pd(r.s + 1, o);
            _mm_storeh_pd(r.s + 3, o);
            _mm_storeh_pd(r.s + 4, f);
        }

        __m128d e, o, f;
        const __m128d a13, a24, a5, b05, b13, b24;
    };

public:
    // Lowers one group of factor sub-samples at a time, the state held in
    // registers from group to group, for a caller that makes each group just
    // before it is lowered: its own recursion then overlaps this one.
    template <bool Symmetric, int Factor> class Lowering
    {
    public:
        Lowering(FifthOrderResampler& r, int givenFactor)
            : owner(r)
            , p(r)
            , f(Factor > 0 ? Factor : givenFactor)
        {
        }
        int factor() const { return Factor > 0 ? Factor : f; }
        // process() over sub[0 .. factor - 1]; answers the output for sub[0].
        double group(const double* sub)
        {
            const double y = p.template step<Symmetric>(sub[0]);
            const int n = factor();
#pragma GCC unroll 8
            for (int r = 1; r < n; ++r)
                p.template step<Symmetric>(sub[r]);
            return y;
        }
        void store() const { p.store(owner); }

    private:
        FifthOrderResampler& owner;
        Packed p;
        int f;
    };

    // Calls run(lowering) with the Lowering for this filter's set and the
    // factor, then puts the state back.
    template <typename Run> void lowerGroups(int factor, Run&& run)
    {
        withForm(factor,
                 [&](auto sym, auto fixed)
                 {
                     Lowering<decltype(sym)::value, decltype(fixed)::value> lowering(*this, factor);
                     run(lowering);
                     lowering.store();
                 });
    }

private:
    ResamplerCoefficients c{};
    bool symmetric = false;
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
