/*
 * Compresses the input after shaping it through an asymmetric saturation curve. The shaped signal
 * feeds both the audio path and the level detector, so gain reduction follows the level after
 * saturation but before Sense's gain. That same level also opens a one-pole low-pass, which
 * darkens quiet passages. prepare has to run before render, since it fetches the curve, builds the
 * filters and makes the knob memories stale so that the first block computes its targets.
 */
#include "MXRcomp.h"

#include <cmath>

namespace
{
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"LEVEL", "", StompKind::Knob, 0.7f},
    {"SENSE", "", StompKind::Knob, 0.81f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("MXRcomp", kpmFourCC("MXRC"), kTable);

// L = l^3; compression depth K = 1 + s^2; input gain G = 0.75 + 3.25 s^2.
constexpr KnobLaw kLevelLaw = powerLaw(1.0, 0.0, 3.0f);
constexpr KnobLaw kDepthLaw = powerLaw(2.0, 1.0, 2.0f);
// Sense drives depth and gain together: at the default 0.81, K is 1.656 and G is 2.88, so stronger
// compression comes with more make-up gain.
constexpr KnobLaw kGainLaw = powerLaw(4.0, 0.75, 2.0f);

// A +10 dB high shelf at 5 kHz, a 60 Hz high-pass and a -10 dB dip at
// 500 Hz ahead of the curve; a 2 kHz smoothing and a +5 dB bump at 500 Hz
// after it; an 80 Hz low-pass on the envelope.
constexpr int beforeCurveNum[] = {12, 1, 10};
// Entry k of each beforeCurve array describes the same stage, and likewise for afterCurve; keep
// the lengths equal.
constexpr double beforeCurveFreq[] = {5000.0, 60.0, 500.0};
constexpr double beforeCurveQ[] = {1.0, 1.0, 2.0};
constexpr double beforeCurveGain[] = {10.0, 10.0, -10.0};
constexpr int afterCurveNum[] = {13, 10};
constexpr double afterCurveFreq[] = {2000.0, 500.0};
constexpr double afterCurveQ[] = {1.0, 1.4};
constexpr double afterCurveGain[] = {0.0, 5.0};
constexpr int envelopeNum[] = {0};
constexpr double envelopeFreq[] = {80.0};
constexpr double envelopeQ[] = {1.0};
constexpr double envelopeGain[] = {0.0};

// Meant for u from zero up, as fillCurve passes it: a large negative u would overflow the
// exponential and give infinity over infinity.
double tanhOf(double u)
{
    const double e = std::exp(-2.0 * u);
    return (1.0 - e) / (1.0 + e);
}

// 0.9 tanh(13.33 x) above zero, tanh(12 x) below: the positive half
// saturates earlier and lower.
void fillCurve(Clipper& t)
{
    // Entry i on either side of the centre stands for |x| = i / 20000, which turns 13.33 x into i
    // / 1500 and 12 x into 0.0006 i. At i = 1500 (x = 0.075) the halves hold 0.685 and -0.716.
    const int h = Clipper::kHalfSize;
    for (int i = 0; i <= h; ++i)
        t.table[1 + h + i] = 0.9 * tanhOf(i / 1500.0);
    for (int i = 0; i <= h; ++i)
        t.table[1 + h - i] = -tanhOf(0.0006 * i);
    // Repeats the top entry's value in the guard slot, so the curve stays flat there.
    t.table[Clipper::kGuard] = 0.9 * tanhOf(h / 1500.0);
}

const Clipper* curveTable()
{
    // One table for the class, built on the first rate and read-only after.
    static ClipperCache cache;
    return cache.get(1.0, fillCurve);
}
} // namespace

MXRcomp::MXRcomp(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

bool MXRcomp::getProductString(char* text)
{
    // Writes up to 63 characters and a terminator, so text must have room for 64.
    vst_strncpy(text, "R-DOCK", 63);
    return true;
}

void MXRcomp::prepare(double fs)
{
    // At 44100 Hz the held peak takes 10000 samples, about 0.23 s, to fall to 37 percent; the
    // exponent keeps that time at other rates.
    release = std::pow(0.9999, 44100.0 / fs);
    hissFloor = getIntegerRate() == 48000 ? kHissFloor48k : kHissFloorOther;
    hiss = 0.0;
    envelope = 0.0;
    level.reset(0.0, 0.0);
    depth.reset(0.0, 0.0);
    gain.reset(0.0, 0.0);
    // The table belongs to the static cache, so this pointer stays valid for the instance's life
    // and must not be freed here.
    clip = curveTable();
    lastLevel.reset();
    lastSense.reset();
    beforeCurve.build(stageTable(beforeCurveNum, beforeCurveFreq, beforeCurveQ, beforeCurveGain), fs);
    afterCurve.build(stageTable(afterCurveNum, afterCurveFreq, afterCurveQ, afterCurveGain), fs);
    envelopeSmoothing.build(stageTable(envelopeNum, envelopeFreq, envelopeQ, envelopeGain), fs);
}

void MXRcomp::render(double** in, double** out, int n)
{
    const float levelValue = values[kLevel];
    const float sense = values[kSense];
    if (lastLevel.changed(levelValue))
        level.target = kLevelLaw.editProcessing(levelValue);
    if (lastSense.changed(sense))
    {
        depth.target = kDepthLaw.editProcessing(sense);
        gain.target = kGainLaw.editProcessing(sense);
    }
    level.begin(n);
    depth.begin(n);
    gain.begin(n);
    for (int i = 0; i < n; ++i)
    {
        const double x = in[0][i];
        const double v = afterCurve.process(clip->lookup(beforeCurve.process(x)));
        double e = std::fabs(v);
        if (e < envelope)
            e = release * envelope;
        envelope = e;
        // The lower limit matters because the low-pass can swing below zero, where the square root
        // would give NaN.
        const double s = std::sqrt(limit(envelopeSmoothing.process(e), 0.0, 1.0));
        const double r = 1.0 - kCompression * s * depth.at(i);
        const double r2 = r * r;
        // Runs from hissFloor in silence to 1 once s reaches 0.5, that is, at a smoothed envelope
        // of 0.25.
        const double open = hissFloor + (1.0 - hissFloor) * std::min(2.0 * s, 1.0);
        // The fourth power steepens the reduction: r = 0.8 leaves 0.41 of the gain. With open at 1
        // the previous output drops out and the signal passes unfiltered; smaller values keep more
        // of it and dull the highs.
        hiss = gain.at(i) * v * r2 * r2 * open + (1.0 - open) * hiss;
        out[0][i] = mix(i, hiss, level.at(i), x);
    }
    level.end();
    depth.end();
    gain.end();
    lastLevel.store(levelValue);
    lastSense.store(sense);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) MXRcomp(audioMaster); }
