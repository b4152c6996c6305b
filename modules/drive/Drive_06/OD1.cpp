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

// The clipper over a run of sub-samples: the recursion first, then the
// lookups (two at a time), then the sums in the order of one pass.
void OD1::clipRun(double* sub, int count)
{
    double shaped[kStompChunk * decltype(oversampler)::kFactor];
    double a = u, b = v;
    const double k = memory;
    for (int r = 0; r < count; ++r)
    {
        const double c = limit(sub[r], -0.001, 0.00125) * 400.0;
        const double a1 = (a - c) * k + c;
        const double b1 = c + (b + c) * k;
        // The lookup clamps to -1 .. +1 itself.
        shaped[r] = b1 - b;
        sub[r] = a + a1;
        a = a1;
        b = b1;
    }
    u = a;
    v = b;
    Clipper::lookupEach(clip->data(), shaped, count);
    for (int r = 0; r < count; ++r)
        sub[r] = sub[r] + shaped[r];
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
    // The filters run over chunks of the block (each still sees its samples
    // in order); only the oversampled clipper goes sample by sample.
    double wet[kStompChunk];
    for (int i0 = 0; i0 < n; i0 += kStompChunk)
    {
        const int count = std::min(kStompChunk, n - i0);
        std::copy(in[0] + i0, in[0] + i0 + count, wet);
        first.processEach(wet, count);
        for (int j = 0; j < count; ++j)
            wet[j] = wet[j] * tables::inputGain;
        oversampler.processEach(wet, count, [this](double* sub, int runLength) { clipRun(sub, runLength); });
        afterClipper.processEach(wet, count);
        dcBlock.processEach(wet, count);
        mixChunk(out[0] + i0, wet, level, 1.0, in[0] + i0, i0, count);
    }
    level.end();
    lastLevel.store(levelValue);
    lastDrive.store(drive);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) OD1(audioMaster); }
