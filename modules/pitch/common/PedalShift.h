#pragma once

// What the two pitch pedals share: "PedalPos" through a 5 Hz smoother moves
// the shift between the heel and toe values of the "Color" preset; the shift
// gives the reading speed, the sweep rate and the mix levels, and a Color
// change fades through the colour fader.

#include "PitchParts.h"
#include "dsp/IIRFilter.h"
#include "dsp/OnOffFade.h"

#include <cstdint>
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
    double lfoRate = 0.0;
    double directLevel = 0.0;
    double effectLevel = 0.0;
    // The pedal position the previous block ended at (before smoothing).
    double lastPedal = 0.0;
    std::unique_ptr<IIRFilter> smoother;
    OnOffFade colorFader;
    std::vector<double> colorGain;

    void resize(int capacity) { colorGain.assign(static_cast<size_t>(capacity), 0.0); }

    // Back to rest for rate fs; the caller then applies Color and the pedal.
    void prepare(double fs, float color)
    {
        preset = ColorPreset{0.0, 0.0, 0};
        ratio = 1.0;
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
        ratio = ratioOf(cents);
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

    // A block of n samples: runs the colour fader and gives the pedal's step
    // per sample from the previous block's end to `pedal`.
    double beginBlock(float color, double pedal, int n)
    {
        colorFader.run(color, n, colorGain.data(), nullptr);
        return n >= 2 ? (pedal - lastPedal) / (n - 1) : 0.0;
    }
};
} // namespace kpm::pitch
