#pragma once

// What the two pitch pedals share: "PedalPos" through a 5 Hz smoother moves
// the shift between the heel and toe values of the "Color" preset; the shift
// gives the reading speed, the sweep rate and the mix levels, and a Color
// change fades through the colour fader.

#include "PitchParts.h"
#include "dsp/IIRFilter.h"
#include "dsp/OnOffFade.h"
#include "dsp/lfo.h"
#include "fx/K_FxFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <memory>
#include <vector>

namespace kpm::pitch
{
struct PedalShift
{
    ColorPreset preset{0.0, 0.0, 0};
    double cents = 0.0;
    double lastCents = 0.0;
    double ratio = 1.0;
    // The shift `ratio` was computed for: once the smoothed pedal settles
    // the shift repeats, and pow is the dearest step of a sample.
    double ratioCents = std::numeric_limits<double>::quiet_NaN();
    double lfoRate = 0.0;
    double directLevel = 0.0;
    double effectLevel = 0.0;
    // The pedal position the previous block ended at (before smoothing).
    double lastPedal = 0.0;
    std::unique_ptr<IIRFilter> smoother;
    OnOffFade colorFader;
    std::vector<double> colorGain;
    // True when no colour fade ran in this block and its steady gain sounds
    // (above 0): then every colorGain of the block does.
    bool colourSounds = false;

    void resize(int capacity) { colorGain.assign(static_cast<size_t>(capacity), 0.0); }

    // Back to rest for rate fs; the caller then applies Color and the pedal.
    void prepare(double fs, float color)
    {
        preset = ColorPreset{0.0, 0.0, 0};
        ratio = 1.0;
        ratioCents = std::numeric_limits<double>::quiet_NaN();
        cents = lastCents = lastPedal = 0.0;
        directLevel = effectLevel = 0.0;
        lfoRate = 0.0;
        filterPrm_tag prm{13, 5.0, 0.0, 0.0, 1.0, 0.0, fs};
        smoother = std::make_unique<IIRFilter>(&prm);
        colorFader.prepare(fs, color);
    }

    double centsAt(double p) const { return (preset.toeCents - preset.heelCents) * p + preset.heelCents; }

    void setColor(float color, float pedal)
    {
        preset = colorPreset(color);
        colorLevels(preset.mixMode, pedal, directLevel, effectLevel);
    }

    // The shift at (smoothed) pedal position p; a shift that crosses zero
    // turns the sweep around.
    void setPitch(double p, double fs, double windowInverse, std::uint8_t& descending)
    {
        cents = centsAt(p);
        if (crossesZero(lastCents, cents))
            toggleDirection(descending);
        if (!(cents == ratioCents))
        {
            ratio = ratioOf(cents);
            ratioCents = cents;
        }
        lfoRate = sweepRate(ratio, fs, windowInverse);
        colorLevels(preset.mixMode, p, directLevel, effectLevel);
        lastCents = cents;
    }

    // The first block: the start values apply without a fade or a glide.
    void start(float color, float pedal, double fs, double windowInverse, std::uint8_t& descending)
    {
        colorFader.setLastValue(color);
        lastPedal = pedal;
        lastCents = centsAt(pedal);
        setColor(color, pedal);
        setPitch(pedal, fs, windowInverse, descending);
        smoother->state[0] = (1.0 - smoother->coef[0]) * pedal / smoother->coef[2];
    }

    // The smoothed pedal of samples c .. c + m - 1 of a block over which the
    // pedal moves by `step` per sample from lastPedal, into `to`. A pedal that
    // holds still while the smoother sits on its fixed point (its next value
    // the very bits of its state) gives that value on every sample: each
    // sample then repeats the arithmetic of the one before. True when it did.
    bool smoothPedal(int c, int m, double step, double* to)
    {
        const double first = lastPedal + c * step;
        if (step == 0.0 && smoother->getForm() == 0)
        {
            const double held = smoother->state[0];
            const double next = smoother->coef[0] * first + smoother->coef[2] * held;
            if (std::memcmp(&next, &held, sizeof next) == 0)
            {
                std::fill_n(to, m, held);
                return true;
            }
        }
        for (int k = 0; k < m; ++k)
            to[k] = lastPedal + (c + k) * step;
        smoother->runBlock(to, m);
        return false;
    }

    // A block of n samples: runs the colour fader and gives the pedal's step
    // per sample from the previous block's end to `pedal`.
    double beginBlock(float color, double pedal, int n)
    {
        colourSounds = colorFader.run(color, n, colorGain.data(), nullptr) && colorFader.getSteadyGain() > 0.0;
        return n >= 2 ? (pedal - lastPedal) / (n - 1) : 0.0;
    }
};

// True when the colour fade is silent (not above 0) nowhere in
// colour[0 .. m - 1]; two samples at a time, without stopping early.
inline bool soundsThroughout(const double* colour, int m)
{
    const __m128d zero = _mm_setzero_pd();
    __m128d silent = zero;
    int k = 0;
    for (; k + 1 < m; k += 2)
        silent = _mm_or_pd(silent, _mm_cmpngt_pd(_mm_loadu_pd(colour + k), zero));
    if (k < m)
        silent = _mm_or_pd(silent, _mm_cmpngt_sd(_mm_load_sd(colour + k), zero));
    return _mm_movemask_pd(silent) == 0;
}

// The first sample k of from .. end - 1 at which the colour fade is silent
// or the smoothed pedal differs from the sample before it (`last` holds the
// one before `from`, and afterwards the one before k); end where none does.
// A tight scan: the shift is re-derived only where it answers. `still`
// tells that the pedal has one value over the chunk and the fade sounds
// throughout: then only the chunk's first sample can answer.
inline int nextPedalEvent(const double* colour, const double* pedal, double& last, int from, int end, bool still)
{
    if (still)
    {
        if (from == 0 && end > 0 && pedal[0] != last)
            return 0;
        if (end > from)
            last = pedal[end - 1];
        return end;
    }
    double before = last;
    int k = from;
    for (; k < end; ++k)
    {
        if (!(colour[k] > 0.0) || pedal[k] != before)
            break;
        before = pedal[k];
    }
    last = before;
    return k;
}
} // namespace kpm::pitch

namespace kpm::pitch
{
inline void pedalModeText(float value, char* text) { fxCopyText(text, value == 1.0f ? "Bass" : "Guitar"); }

inline void pedalColorText(float value, char* text)
{
    const char digit[2] = {static_cast<char>('0' + colorIndex(value)), 0};
    fxCopyText(text, digit);
}

// The pitch pedals' parameters, in the order of K_PitchPedal::Param.
inline constexpr FxParam kPedalParams[] = {
    fxOnOff(),
    FxParam{"Mode", "", FxProps::Switch, 0.0f, 0, 0.01f, pedalModeText},
    fxKnob("Tone", 0.8f),
    FxParam{"Color", "", FxProps::Selector, 0.5f, 8, 0.01f, pedalColorText},
    fxKnob("PedalPos", 0.0f),
};
inline constexpr FxParamTable kPedalTable(kPedalParams);
} // namespace kpm::pitch

// The frame of the two pitch pedals: their parameters, the taps, the sweep
// LFO, the pedal shift and the Tone stage, and what comes before and after a
// module's own loop over a block's samples.
class K_PitchPedal : public K_FxFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kMode,
        kTone,
        kColor,
        kPedalPos,
        kNumParams
    };

protected:
    using K_FxFrame::K_FxFrame;

    void resizeBlockBuffers(int capacity) override { shift.resize(capacity); }

    void setColor() { shift.setColor(param(kColor), param(kPedalPos)); }
    void setPitch(double p) { shift.setPitch(p, fs, windowInverse, shiftLfo->descending); }

    // Before a block of n samples: Tone's new targets, the start values on
    // the first block, the colour fade and the sweep at the current rate.
    // Gives the pedal's step per sample.
    double beginBlock(int n)
    {
        if (changed(kTone))
            toneCurves.apply(tone, param(kTone));
        if (isFirstBlock)
        {
            shift.start(param(kColor), param(kPedalPos), fs, windowInverse, shiftLfo->descending);
            isFirstBlock = false;
        }
        tone.begin(n);
        blockPedal = param(kPedalPos);
        const double pedalStep = shift.beginBlock(param(kColor), blockPedal, n);
        shiftLfo->begin(shift.lfoRate, n);
        return pedalStep;
    }

    void endBlock()
    {
        tone.end();
        shift.lastPedal = blockPedal;
    }

    double fs = 44100.0;
    kpm::pitch::TapPair taps;
    std::unique_ptr<lfoTriangle> shiftLfo;
    kpm::pitch::PedalShift shift;
    double windowInverse = 0.0;
    kpm::pitch::ToneCurves toneCurves;
    ToneStage tone;

private:
    bool isFirstBlock = true;
    double blockPedal = 0.0;
};
