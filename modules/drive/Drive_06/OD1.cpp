#include "OD1.h"

#include <cmath>

namespace tables = voicing::OD1;

namespace
{
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"LEVEL", "", StompKind::Knob, 0.5f},
    {"DRIVE", "", StompKind::Knob, 0.5f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("OD1", kpmFourCC("KOD1"), kTable);

// tanh(10 x) on -1..+1; the guard is the same formula one step beyond +1.
double curve(int i)
{
    const double e = std::exp(-0.001 * i);
    return (1.0 - e) / (1.0 + e);
}

} // namespace

OD1::OD1(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

void OD1::prepare(double fs)
{
    const int rate = getIntegerRate();
    oversampler.setCoefficients(resamplerFor(rate, tables::resampler48k, tables::resamplerOther));
    oversampler.clear();
    memory = rate == 48000 ? tables::memory48k : tables::memoryOther;
    u = v = 0.0;
    clip = clipTableOf<curve>(4.0, -1.0, Clipper::kHalfSize + 1);
    level.reset(0.0, 0.0);
    lastLevel.reset();
    lastDrive.reset();
    first.build(stageTable(tables::firstNum, tables::firstFreq, tables::firstQ, tables::firstGain), fs);
    afterClipper.build(
        stageTable(tables::afterClipperNum, tables::afterClipperFreq, tables::afterClipperQ, tables::afterClipperGain),
        fs);
    dcBlock.reset(fs);
    dcBlock.add(1, 20.0, 1.0, 0.0);
}

double OD1::clipStage(double y)
{
    const double c = limit(y, -0.001, 0.00125) * 400.0;
    const double u1 = (u - c) * memory + c;
    const double v1 = c + (v + c) * memory;
    const double w = limit(v1 - v, -1.0, 1.0);
    const double s = u + u1 + clip->lookup(w);
    u = u1;
    v = v1;
    return s;
}

void OD1::render(double** in, double** out, int n)
{
    const float levelValue = values[kLevel];
    const float drive = values[kDrive];
    if (lastLevel.changed(levelValue))
        level.target = levelCurve.editProcessing(levelValue);
    if (lastDrive.changed(drive))
    {
        const double d = drive;
        first.glide(1, 10, 7745.9 - 4656.3 * d + 1630.8 * d * d, 0.0936 + 0.0541 * d,
                    25.985 + 38.803 * d - 19.616 * d * d, n);
    }
    level.begin(n);
    for (int i = 0; i < n; ++i)
    {
        const double dry = in[0][i];
        const double x = first.process(dry) * tables::inputGain;
        double y = oversampler.process(x, [this](double sub) { return clipStage(sub); });
        y = dcBlock.process(afterClipper.process(y));
        out[0][i] = mix(i, y, level.at(i), dry);
    }
    level.end();
    lastLevel.store(levelValue);
    lastDrive.store(drive);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) OD1(audioMaster); }
