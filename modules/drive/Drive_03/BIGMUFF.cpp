#include "BIGMUFF.h"

#include <cmath>

namespace tables = voicing::BIGMUFF;

namespace
{
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"volume", "", StompKind::Knob, 0.5f},
    {"tone", "", StompKind::Knob, 0.5f},
    {"sustain", "", StompKind::Knob, 0.5f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("BIGMUFF", kpmFourCC("MJCM"), kTable);

// tanh(16 x) on -1..+1.
double curve(int i)
{
    const double e = std::exp(-0.0016 * i);
    return (1.0 - e) / (1.0 + e);
}

} // namespace

BIGMUFF::BIGMUFF(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

void BIGMUFF::prepare(double fs)
{
    sustain.reset(1.0, 0.0);
    toneGain.reset(1.0, 0.0);
    volume.reset(1.0, 0.0);
    lastVolume.reset();
    lastTone.reset();
    lastSustain.reset();
    oversampler.setCoefficients(resamplerFor(getIntegerRate(), tables::resampler48k, tables::resamplerOther));
    oversampler.clear();
    clip = clipTableOf<curve>(4.0);
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), fs);
    post.build(stageTable(tables::postNum, tables::postFreq, tables::postQ, tables::postGain), 4.0 * fs);
    power.build(stageTable(tables::powerNum, tables::powerFreq, tables::powerQ, tables::powerGain), fs);
    revise.build(stageTable(tables::reviseNum, tables::reviseFreq, tables::reviseQ, tables::reviseGain), fs);
}

double BIGMUFF::clipStage(double y)
{
    // Asymmetric: the positive side reaches 1.0, the negative side only -0.8.
    const double limited = y > 0.00125 ? 0.00125 : (y <= -0.001 ? -0.001 : y);
    return clip->lookup(limit(post.process(limited * 800.0), -1.0, 1.0));
}

void BIGMUFF::render(double** in, double** out, int n)
{
    const float v = values[kVolume];
    const float t = values[kTone];
    const float s = values[kSustain];
    if (lastVolume.changed(v))
        volume.target = volumeCurve.editProcessing(v);
    if (lastSustain.changed(s))
        sustain.target = sustainCurve.editProcessing(s);
    if (lastTone.changed(t))
    {
        toneGain.target = toneGainCurve.editProcessing(t);
        power.glide(2, 10, midCutFreqCurve.editProcessing(t), 0.8, midCutGainCurve.editProcessing(t), n);
        power.glide(3, 12, 12000.0, 1.0, trebleGainCurve.editProcessing(t), n);
    }
    volume.begin(n);
    sustain.begin(n);
    toneGain.begin(n);
    for (int i = 0; i < n; ++i)
    {
        const double dry = in[0][i];
        const double u = pre.process(dry) * sustain.at(i);
        const double p = oversampler.process(u, [this](double y) { return clipStage(y); });
        const double y = revise.process(power.process(p * toneGain.at(i)));
        out[0][i] = mix(i, y, volume.at(i) * tables::outputGain, dry);
    }
    volume.end();
    sustain.end();
    toneGain.end();
    lastVolume.store(v);
    lastTone.store(t);
    lastSustain.store(s);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) BIGMUFF(audioMaster); }
