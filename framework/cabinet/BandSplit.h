#pragma once

#include <emmintrin.h>

// One-pole complementary crossovers of the microphone's room model.
//
// A split takes a half-scaled input v and gives a low band at full scale and
// the rest at half scale again, ready for the next split:
//   low-pass state   L[n] = (L[n-1] - v) xo + v,   low band  L[n-1] + L[n]
//   companion state  H[n] = v + (H[n-1] + v) xo,   upper half (H[n] - H[n-1]) / 2
// In z, low = 2v (1 - xo)(1 + 1/z) / (2 (1 - xo/z)) and upper = 2v minus that,
// so the low band and twice the upper half add up to 2v: a chain of splits
// hands back its input when every band weight is 1.
class OnePoleSplit
{
public:
    void setCoefficient(double coefficient) { xo = _mm_set1_pd(coefficient); }
    void clear() { state = _mm_setzero_pd(); }

    // Returns the low band; upperHalf gets the rest at half scale.
    double split(double v, double& upperHalf)
    {
        // Both states in one register (low, high): low - v as low + (-v),
        // the sums in either order; every value is the one written above.
        const __m128d vv = _mm_set1_pd(v);
        const __m128d fresh = _mm_add_pd(_mm_mul_pd(_mm_add_pd(state, _mm_xor_pd(vv, signLow())), xo), vv);
        // (low + lowNew, highNew - high)
        const __m128d delta = _mm_add_pd(fresh, _mm_xor_pd(state, signHigh()));
        state = fresh;
        upperHalf = 0.5 * _mm_cvtsd_f64(_mm_unpackhi_pd(delta, delta));
        return _mm_cvtsd_f64(delta);
    }

private:
    static __m128d signLow() { return _mm_set_pd(0.0, -0.0); }
    static __m128d signHigh() { return _mm_set_pd(-0.0, 0.0); }

    __m128d xo = _mm_setzero_pd();
    __m128d state = _mm_setzero_pd(); // (low, high)
};

// `Bands` bands from Bands - 1 splits in a row: band i is the low band of
// split i, the last band twice the last upper half.
template <int Bands> class BandSplitter
{
public:
    static_assert(Bands >= 2, "a splitter makes at least two bands");

    void setCoefficients(const double* xo)
    {
        for (int i = 0; i < Bands - 1; ++i)
            splits[i].setCoefficient(xo[i]);
    }
    void clear()
    {
        for (OnePoleSplit& s : splits)
            s.clear();
    }

    // v is the half-scaled input; the bands sum to 2v.
    void run(double v, double* bands)
    {
        for (int i = 0; i < Bands - 1; ++i)
            bands[i] = splits[i].split(v, v);
        bands[Bands - 1] = 2.0 * v;
    }

private:
    OnePoleSplit splits[Bands - 1];
};
