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
    // The Tone stage in locals: the output's stores could alias its members.
    ToneStage toneRun = tone;
    auto resetDelay = [&] { return shiftUp ? period.window + taps.minDelay : taps.minDelay; };
    TapPair::Run tapRun(taps, resetDelay());
    // The tracker's periods come a chunk ahead: they depend on the input alone.
    constexpr int kChunk = 64;
    float periods[kChunk];
    for (int i = 0; i < n; ++i)
    {
        if (i % kChunk == 0)
            pitchDetector->proceesTune(in + i, periods, std::min(kChunk, n - i));
        const double x = in[i];
        const double cg = shift.colorGain[static_cast<size_t>(i)];
        if (!(cg > 0.0))
            setColor();
        double u = shift.lastPedal + i * pedalStep;
        shift.smoother->iirProcessing(&u);
        setPitch(u);
        if (period.adapt(periods[i % kChunk], true))
        {
            windowInverse = 1.0 / period.window;
            shift.lfoRate = sweepRate(shift.ratio, fs, windowInverse);
            // The new rate holds at once rather than gliding over the rest
            // of the block, so the sound does not depend on how the host
            // cuts the stream.
            shiftLfo->prevRate = shift.lfoRate;
            shiftLfo->begin(shift.lfoRate, n - i);
            tapRun.setReset(resetDelay());
        }
        const double p = shiftLfo->next(0.1, 0.1);
        double s1 = 0.0, s2 = 0.0;
        tapRun.step(x, p, shift.ratio, s1, s2);
        const double shifted = toneRun.process(0.5 * (p * s1 + (1.0 - p) * s2), i);
        const double g = blockGain[i];
        out[0][i] = effectPath(i) ? cg * g * (shift.directLevel * x + shift.effectLevel * shifted) : g * x;
    }
    tapRun.store(taps);
    tone = toneRun;
    endBlock();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) PedalMonoPitch(audioMaster);
}
