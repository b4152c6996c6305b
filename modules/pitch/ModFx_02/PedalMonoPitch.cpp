#include "PedalMonoPitch.h"

#include <algorithm>

using namespace kpm::pitch;

namespace
{
constexpr FxInfo kInfo = makeFxInfo("NEW PedalMonoPitch", kpmFourCC("PMNP"), kPedalTable, 1, 1, 1, 1);
} // namespace

PedalMonoPitch::PedalMonoPitch(audioMasterCallback audioMaster)
    : K_PitchPedal(audioMaster, kInfo)
{
    initPrograms();
}

void PedalMonoPitch::prepare(double rate)
{
    fs = rate;
    const int r = getIntegerRate();
    toneCurves.prepare(r);
    pitchDetector = std::make_unique<Tune>(0.015, r, PeriodWindow::kSpan, 0.003162);
    taps.minDelay = 0.005 * fs;
    period.prepare(fs);
    windowInverse = 1.0 / period.window;
    taps.prepare(2 * r);
    taps.tap1 = 0.0;
    taps.tap2 = 0.5 * period.window + taps.minDelay;
    tone.reset();
    shiftLfo = std::make_unique<lfoTriangle>(0.0, 0.0, fs, 10.0);
    shift.prepare(fs, param(kColor));
    setColor();
    setPitch(param(kPedalPos));
}

void PedalMonoPitch::render(double** out, int n)
{
    const double pedalStep = beginBlock(n);
    const bool shiftUp = shift.cents > 0.0;
    const double* in = fxIn[0];
    double* const o = out[0];
    // Working copies: the taps and the Tone stage stay in registers across
    // the loop (the output may not alias them).
    ToneStage toneRun = tone;
    const auto values = [&]
    {
        return HeldRuns::Values{shift.ratio, shiftUp ? period.window + taps.minDelay : taps.minDelay, shift.directLevel,
                                shift.effectLevel};
    };
    TapPair::Run tapRun(taps, values().resetDelay);
    constexpr int kChunk = HeldRuns::kChunk;
    float periods[kChunk];
    double pedal[kChunk];
    double sweep[kChunk];
    HeldRuns held;
    double lastPedal = 0.0;
    const auto run = [&](auto lowPole, auto highPole, auto lowMix, auto highMix)
    {
        for (int c = 0; c < n; c += kChunk)
        {
            const int m = std::min(kChunk, n - c);
            // The tracker's periods, the smoothed pedal, the shift, the
            // window and the sweep a chunk ahead: they do not depend on the
            // signal's path.
            pitchDetector->proceesTune(in + c, periods, m);
            for (int k = 0; k < m; ++k)
                pedal[k] = shift.lastPedal + (c + k) * pedalStep;
            shift.smoother->runBlock(pedal, m);
            held.begin(values());
            int swept = 0;
            // The sweep up to sample k ran on the shift before it.
            const auto sweepTo = [&](int k)
            {
                shiftLfo->nextRun(0.1, 0.1, k - swept, sweep + swept);
                swept = k;
            };
            for (int k = 0; k < m; ++k)
            {
                const bool atSilence = !(shift.colorGain[static_cast<size_t>(c + k)] > 0.0);
                const double u = pedal[k];
                // The shift of a pedal that has not moved since the last
                // sample is the one it has.
                const bool pitchMoves = atSilence || u != lastPedal || c + k == 0;
                lastPedal = u;
                if (pitchMoves)
                {
                    sweepTo(k);
                    if (atSilence)
                        setColor();
                    setPitch(u);
                }
                const bool adapted = period.adapt(periods[k], true);
                if (adapted)
                {
                    sweepTo(k);
                    windowInverse = 1.0 / period.window;
                    shift.lfoRate = sweepRate(shift.ratio, fs, windowInverse);
                    // The new rate holds at once rather than gliding over the
                    // rest of the block, so the sound does not depend on how
                    // the host cuts the stream.
                    shiftLfo->prevRate = shift.lfoRate;
                    shiftLfo->begin(shift.lfoRate, n - c - k);
                }
                if (pitchMoves || adapted)
                    held.follow(k, values());
            }
            sweepTo(m);
            held.end(m);

            held.runTaps(tapRun, in, sweep, c,
                         [&](int i, double p, double s1, double s2, const HeldRuns::Values& h)
                         {
                             const double shifted = toneRun.process(0.5 * (p * s1 + (1.0 - p) * s2), i, lowPole,
                                                                    highPole, lowMix, highMix);
                             const double cg = shift.colorGain[static_cast<size_t>(i)];
                             const double g = blockGain[i];
                             o[i] = effectPath(i) ? cg * g * (h.direct * in[i] + h.effect * shifted) : g * in[i];
                         });
        }
    };
    runOnRamps(run, toneRun.lowPole, toneRun.highPole, toneRun.lowMix, toneRun.highMix);
    tapRun.store(taps);
    tone = toneRun;
    endBlock();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) PedalMonoPitch(audioMaster);
}
