#pragma once

#include "dsp/BlockRamp.h"

#include <initializer_list>

// The tone stage of the ring modulator and the pitch shifters: a one-pole
// low branch followed by a zero at half the rate (gain 2 at 0 Hz) and a
// one-pole high branch followed by a zero at 0 Hz (gain 2 at half the
// rate), weighted by two mix gains. Poles and mixes move across each block
// as per-block ramps.
struct ToneStage
{
    BlockRamp lowPole;
    BlockRamp highPole;
    BlockRamp lowMix;
    BlockRamp highMix;
    double lowState = 0.0;
    double highState = 0.0;

    // States and ramps at 0: the first block after a reset rises from silence.
    void reset()
    {
        for (BlockRamp* r : {&lowPole, &highPole, &lowMix, &highMix})
            r->reset(0.0, 0.0);
        lowState = 0.0;
        highState = 0.0;
    }
    void begin(int n)
    {
        for (BlockRamp* r : {&lowPole, &highPole, &lowMix, &highMix})
            r->begin(n);
    }
    void end()
    {
        for (BlockRamp* r : {&lowPole, &highPole, &lowMix, &highMix})
            r->end();
    }
    // Sample i of the block.
    double process(double y, int i) { return process(y, i, lowPole, highPole, lowMix, highMix); }
    // The same on copies of the ramps (BlockRamp or SteadyRamp).
    template <typename Pole, typename HighPole, typename Mix, typename HighMix>
    double process(double y, int i, const Pole& low, const HighPole& high, const Mix& lowGain, const HighMix& highGain)
    {
        const double newLow = y + low.at(i) * (lowState - y);
        const double newHigh = y + high.at(i) * (highState + y);
        const double out = lowGain.at(i) * (lowState + newLow) + highGain.at(i) * (newHigh - highState);
        lowState = newLow;
        highState = newHigh;
        return out;
    }
    // process() over samples first .. first + count - 1 of the block, y in
    // place: the states' recursion first, every sample's new states kept,
    // then the outputs, which feed nothing, in a loop of their own that the
    // recursion does not hold up. The same operations on the same values.
    template <typename Pole, typename HighPole, typename Mix, typename HighMix>
    void run(double* y, int first, int count, const Pole& low, const HighPole& high, const Mix& lowGain,
             const HighMix& highGain)
    {
        constexpr int kPiece = 64;
        // [0] the states before the piece, [i + 1] after its sample i.
        double lows[kPiece + 1], highs[kPiece + 1];
        for (int done = 0; done < count; done += kPiece)
        {
            const int m = count - done < kPiece ? count - done : kPiece;
            double* const x = y + done;
            const int at = first + done;
            double l = lowState, h = highState;
            lows[0] = l;
            highs[0] = h;
            for (int i = 0; i < m; ++i)
            {
                l = x[i] + low.at(at + i) * (l - x[i]);
                h = x[i] + high.at(at + i) * (h + x[i]);
                lows[i + 1] = l;
                highs[i + 1] = h;
            }
            for (int i = 0; i < m; ++i)
                x[i] = lowGain.at(at + i) * (lows[i] + lows[i + 1]) + highGain.at(at + i) * (highs[i + 1] - highs[i]);
            lowState = l;
            highState = h;
        }
    }
};
