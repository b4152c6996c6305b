#pragma once

#include "amp/AmpStages.h"

// The voicing that the peavey and DiezelHerbert channels share: the
// four-knob tone stack (high, mid, low and presence), the low resonance peak
// and the two input shelves their gains move. The eq group is low shelf 200
// Hz, peaking 570 Hz, high shelf 1300 Hz, two fixed stages and peaking
// 120 Hz; the resonance group is a fixed high shelf, the peak, a fixed
// low-pass and the presence shelf at 1500 Hz.
namespace fourknob
{
// The input shelf, re-designed by the gain.
inline constexpr int preNum[] = {11};
inline constexpr double preFreq[] = {190.0};
inline constexpr double preQ[] = {1.0};
inline constexpr double preGain[] = {-10.7};

// The tone stack's stages with their initial gains; stages 3 and 4 stay as built.
inline constexpr int eqNum[] = {11, 10, 12, 10, 1, 10};
inline constexpr double eqFreq[] = {200.0, 570.0, 1300.0, 40.0, 8.0, 120.0};
inline constexpr double eqQ[] = {1.0, 0.7, 1.0, 0.2, 1.0, 0.8};
inline constexpr double gainRangePlus[] = {3.9, -4.8, 1.9, 4.3, 0.0, 6.0};

inline constexpr int resonanceNum[] = {12, 10, 0, 12};
inline constexpr double resonanceFreq[] = {15000.0, 65.0, 16000.0, 1500.0};
inline constexpr double resonanceQ[] = {1.0, 0.19, 1.0, 1.0};
inline constexpr double resonanceGain[] = {7.7, 8.1, 0.0, 0.0};

// The input shelf, the tone stack and the resonance group as first built.
inline void buildInputShelf(StageCascade& pre, double rate)
{
    pre.build(stageTable(preNum, preFreq, preQ, preGain), rate);
}
inline void buildToneStack(StageCascade& eq, double rate)
{
    eq.build(stageTable(eqNum, eqFreq, eqQ, gainRangePlus), rate);
}
inline void buildResonance(StageCascade& resonance, double rate)
{
    resonance.build(stageTable(resonanceNum, resonanceFreq, resonanceQ, resonanceGain), rate);
}

// h, m, l, p: high, mid, the square root of low, presence; glides over n samples.
inline void glideToneStack(StageCascade& eq, StageCascade& resonance, double h, double m, double l, double p, int n)
{
    eq.glide(0, 11, (((158.73 * l - 545.63) * l + 711.51) * l - 420.02) * l + 215.417, 1.0,
             ((-0.3638 * h + 0.6885) * h - 2.4074) * h + 1.7198000000000002 + ((10.003 * l - 20.962) * l + 14.505) * l,
             n);
    eq.glide(5, 10, 120.0, 0.8, 12.0 * l - 6.0, n);
    const double f1 = (236.42 * h - 478.85) * h + 724.58 + ((-142.86 * m + 472.33) * m - 509.47) * m;
    const double q1 =
        ((-0.6492 * h + 1.0349) * h - 0.1416) * h - 0.093 + 1.5038 + ((-1.2857 * m + 3.3449) * m - 2.9791) * m;
    const double g1 = (0.6284 * h - 3.4525) * h - 9.4011 + (-8.8477 * m + 16.727) * m;
    eq.glide(1, 10, f1, q1, g1, n);
    const double g2 =
        ((1.451 * h - 5.0953) * h + 13.441) * h - 5.6484 - 2.4472 + 1.85 + ((4.4048 * m - 10.914) * m + 9.3097) * m;
    eq.glide(2, 12, 1300.0, 1.0, g2, n);
    resonance.glide(3, 12, 1500.0, 1.0, (-10.256 * p + 20.802) * p - 7.8294, n);
}

// The low peak of the resonance group for r (the cubed knob).
inline void glideResonance(StageCascade& resonance, double r, int n)
{
    const double freq = (((215.62 * r - 640.25) * r + 715.44) * r - 361.86) * r + 131.12;
    const double gain = (((((-385.55 * r + 1338.7) * r - 1837.3) * r + 1270.0) * r - 467.97) * r + 90.829) * r;
    resonance.glide(1, 10, freq, 0.19, gain, n);
}

// The input shelf of the cleaner channels for gain g.
inline void glideCleanShelf(StageCascade& pre, double g, int n)
{
    pre.glide(0, 11, (8901.5 * g - 19155.0) * g + 12618.0, 1.0, (11.023 * g - 26.064) * g + 18.812, n);
}

// The input shelf of the driven channels for gain g.
inline void glideDrivenShelf(StageCascade& pre, double g, int n)
{
    pre.glide(0, 11, ((((32051.0 * g - 93240.0) * g + 93969.0) * g - 24126.0) * g + 1353.1) * g + 10010.0, 1.0,
              (3.3333 * g - 10.773) * g + 7.4667, n);
}
} // namespace fourknob
