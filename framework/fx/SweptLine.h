#pragma once

#include <cstddef>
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
        const int j = static_cast<int>(p);
        const double f = p - j;
        const double* s = data.data() + position + size - clampedBack(j);
        const double a = s[0];
        return a + f * (s[-1] - a);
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

private:
    unsigned clampedBack(int j) const
    {
        const unsigned back = static_cast<unsigned>(j);
        const unsigned last = static_cast<unsigned>(size - 1);
        return back < last ? back : last;
    }

    std::vector<double> data = std::vector<double>(2, 0.0);
    int size = 1;
    int position = 0;
};
} // namespace kpm::fx
