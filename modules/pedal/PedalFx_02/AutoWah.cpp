/*
 * Turns the input's level into the tuning coefficient of a state-variable band-pass. prepare
 * converts per-sample constants to the current rate and clears the state that render carries from
 * block to block. Within render, the detector path (shelves, peak hold, smoothing, leaky
 * integrator) yields a control value from 0 to 1, which is then placed between the Offset floor
 * and the top of the coefficient's range.
 */
#include "AutoWah.h"

#include <cmath>

namespace
{
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"Sense", "", StompKind::Knob, 0.77f},
    {"Reso", "", StompKind::Knob, 0.701f},
    {"Level", "", StompKind::Knob, 0.8f},
    {"Offset", "", StompKind::Knob, 0.01f},
    {"Depth", "", StompKind::Knob, 0.75f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("Auto Wah", kpmFourCC("ATWH"), kTable);

// The detector's filters: a -10 dB low shelf at 100 Hz, a +15 dB high shelf
// at 800 Hz, then a 4 Hz smoothing.
constexpr int detectorNum[] = {11, 12};
// The four detector arrays run in parallel: entry 0 of each describes the low shelf, entry 1 the
// high shelf, so a new stage needs an entry in all four.
constexpr double detectorFreq[] = {100.0, 800.0};
constexpr double detectorQ[] = {1.0, 1.0};
constexpr double detectorGain[] = {-10.0, 15.0};

// S = 1 + 6 s; the damping's denominator 0.6 + 14.4 r^3; L = 5 l; D = 0.1 + 0.45 d.
constexpr KnobLaw kSenseLaw = powerLaw(7.0, 1.0, 1.0f);
// The default Reso of 0.701 gives 0.6 + 14.4 * 0.344 = 5.56, hence a damping of 0.18.
constexpr KnobLaw kResoLaw = powerLaw(15.0, 0.6, 3.0f);
constexpr KnobLaw kLevelLaw = powerLaw(5.0, 0.0, 1.0f);
constexpr KnobLaw kDepthLaw = powerLaw(0.55, 0.1, 1.0f);
} // namespace

AutoWah::AutoWah(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

// The base class fills the record first; the step is changed afterwards so that it replaces the
// base's value.
bool AutoWah::getParameterProperties(VstInt32 index, VstParameterProperties* p)
{
    if (!K_StompFrame::getParameterProperties(index, p))
        return false;
    // This pedal's knobs step by a tenth.
    if (index != kOnOffParam)
        K_ParameterProperties::of(p)->vst.stepFloat = 0.1f;
    return true;
}

void AutoWah::prepare(double fs)
{
    const double r = 44100.0 / fs;
    // Raising the factors to 44100 / fs keeps their decay per second the same: at 88200 Hz, 0.99
    // becomes 0.995 per sample.
    decay = std::pow(0.99, r);
    integratorFactor = std::pow(0.26, r);
    // The 48 kHz limit is 0.15 * 44100 / 48000, which keeps the floor at nearly the same frequency
    // as at 44100 Hz.
    const double offsetMax = getIntegerRate() == 48000 ? kOffsetMax48k : kOffsetMaxOther;
    offsetLaw = powerLaw(offsetMax, 0.0, 1.0f);
    // Each block sets the targets; the first one glides from these.
    sense.reset(0.53125, 0.0);
    damping.reset(0.5, 0.0);
    gain.reset(0.5, 0.0);
    level.reset(0.0, 0.0);
    detector.build(stageTable(detectorNum, detectorFreq, detectorQ, detectorGain), fs);
    smoothing.reset(fs);
    smoothing.add(13, 4.0, 1.0, 0.0);
    envelope = 0.0;
    integrated = 0.0;
    bp = 0.0;
    lp = 0.0;
}

void AutoWah::render(double** in, double** out, int n)
{
    const float reso = values[kReso];
    sense.target = kSenseLaw.editProcessing(values[kSense]);
    damping.target = 1.0 / kResoLaw.editProcessing(reso);
    gain.target = 0.7 - 0.45 * reso;
    level.target = kLevelLaw.editProcessing(values[kLevel]);
    const double offset = offsetLaw.editProcessing(values[kOffset]);
    const double depth = kDepthLaw.editProcessing(values[kDepth]);
    const double room = 1.0 - offset;
    sense.begin(n);
    damping.begin(n);
    gain.begin(n);
    level.begin(n);
    for (int i = 0; i < n; ++i)
    {
        const double x = in[0][i];
        double e = std::fabs(detector.process(x));
        // Rises are taken at once; falls go down by the decay factor per sample. The held peak is
        // stored before smoothing, so the smoother's lag does not feed back into it.
        if (e < envelope)
            e = decay * envelope;
        envelope = e;
        e = smoothing.process(e);
        // A steady input builds up to 1 / (1 - 0.26) = 1.35 times its size at 44100 Hz.
        integrated = e + integratorFactor * integrated;
        const double c = limit(integrated * sense.at(i), 0.0, 1.0);
        // Scaling by room keeps f at or below 1. With default knobs and c = 0.5, f = 0.0015 + 0.5
        // * 0.4375 * 0.9985 = 0.22.
        const double f = offset + std::min(c * depth * room, room);
        // Takes bp and lp from the previous sample, so it has to come before both updates. The
        // input gain falls as Reso rises, offsetting part of the louder resonant peak.
        const double hp = gain.at(i) * x - lp - damping.at(i) * bp;
        bp += f * hp;
        lp += f * bp;
        out[0][i] = mix(i, bp, level.at(i), x);
    }
    sense.end();
    damping.end();
    gain.end();
    level.end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) AutoWah(audioMaster); }
