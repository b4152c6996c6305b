#pragma once

#include "dsp/Clipper.h"

#include <cmath>
#include <emmintrin.h>

// Waveshaper tables of the amp models, built on the shared Clipper layout.
// A curve is given per side as a function of the table step i = 0 .. N
// (x = +i/N on the positive side, x = -i/N on the negative side); the
// negative side is written after the positive one, so at i = 0 it decides
// the centre value. The guard repeats the positive side at i = N.
namespace ampshaper
{
constexpr int kHalf = Clipper::kHalfSize;

template <typename Positive, typename Negative> void fillSides(Clipper& t, Positive&& positive, Negative&& negative)
{
    double* curve = t.table + 1;
    for (int i = 0; i <= kHalf; ++i)
    {
        const double step = i;
        curve[kHalf + i] = positive(step);
        curve[kHalf - i] = negative(step);
    }
    t.table[Clipper::kGuard] = positive(static_cast<double>(kHalf));
}

// s (1 - e^(c i)) / (1 + e^(c i)): s tanh(-c i / 2) for a negative rate c.
inline double tanhStep(double scale, double rate, double i)
{
    const double e = std::exp(rate * i);
    return scale * (1.0 - e) / (1.0 + e);
}

// (1 - e^(-2z)) / (1 + e^(-2z)): tanh(z) the way the curves are written.
inline double th(double z)
{
    const double e = std::exp(-2.0 * z);
    return (1.0 - e) / (1.0 + e);
}

// The common two-sided curve: rates c+ and c- per table step, scales s+ and
// s- (s- is usually negative).
inline void fillTanhPair(Clipper& t, double sPlus, double cPlus, double sMinus, double cMinus)
{
    fillSides(
        t, [&](double i) { return tanhStep(sPlus, cPlus, i); }, [&](double i) { return tanhStep(sMinus, cMinus, i); });
}

// Curve value at x with x clamped to -1 .. +1 (NaN reads the centre).
inline double shape(const Clipper* t, double x) { return Clipper::lookupTable(t->table, x); }

// The same over count consecutive sub-samples in place.
inline void shapeEach(const Clipper* t, double* x, int count) { Clipper::lookupEach(t->table, x, count); }

// One step of a crossover's two one-pole recursions held as (low, band) in a
// packed register: (low, band) becomes (x + k (low - x), x + k (band + x)).
// A difference is the sum with the negated value, so each lane does the
// scalar operations exactly.
inline __m128d crossoverStep(__m128d state, double x, __m128d k)
{
    const __m128d xx = _mm_set1_pd(x);
    const __m128d t = _mm_add_pd(state, _mm_xor_pd(xx, _mm_set_pd(0.0, -0.0)));
    return _mm_add_pd(xx, _mm_mul_pd(k, t));
}

// (low, -band): added to the step's result it gives low + new low and the
// high band, new band - band.
inline __m128d crossoverNegatedBand(__m128d state) { return _mm_xor_pd(state, _mm_set_pd(-0.0, 0.0)); }
} // namespace ampshaper
