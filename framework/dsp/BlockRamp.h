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
    // False when every sample of the block has one value.
    bool moving() const { return step != 0.0; }
    void end()
    {
        previous = target;
        step = 0.0;
    }
};

// A BlockRamp that does not move this block, its one value worked out once
// for loops that take the settled case outside the sample loop: with a step
// of zero, previous + i x step is previous + step for every i (signed zeros
// included).
struct SteadyRamp
{
    explicit SteadyRamp(const BlockRamp& r)
        : value(r.previous + r.step)
    {
    }
    double at(int) const { return value; }

    double value;
};

// run(copies of the ramps): SteadyRamps when none of them moves this block,
// else BlockRamps, so that a loop written once gets both cases.
template <typename Run, typename... Ramps> void runOnRamps(Run&& run, const Ramps&... ramps)
{
    if ((!ramps.moving() && ...))
        run(SteadyRamp(ramps)...);
    else
        run(BlockRamp(ramps)...);
}
