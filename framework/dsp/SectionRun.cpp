#include "dsp/IIRFilter.h"

#include <array>
#include <cassert>
#include <type_traits>
#include <utility>

namespace kpm::dsp
{
namespace lanes
{
// The old value in the lanes that are off, the fresh one in the others.
inline __m128d keepLanes(__m128d old, __m128d fresh, bool lo, bool hi)
{
    if (lo && hi)
        return fresh;
    if (lo)
        return _mm_move_sd(old, fresh);
    if (hi)
        return _mm_move_sd(fresh, old);
    return old;
}

// Where each section of a run sits: lanes 0 .. 2B - 1 (B packed registers)
// run full sections, lanes 2B .. 2(B + F) - 1 first-order ones without
// their products by c1 and c4 and without s1. Section i runs i samples
// behind the run's input, fed from the lane of section i - 1 on the step
// before, so every lane's recursion in a step depends only on the step
// before and all of them overlap.
struct LaneMap
{
    static constexpr int kMaxLanes = 10;
    int section[kMaxLanes]; // section index of each lane, -1 for an unused one
    int source[kMaxLanes];  // lane of its input: section - 1's lane, kMaxLanes for the run's input
    int lane[kMaxLanes];    // lane of each section
    int outLane;            // lane of the last section
};

// f(std::integral_constant<int, 0>) .. f(std::integral_constant<int, N - 1>):
// every index is a constant, so arrays indexed by it can live in registers.
template <typename Fn, int... I>
__attribute__((always_inline)) inline void forEachIndex(Fn&& fn, std::integer_sequence<int, I...>)
{
    (fn(std::integral_constant<int, I>{}), ...);
}
template <int N, typename Fn> __attribute__((always_inline)) inline void forEachIndex(Fn&& fn)
{
    forEachIndex(fn, std::make_integer_sequence<int, N>{});
}

template <int B, int F> void runLanes(IIRFilter* const* f, int n, const LaneMap& map, double* x, int count)
{
    constexpr int R = B + F;
    constexpr int L = 2 * R;
    constexpr int B1 = B > 0 ? B : 1;
    __m128d c0[R], c1[B1], c2[R], c3[R], c4[B1], s0[R], s1[B1];
    // Each step's outputs by lane, then the step's input sample.
    alignas(16) double y[LaneMap::kMaxLanes + 1] = {};
    const double* in[L];
    for (int l = 0; l < L; ++l)
        in[l] = y + map.source[l];
    const auto lane = [&](int l, int k, bool state) __attribute__((always_inline))
    {
        const int i = map.section[l];
        if (i < 0)
            return 0.0;
        return state ? f[i]->state[k] : f[i]->coef[k];
    };
    forEachIndex<R>([&](auto index) __attribute__((always_inline)) {
        constexpr int p = decltype(index)::value;
        c0[p] = _mm_set_pd(lane(2 * p + 1, 0, false), lane(2 * p, 0, false));
        c2[p] = _mm_set_pd(lane(2 * p + 1, 2, false), lane(2 * p, 2, false));
        c3[p] = _mm_set_pd(lane(2 * p + 1, 3, false), lane(2 * p, 3, false));
        s0[p] = _mm_set_pd(lane(2 * p + 1, 0, true), lane(2 * p, 0, true));
        if constexpr (p < B)
        {
            c1[p] = _mm_set_pd(lane(2 * p + 1, 1, false), lane(2 * p, 1, false));
            c4[p] = _mm_set_pd(lane(2 * p + 1, 4, false), lane(2 * p, 4, false));
            s1[p] = _mm_set_pd(lane(2 * p + 1, 1, true), lane(2 * p, 1, true));
        }
    });
    const int last = n - 1;
    // Every lane steps on every step; a section's lane runs free (on inputs
    // that reach no output) before its first sample and after its last, so
    // its state is put in just before the first (the step's number is the
    // section's) and taken out just after the last.
    const auto step = [&](int r, bool reads, bool writes, __m128d* t0, __m128d* t1) __attribute__((always_inline))
    {
        y[LaneMap::kMaxLanes] = reads ? x[r] : 0.0;
        __m128d v[R];
        forEachIndex<R>([&](auto index) __attribute__((always_inline)) {
            constexpr int p = decltype(index)::value;
            v[p] = _mm_loadh_pd(_mm_load_sd(in[2 * p]), in[2 * p + 1]);
        });
        forEachIndex<R>([&](auto index) __attribute__((always_inline)) {
            constexpr int p = decltype(index)::value;
            const __m128d ny = _mm_add_pd(_mm_mul_pd(c2[p], v[p]), t0[p]);
            if constexpr (p < B)
            {
                t0[p] = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c3[p], v[p]), _mm_mul_pd(c0[p], ny)), t1[p]);
                t1[p] = _mm_add_pd(_mm_mul_pd(c4[p], v[p]), _mm_mul_pd(c1[p], ny));
            }
            else
                t0[p] = _mm_add_pd(_mm_mul_pd(c3[p], v[p]), _mm_mul_pd(c0[p], ny));
            _mm_store_pd(y + 2 * p, ny);
        });
        if (writes)
            x[r - last] = y[map.outLane];
    };
    // The states by lane between the loops, and in the steps that put a
    // section's state in or take it out. m1 is read only for second-order
    // lanes; zeroed so that no path reads it unset.
    alignas(16) double m0[L], m1[2 * B1] = {};
    const auto store = [&](const __m128d* t0, const __m128d* t1) __attribute__((always_inline))
    {
        forEachIndex<R>([&](auto index) __attribute__((always_inline)) {
            constexpr int p = decltype(index)::value;
            _mm_store_pd(m0 + 2 * p, t0[p]);
            if constexpr (p < B)
                _mm_store_pd(m1 + 2 * p, t1[p]);
        });
    };
    const auto load = [&](__m128d * t0, __m128d * t1) __attribute__((always_inline))
    {
        forEachIndex<R>([&](auto index) __attribute__((always_inline)) {
            constexpr int p = decltype(index)::value;
            t0[p] = _mm_load_pd(m0 + 2 * p);
            if constexpr (p < B)
                t1[p] = _mm_load_pd(m1 + 2 * p);
        });
    };
    store(s0, s1);
    const auto edgeStep = [&](int r) __attribute__((always_inline))
    {
        if (r >= 1 && r < n)
        {
            const int l = map.lane[r];
            m0[l] = f[r]->state[0];
            if constexpr (B > 0)
                if (l < 2 * B)
                    m1[l] = f[r]->state[1];
        }
        __m128d t0[R], t1[B1];
        load(t0, t1);
        step(r, r < count, r >= last, t0, t1);
        store(t0, t1);
        const int j = r - (count - 1);
        if (j >= 0 && j < n)
        {
            const int l = map.lane[j];
            f[j]->state[0] = m0[l];
            // A first-order lane's s1 is the zero its products by c1 and c4 give.
            f[j]->state[1] = l < 2 * B ? m1[l] : 0.0;
        }
    };
    const int total = count + last;
    int r = 0;
    for (; r < total && r < n; ++r)
        edgeStep(r);
    if (r < count - 1)
    {
        load(s0, s1);
#pragma GCC unroll 2
        for (; r < count - 1; ++r)
            step(r, true, true, s0, s1);
        store(s0, s1);
    }
    for (; r < total; ++r)
        edgeStep(r);
}

// A short run with section l in lane l: the lanes pass their outputs on
// in registers. Register p runs first-order sections (see runLanes) where
// bit p of First is set; Odd leaves the last lane unused.
template <int P, unsigned First, bool Odd> void runNatural(IIRFilter* const* f, int n, double* x, int count)
{
    __m128d c0[P], c1[P], c2[P], c3[P], c4[P], s0[P], s1[P], y[P];
    forEachIndex<P>([&](auto index) __attribute__((always_inline)) {
        constexpr int p = decltype(index)::value;
        const IIRFilter& a = *f[2 * p];
        constexpr bool hasB = !(Odd && p == P - 1);
        const IIRFilter& b = hasB ? *f[2 * p + 1] : a;
        const double used = hasB ? 1.0 : 0.0;
        c0[p] = _mm_set_pd(used * b.coef[0], a.coef[0]);
        c1[p] = _mm_set_pd(used * b.coef[1], a.coef[1]);
        c2[p] = _mm_set_pd(used * b.coef[2], a.coef[2]);
        c3[p] = _mm_set_pd(used * b.coef[3], a.coef[3]);
        c4[p] = _mm_set_pd(used * b.coef[4], a.coef[4]);
        s0[p] = _mm_set_pd(hasB ? b.state[0] : 0.0, a.state[0]);
        s1[p] = _mm_set_pd(hasB ? b.state[1] : 0.0, a.state[1]);
        y[p] = _mm_setzero_pd();
    });
    // kind: kWhole for every lane on a sample, kMasked for lanes checked at
    // run time, kPrologue + i for step i and kEpilogue + j for step count + j
    // when count >= n - 1 (the lanes that are on are then known here).
    constexpr int kWhole = 0, kMasked = 1, kPrologue = 100, kEpilogue = 200;
    const auto step = [&](int r, auto kindTag) __attribute__((always_inline))
    {
        constexpr int kind = decltype(kindTag)::value;
        constexpr bool whole = kind == kWhole;
        constexpr bool reads = kind == kWhole || (kind >= kPrologue && kind < kEpilogue);
        __m128d v[P];
        v[0] = _mm_unpacklo_pd(_mm_load_sd(reads || (kind == kMasked && r < count) ? x + r : x), y[0]);
        forEachIndex<P>([&](auto index) __attribute__((always_inline)) {
            constexpr int p = decltype(index)::value;
            if constexpr (p > 0)
                v[p] = _mm_shuffle_pd(y[p - 1], y[p], 1);
        });
        forEachIndex<P>([&](auto index) __attribute__((always_inline)) {
            constexpr int p = decltype(index)::value;
            constexpr bool first = (First >> p) & 1u;
            const __m128d ny = _mm_add_pd(_mm_mul_pd(c2[p], v[p]), s0[p]);
            __m128d n0, n1 = s1[p];
            if constexpr (first)
                n0 = _mm_add_pd(_mm_mul_pd(c3[p], v[p]), _mm_mul_pd(c0[p], ny));
            else
            {
                n0 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c3[p], v[p]), _mm_mul_pd(c0[p], ny)), s1[p]);
                n1 = _mm_add_pd(_mm_mul_pd(c4[p], v[p]), _mm_mul_pd(c1[p], ny));
            }
            y[p] = ny;
            if constexpr (whole)
            {
                s0[p] = n0;
                s1[p] = n1;
            }
            else if constexpr (kind == kMasked)
            {
                const int lo = r - 2 * p, hi = r - 2 * p - 1;
                const bool loOn = lo >= 0 && lo < count;
                const bool hiOn = !(Odd && p == P - 1) && hi >= 0 && hi < count;
                s0[p] = keepLanes(s0[p], n0, loOn, hiOn);
                s1[p] = keepLanes(s1[p], n1, loOn, hiOn);
            }
            else
            {
                constexpr bool hasHi = !(Odd && p == P - 1);
                constexpr int i = kind < kEpilogue ? kind - kPrologue : kind - kEpilogue;
                constexpr bool loOn = kind < kEpilogue ? i >= 2 * p : i < 2 * p;
                constexpr bool hiOn = hasHi && (kind < kEpilogue ? i >= 2 * p + 1 : i < 2 * p + 1);
                s0[p] = keepLanes(s0[p], n0, loOn, hiOn);
                s1[p] = keepLanes(s1[p], n1, loOn, hiOn);
            }
        });
        const int k = r - (n - 1);
        if (whole || kind >= kEpilogue || (kind == kMasked && k >= 0 && k < count))
        {
            if constexpr (Odd)
                _mm_store_sd(x + k, y[P - 1]);
            else
                _mm_storeh_pd(x + k, y[P - 1]);
        }
    };
    constexpr int last = 2 * P - (Odd ? 1 : 0) - 1;
    if (count >= last)
    {
        forEachIndex<last>([&](auto i) __attribute__((always_inline)) {
            step(decltype(i)::value, std::integral_constant<int, kPrologue + decltype(i)::value>{});
        });
#pragma GCC unroll 2
        for (int r = last; r < count; ++r)
            step(r, std::integral_constant<int, kWhole>{});
        forEachIndex<last>([&](auto j) __attribute__((always_inline)) {
            step(count + decltype(j)::value, std::integral_constant<int, kEpilogue + decltype(j)::value>{});
        });
    }
    else
        for (int r = 0; r < count + last; ++r)
            step(r, std::integral_constant<int, kMasked>{});
    forEachIndex<P>([&](auto index) __attribute__((always_inline)) {
        constexpr int p = decltype(index)::value;
        constexpr bool first = (First >> p) & 1u;
        // A first-order lane's s1 is the zero its products by c1 and c4 give.
        const __m128d last1 = first ? _mm_setzero_pd() : s1[p];
        _mm_storel_pd(&f[2 * p]->state[0], s0[p]);
        _mm_storel_pd(&f[2 * p]->state[1], last1);
        if constexpr (!(Odd && p == P - 1))
        {
            _mm_storeh_pd(&f[2 * p + 1]->state[0], s0[p]);
            _mm_storeh_pd(&f[2 * p + 1]->state[1], last1);
        }
    });
}

using NaturalRunner = SectionRunner;
// The runners of P registers, by First mask and Odd.
template <int P, unsigned... M> constexpr auto naturalRunnersFor(std::integer_sequence<unsigned, M...>)
{
    return std::array<std::array<NaturalRunner, 2>, sizeof...(M)>{
        {{{&runNatural<P, M, false>, &runNatural<P, M, true>}}...}};
}
template <int P> constexpr auto naturalRunners()
{
    return naturalRunnersFor<P>(std::make_integer_sequence<unsigned, 1u << P>{});
}
constexpr auto kNatural1 = naturalRunners<1>();
constexpr auto kNatural2 = naturalRunners<2>();
constexpr auto kNatural3 = naturalRunners<3>();
constexpr auto kNatural4 = naturalRunners<4>();
// Runs of up to this many sections can keep their order.
constexpr int kMaxNatural = 8;

inline NaturalRunner naturalRunner(int registers, unsigned mask, bool odd)
{
    switch (registers)
    {
    case 1:
        return kNatural1[mask][odd];
    case 2:
        return kNatural2[mask][odd];
    case 3:
        return kNatural3[mask][odd];
    default:
        return kNatural4[mask][odd];
    }
}

using LaneRunner = void (*)(IIRFilter* const*, int, const LaneMap&, double*, int);

template <int B, int... F> constexpr auto runnersFor(std::integer_sequence<int, F...>)
{
    return std::array<LaneRunner, sizeof...(F)>{{(B + F <= 5 && B + F > 0 ? &runLanes<B, F> : nullptr)...}};
}
template <int... B> constexpr auto runnerTable(std::integer_sequence<int, B...>)
{
    return std::array<std::array<LaneRunner, 6>, sizeof...(B)>{
        {runnersFor<B>(std::make_integer_sequence<int, 6>{})...}};
}
} // namespace lanes

namespace
{
// The first-order sections of a run of k (no c1, c4 and no s1 left), and how many are full.
int firstOrderOf(IIRFilter* const* f, int k, bool* first)
{
    int full = 0;
    for (int i = 0; i < k; ++i)
    {
        first[i] = f[i]->coef[1] == 0.0 && f[i]->coef[4] == 0.0 && f[i]->state[1] == 0.0;
        full += first[i] ? 0 : 1;
    }
    return full;
}

// The runner that keeps the k sections in their order (lane l runs section
// l, the lanes handing their outputs on in registers, where a lane map
// passes them through memory), or nullptr where the map saves more products
// than that costs (a step of a register: 9 operations with full sections, 5
// with first-order ones; one shuffle in order, a store and two loads through
// the map).
SectionRunner inOrderRunner(const bool* first, int k, int full)
{
    if (k > lanes::kMaxNatural)
        return nullptr;
    const int B = (full + 1) / 2;
    const int firstLeft = k - full - (full % 2);
    const int F = firstLeft > 0 ? (firstLeft + 1) / 2 : 0;
    const int registers = (k + 1) / 2;
    unsigned mask = 0;
    int firstRegisters = 0;
    for (int p = 0; 2 * p < k; ++p)
        if (first[2 * p] && (2 * p + 1 >= k || first[2 * p + 1]))
        {
            mask |= 1u << p;
            ++firstRegisters;
        }
    const int inOrder = 9 * (registers - firstRegisters) + 5 * firstRegisters + registers;
    const int mapped = 9 * B + 5 * F + 3 * (B + F);
    if (k <= 4 || inOrder <= mapped)
        return lanes::naturalRunner(registers, mask, k % 2 == 1);
    return nullptr;
}
} // namespace

SectionRunner sectionRunner(IIRFilter* const* f, int n)
{
    if (n < 2 || n > lanes::LaneMap::kMaxLanes)
        return nullptr;
    bool first[lanes::LaneMap::kMaxLanes];
    const int full = firstOrderOf(f, n, first);
    return inOrderRunner(first, n, full);
}

void runSections(IIRFilter* const* f, int n, double* x, int count)
{
    if (count <= 0)
        return;
    while (n > 0)
    {
        const int k = n < lanes::LaneMap::kMaxLanes ? n : lanes::LaneMap::kMaxLanes;
        bool first[lanes::LaneMap::kMaxLanes];
        const int full = firstOrderOf(f, k, first);
        if (const SectionRunner inOrder = inOrderRunner(first, k, full))
        {
            inOrder(f, k, x, count);
            f += k;
            n -= k;
            continue;
        }
        // Full sections fill the first registers of a lane map, an odd count
        // sharing its last one with a first-order section; the other
        // first-order sections pair among themselves.
        const int B = (full + 1) / 2;
        const int firstLeft = k - full - (full % 2);
        const int F = firstLeft > 0 ? (firstLeft + 1) / 2 : 0;
        lanes::LaneMap map{};
        for (int l = 0; l < lanes::LaneMap::kMaxLanes; ++l)
            map.section[l] = -1;
        // Full sections fill the first lanes; an odd count leaves a lane of
        // the last full register to the first first-order section.
        int nextFull = 0, nextFirst = 2 * B;
        for (int i = 0; i < k; ++i)
        {
            int l;
            if (!first[i])
                l = nextFull++;
            else if (full % 2 == 1 && map.section[full] < 0)
                l = full;
            else
                l = nextFirst++;
            map.section[l] = i;
        }
        assert(F == (nextFirst - 2 * B + 1) / 2);
        int* laneOf = map.lane;
        for (int l = 0; l < 2 * (B + F); ++l)
            if (map.section[l] >= 0)
                laneOf[map.section[l]] = l;
        for (int l = 0; l < lanes::LaneMap::kMaxLanes; ++l)
            map.source[l] = map.section[l] > 0 ? laneOf[map.section[l] - 1] : lanes::LaneMap::kMaxLanes;
        map.outLane = laneOf[k - 1];
        static constexpr auto table = lanes::runnerTable(std::make_integer_sequence<int, 6>{});
        table[static_cast<std::size_t>(B)][static_cast<std::size_t>(F)](f, k, map, x, count);
        f += k;
        n -= k;
    }
}
} // namespace kpm::dsp
