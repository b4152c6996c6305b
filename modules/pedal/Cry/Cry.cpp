/*
 * Sweeps a resonant band-pass with the level of its own input. prepare sets the rate and clears
 * the filter and follower state, and has to run before render, which turns knob changes into ramp
 * targets once per block and then works sample by sample: level, sweep position, centre frequency,
 * filter, balance. Invert and Range go through setInvert, shared by prepare and render, because
 * together they choose the follower times, smoother corner and sweep width.
 */
#include "Cry.h"

#include <cmath>

namespace
{
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"Sense", "", StompKind::Knob, 0.8421053f},
    {"Reso", "", StompKind::Knob, 0.8f},
    {"Range", "", StompKind::Knob, 0.444f},
    {"Balance", "", StompKind::Knob, 1.0f},
    {"Invert", "", StompKind::Knob, 0.0f},
    {"Envelope", "", StompKind::Knob, 1.0f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("Cry", kpmFourCC("CRYY"), kTable);

// Sense: the detector's input gain from -32 dB to +6 dB, so its default
// (16/19) is unity.
constexpr KnobLaw kSenseLaw = powerLaw(6.0, -32.0, 1.0f);
// Range: the share of the octaves the sweep may use; an inverted sweep may
// be narrower.
constexpr KnobLaw kRangeLaw = powerLaw(1.0, 0.75, 1.0f);
// At the default Range of 0.444 a normal sweep may use 0.861 of the four octaves, 200 Hz to about
// 2177 Hz; an inverted one gets 0.583 of them, 3200 Hz down to about 636 Hz.
constexpr KnobLaw kInvertedRangeLaw = powerLaw(1.0, 0.25, 1.0f);

// The follower's attack and release (seconds) and the smoother's corner.
constexpr double kAttack = 0.001458333333;
constexpr double kRelease = 0.001458333333;
constexpr double kInvertedAttack = 0.0003125;
constexpr double kInvertedRelease = 0.001833333333;
constexpr double kSmoothing = 2.726345;
constexpr double kInvertedSmoothing = 5.1498405;
} // namespace

Cry::Cry(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

// Needs rate set and stage 0 already added to smoothing, since redesign changes that stage in
// place; prepare keeps this order. Storing both knobs here stops render from calling it again
// until one of them moves.
void Cry::setInvert()
{
    const float invert = values[kInvert];
    // Invert is a knob but acts as a switch: anything short of exactly 1, such as 0.99, leaves the
    // sweep upward.
    inverted = invert == 1.0f;
    attack = rate * (inverted ? kInvertedAttack : kAttack);
    release = rate * (inverted ? kInvertedRelease : kRelease);
    smoothing.redesign(0, 13, inverted ? kInvertedSmoothing : kSmoothing, 0.7, 0.0);
    sweepWidth.target = (inverted ? kInvertedRangeLaw : kRangeLaw).editProcessing(values[kRange]);
    lastInvert.store(invert);
    lastRange.store(values[kRange]);
}

void Cry::prepare(double fs)
{
    rate = fs;
    smoothing.reset(fs);
    smoothing.add(13, kSmoothing, 0.7, 0.0);
    setInvert();
    // Starts at the width setInvert has just chosen, so the sweep range does not glide in, whereas
    // Sense, Balance and Envelope rise from 0 over the first block.
    sweepWidth.reset(sweepWidth.target, sweepWidth.target);
    senseGain.reset(0.0, 0.0);
    damping.reset(1.0 / kMinQ, 1.0 / kMinQ);
    balance.reset(0.0, 0.0);
    depth.reset(0.0, 0.0);
    lastSense.reset();
    lastReso.reset();
    follower = 0.0;
    bp = 0.0;
    lp = 0.0;
}

void Cry::render(double** in, double** out, int n)
{
    if (lastInvert.changed(values[kInvert]) || lastRange.changed(values[kRange]))
        setInvert();
    const float sense = values[kSense];
    const float reso = values[kReso];
    if (lastSense.changed(sense))
        senseGain.target = std::pow(10.0, kSenseLaw.editProcessing(sense) / 20.0);
    // Q grows exponentially with Reso: the default 0.8 gives 1.5 * 8^0.8 = 7.92, so a damping of
    // 0.126.
    if (lastReso.changed(reso))
        damping.target = 1.0 / (kMinQ * std::pow(kQSpan, static_cast<double>(reso)));
    balance.target = values[kBalance];
    depth.target = values[kEnvelope];
    for (BlockRamp* r : {&sweepWidth, &senseGain, &damping, &balance, &depth})
        r->begin(n);
    // A follower time under one sample would overshoot.
    const double attackStep = 1.0 / std::max(attack, 1.0);
    const double releaseStep = 1.0 / std::max(release, 1.0);
    // This limit lies above kTop at 44100 Hz (5292 Hz) and takes effect only at rates below about
    // 26.7 kHz; at 8000 Hz it holds the centre to 960 Hz.
    const double highest = kMaxRatio * rate;
    for (int i = 0; i < n; ++i)
    {
        const double x = in[0][i];
        const double u = std::fabs(x) * senseGain.at(i);
        follower += (u - follower) * (u > follower ? attackStep : releaseStep);
        const double level = smoothing.process(follower);
        // A smoothed level of 0.25 with Envelope 1 gives position 0.5; from 0.5 upward the sweep
        // stays at its end.
        const double position = limit(kEnvelopeGain * depth.at(i) * level, 0.0, 1.0);
        const double octaves = kOctaves * sweepWidth.at(i) * position;
        const double centre = std::min(inverted ? kTop * std::exp2(-octaves) : kBottom * std::exp2(octaves), highest);
        const double f = 2.0 * std::sin(kpm::dsp::kFilterPi * centre / rate);
        const double r = damping.at(i);
        // Band-pass input scaled by the damping: unity gain at the peak.
        bp += f * (r * x - r * bp - lp);
        // Uses the bp just updated, not the previous one; the filter's tuning and stability depend
        // on this order.
        lp += f * bp;
        const double b = balance.at(i);
        out[0][i] = mix(i, b * bp + (1.0 - b) * x, 1.0, x);
    }
    for (BlockRamp* r : {&sweepWidth, &senseGain, &damping, &balance, &depth})
        r->end();
    // Stores the copies read at the top of the block, the values the targets were computed from,
    // so a later knob move still registers as a change.
    lastSense.store(sense);
    lastReso.store(reso);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Cry(audioMaster); }
