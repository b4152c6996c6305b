/*
 * Runs a mono wah: each block turns the knobs into targets, ramps and smooths the control values
 * per sample, and feeds them to a pre-filter and a two-integrator band-pass. prepare sets the
 * ramps, smoothers and filter states that render then advances, so it must come first. The voicing
 * decides the control curves and which of two shelves precedes the band-pass.
 */
#include "PedalWah.h"

#include "dsp/IIRFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
// Where each control starts gliding from after a rate change.
constexpr double kStart[PedalWah::kNumControls] = {0.0, 3.7, 1.0, 1000.0, 1.0};

// The pedal's shelf: corner D = 100 + 2900 p (Hz), ratio E = 1 + 2.16227766 p.
constexpr KnobLaw kCornerLaw = powerLaw(3000.0, 100.0, 1.0f);
// At p = 0 the ratio is 1 and the shelf passes the signal unchanged; at p = 1 it cuts the highs by
// 10 dB.
constexpr KnobLaw kRatioLaw = shapeLaw(1.0, 3.16227766, -1.0f, 0.0f, 1.0f, 1.0f);
// Level: -24 dB to +3 dB, quadratic.
constexpr KnobLaw kLevelLaw = powerLaw(PedalWah::kLevelAt1, PedalWah::kLevelAt0, 2.0f);
} // namespace

// The voicing is kept by reference and must outlive the object.
PedalWah::PedalWah(audioMasterCallback audioMaster, const StompInfo& info, const WahVoicing& wahVoicing)
    : K_StompFrame(audioMaster, info)
    , voicing(wahVoicing)
{
}

void PedalWah::prepare(double fs)
{
    rate = fs;
    const WahVoicing& v = voicing;
    for (int c = 0; c < kNumControls; ++c)
        controls[c].reset(kStart[c], kStart[c]);
    level.reset(0.0, 0.0);
    dryMix.reset(0.0, 0.0);
    lastLevel.reset();
    lastPedal.reset();
    smoothers.reset(fs);
    // All five stages are added even if three are used, so that stage c belongs to control c.
    for (int c = 0; c < kNumControls; ++c)
        smoothers.add(13, v.smoothing, 0.0, 0.0);
    pre.reset(fs);
    if (!v.pedalShelf)
        pre.add(12, v.preFreq, 0.0, v.preGainDb);
    shelfState = 0.0;
    bp = 0.0;
    lp = 0.0;
}

double PedalWah::preFilter(double x, double corner, double ratio)
{
    if (!voicing.pedalShelf)
        return pre.process(x);
    // Bilinear first-order high shelf: unity at DC, 1 / ratio above corner.
    // The corner (up to 3 kHz) stays below half the rate, as every filter
    // design's does: at or above it the shelf's pole leaves the unit circle.
    corner = std::min(corner, kpm::dsp::kMaxFrequencyRatio * rate);
    const double w = std::tan(kpm::dsp::kFilterPi * corner / rate);
    const double inverse = 1.0 / ratio;
    const double s = x + ((1.0 - w) / (1.0 + w)) * shelfState;
    const double y = ((w - inverse) * shelfState + (w + inverse) * s) / (1.0 + w);
    shelfState = s;
    return y;
}

void PedalWah::render(double** in, double** out, int n)
{
    const float levelValue = values[kLevel];
    const float pedal = values[kPedalPos];
    if (lastLevel.changed(levelValue))
        level.target = kLevelLaw.editProcessing(levelValue);
    if (lastPedal.changed(pedal))
    {
        controls[kFreq].target = voicing.freq.editProcessing(pedal);
        controls[kDamping].target = 1.0 / voicing.resonance.editProcessing(pedal);
        controls[kGain].target = voicing.gainAt0 + voicing.gainSpan * pedal;
        controls[kShelfCorner].target = kCornerLaw.editProcessing(pedal);
        controls[kShelfRatio].target = kRatioLaw.editProcessing(pedal);
    }
    // No knob memory is needed here, as the target is the plain knob value.
    dryMix.target = values[kDryMix];
    const int count = numControls();
    for (int c = 0; c < count; ++c)
        controls[c].begin(n);
    level.begin(n);
    dryMix.begin(n);
    // With a fixed shelf the last two entries keep these values, and preFilter returns before
    // using them.
    double now[kNumControls] = {0.0, 0.0, 0.0, kStart[kShelfCorner], kStart[kShelfRatio]};
    for (int i = 0; i < n; ++i)
    {
        for (int c = 0; c < count; ++c)
        {
            double value = controls[c].at(i);
            smoothers.stage(c).iirProcessing(&value);
            now[c] = value > 0.0 ? value : 0.0;
        }
        const double x = in[0][i];
        const double y = preFilter(x, now[kShelfCorner], now[kShelfRatio]);
        // lp still holds the previous sample's value here, while the next line uses the new bp;
        // swapping the two changes the filter.
        bp += now[kFreq] * (now[kGain] * y - now[kDamping] * bp - lp);
        lp += now[kFreq] * bp;
        // The dry part joins before both gains, so Level scales it too.
        out[0][i] = mix(i, (bp + dryMix.at(i) * x) * kOutputGain, level.at(i), x);
    }
    for (int c = 0; c < count; ++c)
        controls[c].end();
    level.end();
    dryMix.end();
    lastLevel.store(levelValue);
    lastPedal.store(pedal);
}
