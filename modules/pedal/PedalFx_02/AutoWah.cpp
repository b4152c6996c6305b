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
constexpr int num_Detector[] = {11, 12};
constexpr double freq_Detector[] = {100.0, 800.0};
constexpr double q_Detector[] = {1.0, 1.0};
constexpr double gain_Detector[] = {-10.0, 15.0};

std::unique_ptr<edit<double>> powerCurve(double at1, double at0, float exponent)
{
    return std::make_unique<edit<double>>(0, at1, at0, 1.0f, 0.0f, 0.0f, exponent);
}
} // namespace

AutoWah::AutoWah(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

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
    decay = std::pow(0.99, r);
    integratorFactor = std::pow(0.26, r);
    const double offsetMax = getIntegerRate() == 48000 ? kOffsetMax48k : kOffsetMaxOther;
    senseCurve = powerCurve(7.0, 1.0, 1.0f);
    resoCurve = powerCurve(15.0, 0.6, 3.0f);
    levelCurve = powerCurve(5.0, 0.0, 1.0f);
    offsetCurve = powerCurve(offsetMax, 0.0, 1.0f);
    depthCurve = powerCurve(0.55, 0.1, 1.0f);
    // Each block sets the targets; the first one glides from these.
    sense.reset(0.53125, 0.0);
    damping.reset(0.5, 0.0);
    gain.reset(0.5, 0.0);
    level.reset(0.0, 0.0);
    detector.build(stageTable(num_Detector, freq_Detector, q_Detector, gain_Detector), fs);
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
    sense.target = senseCurve->editProcessing(values[kSense]);
    damping.target = 1.0 / resoCurve->editProcessing(reso);
    gain.target = 0.7 - 0.45 * reso;
    level.target = levelCurve->editProcessing(values[kLevel]);
    const double offset = offsetCurve->editProcessing(values[kOffset]);
    const double depth = depthCurve->editProcessing(values[kDepth]);
    const double room = 1.0 - offset;
    sense.begin(n);
    damping.begin(n);
    gain.begin(n);
    level.begin(n);
    for (int i = 0; i < n; ++i)
    {
        const double x = in[0][i];
        double e = std::fabs(detector.process(x));
        if (e < envelope)
            e = decay * envelope;
        envelope = e;
        e = smoothing.process(e);
        integrated = e + integratorFactor * integrated;
        const double c = limit(integrated * sense.at(i), 0.0, 1.0);
        const double f = offset + std::min(c * depth * room, room);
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
