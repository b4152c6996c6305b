/*
 * Bends the pitch of one channel with a pedal: two taps read a delay line under a triangle sweep
 * that crossfades them, and the result is low-passed, toned and mixed with the input. Each block
 * is worked in chunks of two passes. The first smooths the pedal, finds the samples where the
 * shift changes and fills the sweep; the second runs the audio with the values held between those
 * samples. States copied for the loop go back to the members after it, so the next block continues
 * from them.
 */
#include "PedalPitch.h"

using namespace kpm::pitch;

namespace
{
constexpr FxInfo kInfo = makeFxInfo("NEW PedalPitch", kpmFourCC("PMNP"), kPedalTable, 1, 1, 1, 1);

std::unique_ptr<IIRFilter> makeFilter(int type, double freq, double fs)
{
    filterPrm_tag prm{type, freq, 0.0, 0.0, 1.0, 0.0, fs};
    return std::make_unique<IIRFilter>(&prm);
}
} // namespace

PedalPitch::PedalPitch(audioMasterCallback audioMaster)
    : K_PitchPedal(audioMaster, kInfo)
{
    toneCurves.highMix.sd = 3.0f; // 6 x^3: brighter sooner than the plain shifter
    initPrograms();
}

void PedalPitch::prepare(double rate)
{
    fs = rate;
    toneCurves.prepare(getIntegerRate());
    taps.prepare(2 * getIntegerRate());
    taps.minDelay = 0.005 * fs;
    taps.tap1 = taps.minDelay;
    taps.tap2 = taps.minDelay;
    // Cut to whole samples: 2890 at 44.1 kHz, so an octave up (ratio 2) sweeps at 44100 / 2890 =
    // 15.3 Hz.
    window = static_cast<int>(fs * 0.065535);
    windowInverse = 1.0 / window;
    lastSmoothedPedal = 0.0;
    tone.reset();
    shiftLfo = std::make_unique<lfoTriangle>(0.0, 0.0, fs);
    shift.prepare(fs, param(kColor));
    wetLowPass = makeFilter(0, 0.25 * fs, fs);
    // These two come last and in this order: setPitch() needs the preset that setColor() picks,
    // the window's inverse and an existing LFO.
    setColor();
    setPitch(param(kPedalPos));
}

void PedalPitch::render(double** out, int n)
{
    const double pedalStep = beginBlock(n);
    // Read after beginBlock(), which sets the starting shift on the first block.
    const bool shiftUp = shift.cents > 0.0;
    const double* in = fxIn[0];
    double* const o = out[0];
    // Working copies: the taps, the Tone stage and the low-pass stay in
    // registers across the loop (the output may not alias them).
    ToneStage toneRun = tone;
    SectionInRegisters lowPass(*wetLowPass);
    const double resetDelay = shiftUp ? window + taps.minDelay : taps.minDelay;
    TapPair::Run tapRun(taps, resetDelay);
    constexpr int kChunk = HeldRuns::kChunk;
    double pedal[kChunk];
    double sweep[kChunk];
    HeldRuns held;
    const auto run = [&](auto lowPole, auto highPole, auto lowMix, auto highMix)
    {
        for (int c = 0; c < n; c += kChunk)
        {
            const int m = std::min(kChunk, n - c);
            // The smoothed pedal, the shift and the sweep a chunk ahead.
            const bool steady = shift.smoothPedal(c, m, pedalStep, pedal);
            const auto values = [&] {
                return HeldRuns::Values{shift.ratio, resetDelay, shift.directLevel, shift.effectLevel};
            };
            held.begin(values());
            int swept = 0;
            const double* colour = shift.colorGain.data() + c;
            const bool still = steady && (shift.colourSounds || soundsThroughout(colour, m));
            // Only the samples where the pedal or the colour fade answers.
            for (int k = nextPedalEvent(colour, pedal, lastSmoothedPedal, 0, m, still); k < m;
                 k = nextPedalEvent(colour, pedal, lastSmoothedPedal, k + 1, m, still))
            {
                const bool atSilence = !(colour[k] > 0.0);
                const double u = pedal[k];
                // The sweep up to here ran on the old shift.
                shiftLfo->nextRun(0.1, 0.1, k - swept, sweep + swept);
                swept = k;
                // The new preset is applied with the unsmoothed pedal; if the smoothed pedal has
                // moved as well, the next step replaces that shift.
                if (atSilence)
                {
                    setColor();
                    setPitch(param(kPedalPos));
                }
                if (u != lastSmoothedPedal)
                {
                    // The sweep follows the new rate from this sample on.
                    setPitch(static_cast<float>(u));
                    shiftLfo->begin(shift.lfoRate, n - c - k);
                }
                // Marked after both steps above, so the new ratio and levels hold from sample k
                // on.
                held.mark(k, values());
                lastSmoothedPedal = u;
            }
            // Fills what the events left: after a single one at k = 10, samples 10 to m - 1; with
            // none, the whole chunk.
            shiftLfo->nextRun(0.1, 0.1, m - swept, sweep + swept);
            held.end(m);

            held.runTaps(tapRun, in, sweep, c,
                         [&](int i, __m128d P, __m128d S, const HeldRuns::Values& h)
                         {
                             const double mixed = windowMix(P, S);
                             const double shifted =
                                 toneRun.process(0.5 * lowPass(mixed), i, lowPole, highPole, lowMix, highMix);
                             const double cg = shift.colorGain[static_cast<size_t>(i)];
                             const double g = blockGain[i];
                             // The filters and taps have run even where only the input is heard,
                             // so their states are current when the effect path returns.
                             o[i] = effectPath(i) ? cg * g * (h.direct * in[i] + h.effect * shifted) : g * in[i];
                         });
        }
    };
    runOnRamps(run, toneRun.lowPole, toneRun.highPole, toneRun.lowMix, toneRun.highMix);
    tapRun.store(taps);
    // Only the states moved: the ramps' copies were read, never written.
    tone.lowState = toneRun.lowState;
    tone.highState = toneRun.highState;
    lowPass.store(*wetLowPass);
    // Stores this block's pedal as the start of the next ramp: a move from 0 to 1 over 512 samples
    // then steps by 1 / 511.
    endBlock();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) PedalPitch(audioMaster); }
