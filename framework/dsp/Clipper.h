#pragma once

#include <emmintrin.h>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A waveshaper transfer curve y(x) on -1..+1 as a lookup table:
// element 0 holds N, elements 1..2N+1 hold y((k - N)/N) for k = 0..2N, and
// element 2N+2 is a guard so that interpolation at exactly +1 has a right
// neighbour.
class Clipper
{
public:
    static constexpr int kHalfSize = 20000;
    static constexpr int kTableSize = 2 * kHalfSize + 3;
    static constexpr int kGuard = 2 * kHalfSize + 2;

    Clipper();
    ~Clipper() {}

    // Interpolated curve value; x is clamped to -1..+1 and NaN reads y(0).
    double lookup(double x) const { return lookupTable(table, x); }

    // The same lookup on any table of this layout.
    static double lookupTable(const double* t, double x) { return lookupAt(t, t[0], x); }

    // lookupTable over count consecutive values in place.
    // Two values at a time in the baseline instruction set's packed doubles:
    // each lane does the scalar lookup's operations in its order, so the
    // values are the same.
    static void lookupEach(const double* t, double* x, int count)
    {
        const double n = t[0];
        const __m128d vn = _mm_set1_pd(n);
        const __m128d lo = _mm_set1_pd(-1.0);
        const __m128d hi = _mm_set1_pd(1.0);
        int r = 0;
#pragma GCC unroll 4
        for (; r + 2 <= count; r += 2)
        {
            const __m128d v = _mm_loadu_pd(x + r);
            // max and min answer their second operand for NaN; the mask then
            // sends NaN to the centre.
            const __m128d c = _mm_and_pd(_mm_min_pd(_mm_max_pd(v, lo), hi), _mm_cmpord_pd(v, v));
            const __m128d pos = _mm_add_pd(vn, _mm_mul_pd(c, vn));
            const __m128i idx = _mm_cvttpd_epi32(pos);
            const __m128d frac = _mm_sub_pd(pos, _mm_cvtepi32_pd(idx));
            // Both indices (0 .. 2N, so neither is negative) in one move.
            const auto both = static_cast<unsigned long long>(_mm_cvtsi128_si64(idx));
            const double* p0 = t + 1 + static_cast<unsigned>(both);
            const double* p1 = t + 1 + (both >> 32);
            const __m128d left = _mm_loadh_pd(_mm_load_sd(p0), p1);
            const __m128d right = _mm_loadh_pd(_mm_load_sd(p0 + 1), p1 + 1);
            _mm_storeu_pd(x + r, _mm_add_pd(left, _mm_mul_pd(frac, _mm_sub_pd(right, left))));
        }
        for (; r < count; ++r)
            x[r] = lookupAt(t, n, x[r]);
    }

    // The lookup with N (element 0) given. The clamp is written as selects
    // the compiler turns into min, max and a mask, without branches: NaN
    // fails both comparisons and is masked to the centre.
    static double lookupAt(const double* t, double n, double x)
    {
        double c = x < -1.0 ? -1.0 : x;
        c = c > 1.0 ? 1.0 : c;
        c = x == x ? c : 0.0;
        const double pos = n + c * n;
        const int i = static_cast<int>(pos);
        return t[1 + i] + (pos - i) * (t[2 + i] - t[1 + i]);
    }

    // The x that element 1 + k stands for.
    static double positionOf(int k) { return static_cast<double>(k - kHalfSize) / kHalfSize; }

    // Fills elements 1..2N+1 from curve(x) and the guard with curve(+1).
    template <typename Curve> void sampleCurve(Curve&& curve)
    {
        for (int k = 0; k <= 2 * kHalfSize; ++k)
            table[1 + k] = curve(positionOf(k));
        table[kGuard] = table[kGuard - 1];
    }

    const double* data() const { return table; }

    double table[kTableSize];
};

// The tables of one amplifier (or channel) class: one immutable table per key
// (internal rate or oversampling factor), built once on first request and
// shared read-only by every instance that asks for the same key. Instances at
// different keys never see each other's curve, and a table in use is never
// rewritten. Ask on the set-up path (setSampleRate, a channel constructor):
// the first request for a key builds under a lock.
class ClipperCache
{
public:
    // fill writes elements 1..2N+2 (curve and guard) of the table it is given;
    // element 0 is set already.
    using Filler = std::function<void(Clipper&)>;

    ClipperCache() = default;
    ClipperCache(const ClipperCache&) = delete;
    ClipperCache& operator=(const ClipperCache&) = delete;

    // The table for key, built with fill when the key is new. Never null;
    // valid for the life of the cache.
    const Clipper* get(double key, const Filler& fill);

    // Number of tables built so far.
    int size() const;

private:
    struct Entry
    {
        double key;
        std::unique_ptr<const Clipper> table;
    };

    mutable std::mutex mutex;
    std::vector<Entry> entries;
};
