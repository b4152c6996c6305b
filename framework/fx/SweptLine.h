#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <vector>

namespace kpm::fx
{
// A circular line for swept reads a short way behind the write position,
// kept twice over: every sample is written to its slot and to the slot one
// length further on, so a read of 0 .. length - 1 samples back always finds
// both of its neighbours side by side without wrapping. It reads the values
// DelayLine reads for the same writes and distances.
class SweptLine
{
public:
    // Allocates (call off the audio thread); the line is silent afterwards.
    void prepare(int length)
    {
        size = length > 0 ? length : 1;
        data.assign(2 * static_cast<std::size_t>(size), 0.0);
        position = 0;
    }

    // The line p samples behind the write position, between two samples
    // linearly: [w - j] + f x ([w - j - 1] - [w - j]) for j = int(p).
    // Distances outside 0 .. length - 1 read length - 1 samples back.
    double read(double p) const
    {
        return readBehind(data.data(), static_cast<std::size_t>(position + size), static_cast<unsigned>(size - 1), p);
    }
    void write(double v)
    {
        data[static_cast<std::size_t>(position)] = v;
        data[static_cast<std::size_t>(position + size)] = v;
    }
    void advance()
    {
        if (++position >= size)
            position = 0;
    }
    int length() const { return size; }

    // Frames k = 0 .. count - 1 from the present write position, each a
    // read, then a write, then an advance: frame(k, tap) reads the line
    // through tap (tap(p) is what read(p) gives before frame k's write) and
    // answers the value frame k writes. The samples of read, write and
    // advance frame by frame, with the position in a register and its wrap
    // taken between runs of frames instead of in each.
    template <typename Frame> void runFrames(int count, Frame&& frame) { frames<false>(count, frame); }
    // runFrames for a caller that keeps every distance p it reads within
    // 0 <= p < length(): the whole part is then never clamped, and the reads
    // skip the clamp.
    template <typename Frame> void runFramesWithin(int count, Frame&& frame) { frames<true>(count, frame); }
    // runFramesWithin for a caller that keeps every distance within
    // 1 <= p < 2 (a comb fed back at its shortest delay). Each read is then
    // between the last two writes, which the run keeps at hand: read from the
    // line, it would wait on the store of the frame before, and each frame's
    // wait would add to the next one's.
    template <typename Frame> void runFramesOneBack(int count, Frame&& frame)
    {
        assert(size >= 2);
        double* const slots = data.data();
        const std::size_t n = static_cast<std::size_t>(size);
        std::size_t at = static_cast<std::size_t>(position);
        // Both copies hold every write: one slot behind the write position's
        // second copy is the last write, two behind the one before.
        double previous = slots[at + n - 1], before = slots[at + n - 2];
        for (int k = 0; k < count;)
        {
            const int end = k + static_cast<int>(std::min(static_cast<std::size_t>(count - k), n - at));
#pragma GCC unroll 2
            for (; k < end; ++k, ++at)
            {
                const double v = frame(k,
                                       [previous, before](double p)
                                       {
                                           assert(p >= 1.0 && p < 2.0);
                                           // The fraction read() takes for
                                           // a whole part of 1.
                                           const double f = p - 1.0;
                                           return previous + f * (before - previous);
                                       });
                slots[at] = v;
                slots[at + n] = v;
                before = previous;
                previous = v;
            }
            if (at >= n)
                at = 0;
        }
        position = static_cast<int>(at);
    }
    // True when every distances[i] and distances[i] + beyond (beyond >= 0)
    // lies within 0 <= p < length(), as runFramesWithin asks: the lowest and
    // highest on packed pairs, and a sum that a NaN or an infinity leaves
    // other than finite. A sum that grows too large only answers false.
    bool within(const double* distances, int count, double beyond = 0.0) const
    {
        if (count <= 0 || !(beyond >= 0.0))
            return false;
        __m128d lo = _mm_set1_pd(distances[count - 1]), hi = lo, sum = lo;
#pragma GCC unroll 2
        for (int i = 0; i + 2 <= count; i += 2)
        {
            const __m128d v = _mm_loadu_pd(distances + i);
            lo = _mm_min_pd(lo, v);
            hi = _mm_max_pd(hi, v);
            sum = _mm_add_pd(sum, v);
        }
        const double total = _mm_cvtsd_f64(sum) + _mm_cvtsd_f64(_mm_unpackhi_pd(sum, sum));
        if (!(total - total == 0.0))
            return false;
        const double lowest = std::min(_mm_cvtsd_f64(lo), _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo)));
        const double highest = std::max(_mm_cvtsd_f64(hi), _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi)));
        return lowest >= 0.0 && highest + beyond < static_cast<double>(size);
    }

    // The write position in a working copy for a loop over many samples (the
    // line's own stays in memory, stored and reloaded each sample): writes,
    // advances and finds a read's pair as the line does; keep() hands the
    // position back.
    class Cursor
    {
    public:
        explicit Cursor(SweptLine& l)
            : line(l)
            , first(l.data.data())
            , at(first + l.position)
            , size(l.size)
            , last(static_cast<unsigned>(l.size - 1))
        {
        }
        void write(double v)
        {
            at[0] = v;
            at[size] = v;
        }
        // The pair a read of j = int(p) whole samples back interpolates
        // between: [0] lies j back, [-1] one further (j clamped as read does).
        const double* behind(int j) const { return at + size - clamped(j, last); }
        // behind(j) for a j its caller keeps within 0 .. length - 2, where
        // the clamp cannot act.
        const double* inside(int j) const
        {
            assert(j >= 0 && j < size - 1);
            return at + size - j;
        }
        void advance()
        {
            if (++at == first + size)
                at = first;
        }
        void keep() const { line.position = static_cast<int>(at - first); }

    private:
        SweptLine& line;
        double* first;
        double* at;
        std::ptrdiff_t size;
        unsigned last;
    };

private:
    template <bool Within, typename Frame> void frames(int count, Frame& frame)
    {
        const double* const base = data.data();
        double* const slots = data.data();
        const std::size_t n = static_cast<std::size_t>(size);
        const unsigned last = static_cast<unsigned>(size - 1);
        std::size_t at = static_cast<std::size_t>(position);
        for (int k = 0; k < count;)
        {
            const int end = k + static_cast<int>(std::min(static_cast<std::size_t>(count - k), n - at));
            // The write slot's second copy, frame by frame.
            std::size_t newest = at + n;
            at += static_cast<std::size_t>(end - k);
#pragma GCC unroll 2
            for (; k < end; ++k, ++newest)
            {
                const double v =
                    frame(k, [base, newest, last](double p) { return readBehind<!Within>(base, newest, last, p); });
                slots[newest - n] = v;
                slots[newest] = v;
            }
            if (at >= n)
                at = 0;
        }
        position = static_cast<int>(at);
    }

    static unsigned clamped(int j, unsigned last)
    {
        const unsigned back = static_cast<unsigned>(j);
        return back < last ? back : last;
    }
    // A read p samples behind slot `newest` of `line` (the write
    // position's second copy), `last` the farthest distance. The clamp in
    // unsigned arithmetic (negative j lands beyond last) needs no widening
    // before it indexes. Without Clamp, for a caller that keeps the whole
    // part within 0 .. last (which the clamp would keep as it is), the whole
    // part is taken in 64 bits, the same for such p, which needs no widening
    // either.
    template <bool Clamp = true>
    static double readBehind(const double* line, std::size_t newest, unsigned last, double p)
    {
        std::size_t at;
        double f;
        if constexpr (Clamp)
        {
            const int j = static_cast<int>(p);
            f = p - j;
            at = newest - clamped(j, last);
        }
        else
        {
            const std::int64_t j = static_cast<std::int64_t>(p);
            assert(j >= 0 && j <= static_cast<std::int64_t>(last));
            f = p - static_cast<double>(j);
            at = newest - static_cast<std::size_t>(j);
        }
        const double a = line[at];
        return a + f * (line[at - 1] - a);
    }

    std::vector<double> data = std::vector<double>(2, 0.0);
    int size = 1;
    int position = 0;
};
} // namespace kpm::fx
