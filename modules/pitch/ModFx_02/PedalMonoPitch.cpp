#include "PedalMonoPitch.h"

#include <algorithm>
#include <limits>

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
    Tune::PeriodChange periods[kChunk];
    double pedal[kChunk];
    double sweep[kChunk];
    HeldRuns held;
    // Not a number: the block's first sample always derives its shift.
    double lastPedal = std::numeric_limits<double>::quiet_NaN();
    const auto run = [&](auto lowPole, auto highPole, auto lowMix, auto highMix)
    {
        for (int c = 0; c < n; c += kChunk)
        {
            const int m = std::min(kChunk, n - c);
            // The tracker's periods, the smoothed pedal, the shift, the
            // window and the sweep a chunk ahead: they do not depend on the
            // signal's path.
            const int changes = pitchDetector->proceesTune(in + c, m, periods);
            const bool steady = shift.smoothPedal(c, m, pedalStep, pedal);
            held.begin(values());
            int swept = 0;
            // The sweep up to sample k ran on the shift before it.
            const auto sweepTo = [&](int k)
            {
                shiftLfo->nextRun(0.1, 0.1, k - swept, sweep + swept);
                swept = k;
            };
            // The same period offered again adapts nothing: the window sees
            // only the tracker's changes, in order.
            int nextChange = 0;
            int offeredAt = changes > 0 ? periods[0].at : m;
            const double* colour = shift.colorGain.data() + c;
            const bool still = steady && (shift.colourSounds || soundsThroughout(colour, m));
            // The shift of a pedal that has not moved since the last sample
            // is the one it has: only the samples where the pedal or the
            // colour fade answers, or a period is offered, are visited.
            for (int k = nextPedalEvent(colour, pedal, lastPedal, 0, offeredAt, still); k < m;
                 k = nextPedalEvent(colour, pedal, lastPedal, k + 1, offeredAt, still))
            {
                const bool atSilence = !(colour[k] > 0.0);
                const double u = pedal[k];
                const bool pitchMoves = atSilence || u != lastPedal;
                lastPedal = u;
                if (pitchMoves)
                {
                    sweepTo(k);
                    if (atSilence)
                        setColor();
                    setPitch(u);
                }
                bool adapted = false;
                if (k == offeredAt)
                {
                    adapted = period.adapt(periods[nextChange++].period, true);
                    offeredAt = nextChange < changes ? periods[nextChange].at : m;
                }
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
                         [&](int i, __m128d P, __m128d S, const HeldRuns::Values& h)
                         {
                             const double shifted =
                                 toneRun.process(0.5 * linearMix(P, S), i, lowPole, highPole, lowMix, highMix);
                             const double cg = shift.colorGain[static_cast<size_t>(i)];
                             const double g = blockGain[i];
                             o[i] = effectPath(i) ? cg * g * (h.direct * in[i] + h.effect * shifted) : g * in[i];
                         });
        }
    };
    runOnRamps(run, toneRun.lowPole, toneRun.highPole, toneRun.lowMix, toneRun.highMix);
    tapRun.store(taps);
    // Only the states moved: the ramps' copies were read, never written.
    tone.lowState = toneRun.lowState;
    tone.highState = toneRun.highState;
    endBlock();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) PedalMonoPitch(audioMaster);
}
