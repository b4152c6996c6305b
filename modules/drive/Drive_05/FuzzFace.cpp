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
// VOLUME 1, 1/g (+18 dB) at VOLUME 0. Its coefficients depend on the level
// alone, so they are worked out for the whole chunk first (two samples at a
// time), and only the recursion goes sample by sample.
void FuzzFace::midBandEach(double* x, int i0, int count)
{
    const double k = midK;
    double a1[kStompChunk], c2[kStompChunk], n0[kStompChunk], n2[kStompChunk], d[kStompChunk];
    for (int j = 0; j < count; ++j)
    {
        const double levelValue = level.at(i0 + j);
        const double q = 0.35 * levelValue + 0.3;
        const double g = 0.8741074588 * levelValue * levelValue + 0.1258925412;
        d[j] = 1.0 + k * k + g * k / q;
        a1[j] = 2.0 * (k * k - 1.0) / d[j];
        c2[j] = (1.0 + k * k - g * k / q) / d[j];
        n0[j] = 1.0 + k * k + k / q;
        n2[j] = 1.0 + k * k - k / q;
    }
    double s1 = w1, s2 = w2;
#pragma GCC unroll 2
    for (int j = 0; j < count; ++j)
    {
        const double w = x[j] - a1[j] * s1 - c2[j] * s2;
        x[j] = (n0[j] * w + n2[j] * s2) / d[j] + a1[j] * s1;
        s2 = s1;
        s1 = w;
    }
    w1 = s1;
    w2 = s2;
}

void FuzzFace::render(double** in, double** out, int n)
{
    const float fuzz = values[kFuzz];
    level.target = values[kVolume];
    level.begin(n);
    if (lastFuzz.changed(fuzz))
        setGain();
    // The filters run over chunks of the block (each still sees its samples
    // in order), neighbouring cascades as one chain of sections: none of
    // them glides.
    SectionChain inputChain, outputChain;
    inputPeak.addTo(inputChain, 0, inputPeak.size());
    adjust.addTo(inputChain, 0, adjust.size());
    for (StageCascade* c : {&fuzzLowCut, &rev, &dcBlock})
        c->addTo(outputChain, 0, c->size());
    double wet[kStompChunk];
    for (int i0 = 0; i0 < n; i0 += kStompChunk)
    {
        const int count = std::min(kStompChunk, n - i0);
        std::copy(in[0] + i0, in[0] + i0 + count, wet);
        inputChain.run(wet, count);
        for (int j = 0; j < count; ++j)
            wet[j] = wet[j] * 4.0;
        // The clipper over the whole run of sub-samples; the lookup clamps to
        // -1 .. +1 itself.
        oversampler.processEach(wet, count,
                                [this](double* sub, int runLength)
                                {
                                    limitScaleEach(sub, runLength, clipLow, clipHigh, clipGain);
                                    Clipper::lookupEach(clip->data(), sub, runLength);
                                });
        for (int j = 0; j < count; ++j)
            wet[j] = wet[j] * tables::postClipGain;
        lowBoost.runEach(wet, count);
        midBandEach(wet, i0, count);
        outputChain.run(wet, count);
        mixChunk(out[0] + i0, wet, level, tables::outputTrim, in[0] + i0, i0, count);
    }
    level.end();
    lastFuzz.store(fuzz);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) FuzzFace(audioMaster); }
