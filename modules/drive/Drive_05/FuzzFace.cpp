#include "FuzzFace.h"

#include <cmath>

namespace tables = voicing::FuzzFace;

namespace
{
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"VOLUME", "", StompKind::Knob, 0.5f},
    {"FUZZ", "", StompKind::Knob, 0.5f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("FuzzFace", kpmFourCC("FZFC"), kTable);

// tanh(18 x) on -1..+1.
double curve(int i)
{
    const double e = std::exp(-0.0018 * i);
    return (1.0 - e) / (1.0 + e);
}

} // namespace

FuzzFace::FuzzFace(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

void FuzzFace::prepare(double fs)
{
    // The rate the engine passed, not the host's: the chain may run at a
    // rate of its own.
    midK = std::tan(tables::midBandOmega / fs);
    w1 = w2 = 0.0;
    oversampler.setCoefficients(resamplerFor(getIntegerRate(), tables::resampler48k, tables::resamplerOther));
    oversampler.clear();
    clip = clipTableOf<curve>(4.0);
    clipHigh = 0.0025;
    clipGain = 400.0;
    clipLow = -0.002;
    lastFuzz.reset();
    level.reset(0.0, 0.0);
    adjust.build(stageTable(tables::adjustNum, tables::adjustFreq, tables::adjustQ, tables::adjustGain), fs);
    rev.build(stageTable(tables::revNum, tables::revFreq, tables::revQ, tables::revGain), fs);
    inputPeak.reset(fs);
    inputPeak.add(10, 110.0, 0.8, 0.05);
    fuzzLowCut.reset(fs);
    fuzzLowCut.add(7, 300.0, 0.3, 0.0);
    lowBoost.reset(fs);
    lowBoost.add(10, 80.0, 0.1, 6.0);
    dcBlock.reset(fs);
    dcBlock.add(1, 20.0, 1.0, 0.0);
}

void FuzzFace::setGain()
{
    const double f = values[kFuzz];
    clipHigh = 0.01 * (1.0 - f) * (1.0 - f) + 0.001;
    clipLow = -0.8 * clipHigh;
    clipGain = fuzzCurve.editProcessing(values[kFuzz]) / (18.0 * clipHigh);
    inputPeak.redesign(0, 10, 110.0, 0.8, 0.8 * f * f * f * f);
    fuzzLowCut.redesign(0, 7, (-31.02 * f + 73.9) * f + 10.0, 0.5 * f + 0.05, 0.0);
}

// A peaking section at 1600 Hz whose depth follows the level: flat at
// VOLUME 1, 1/g (+18 dB) at VOLUME 0.
double FuzzFace::midBand(double y, double levelValue)
{
    const double k = midK;
    const double q = 0.35 * levelValue + 0.3;
    const double g = 0.8741074588 * levelValue * levelValue + 0.1258925412;
    const double d = 1.0 + k * k + g * k / q;
    const double a1 = 2.0 * (k * k - 1.0) / d;
    const double w = y - a1 * w1 - ((1.0 + k * k - g * k / q) / d) * w2;
    const double result = ((1.0 + k * k + k / q) * w + (1.0 + k * k - k / q) * w2) / d + a1 * w1;
    w2 = w1;
    w1 = w;
    return result;
}

void FuzzFace::render(double** in, double** out, int n)
{
    const float fuzz = values[kFuzz];
    level.target = values[kVolume];
    level.begin(n);
    if (lastFuzz.changed(fuzz))
        setGain();
    // The filters run over chunks of the block (each still sees its samples
    // in order); only the oversampled clipper goes sample by sample.
    double wet[kStompChunk];
    for (int i0 = 0; i0 < n; i0 += kStompChunk)
    {
        const int count = std::min(kStompChunk, n - i0);
        std::copy(in[0] + i0, in[0] + i0 + count, wet);
        inputPeak.processEach(wet, count);
        adjust.processEach(wet, count);
        for (int j = 0; j < count; ++j)
            wet[j] = wet[j] * 4.0;
        // The clipper over the whole run of sub-samples.
        oversampler.processEach(wet, count,
                                [this](double* sub, int runLength)
                                {
                                    for (int r = 0; r < runLength; ++r)
                                    {
                                        const double v = sub[r];
                                        sub[r] = (v > clipHigh ? clipHigh : (v <= clipLow ? clipLow : v)) * clipGain;
                                    }
                                    // The lookup clamps to -1 .. +1 itself.
                                    Clipper::lookupEach(clip->data(), sub, runLength);
                                });
        for (int j = 0; j < count; ++j)
            wet[j] = wet[j] * tables::postClipGain;
        lowBoost.processEach(wet, count);
        for (int j = 0; j < count; ++j)
            wet[j] = midBand(wet[j], level.at(i0 + j));
        fuzzLowCut.processEach(wet, count);
        rev.processEach(wet, count);
        dcBlock.processEach(wet, count);
        mixChunk(out[0] + i0, wet, level, tables::outputTrim, in[0] + i0, i0, count);
    }
    level.end();
    lastFuzz.store(fuzz);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) FuzzFace(audioMaster); }
