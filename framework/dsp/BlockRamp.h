#pragma once

// A gain or control value that moves linearly across one block from the
// value the previous block ended on to its target: sample i gets
// previous + i x step and the last sample reaches the target. A block of one
// sample keeps the previous value.
struct BlockRamp
{
    double target = 0.0;
    double previous = 0.0;
    double step = 0.0;

    void reset(double targetValue, double previousValue)
    {
        target = targetValue;
        previous = previousValue;
        step = 0.0;
    }
    void begin(int n) { step = n >= 2 ? (target - previous) / (n - 1) : 0.0; }
    double at(int i) const { return previous + i * step; }
    // at(from) .. at(from + count - 1) into `to`.
    void fill(int from, int count, double* to) const
    {
        for (int i = 0; i < count; ++i)
            to[i] = at(from + i);
    }
    void end()
    {
        previous = target;
        step = 0.0;
    }
};
