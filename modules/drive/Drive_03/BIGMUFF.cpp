#include "BIGMUFF.h"

#include <cmath>

namespace tables = voicing::BIGMUFF;

namespace
{
// The clipper's input range: the positive side reaches 1.0, the negative side only -0.8.
constexpr double kInputLow = -0.001;
constexpr double kInputHigh = 0.00125;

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
    // The filters run over chunks of the block (each still sees its samples
    // in order). The tone and voicing cascades run as two chains of
    // sections while the tone does not glide: of at most eight sections
    // each, so that each runs its sections in their order, the outputs
    // handed on in registers.
    const bool settled = power.settled(0, power.size());
    SectionChain outputChain[2];
    if (settled)
    {
        power.addTo(outputChain[0], 0, power.size());
        revise.addTo(outputChain[0], 0, 4);
        revise.addTo(outputChain[1], 4, revise.size());
    }
    double wet[kStompChunk];
    for (int i0 = 0; i0 < n; i0 += kStompChunk)
    {
        const int m = std::min(kStompChunk, n - i0);
        std::copy(in[0] + i0, in[0] + i0 + m, wet);
        pre.runEach(wet, m);
        for (int k = 0; k < m; ++k)
            wet[k] = wet[k] * sustain.at(i0 + k);
        // The clipper over the whole run of sub-samples, one step at a time.
        oversampler.processEach(wet, m,
                                [this](double* sub, int count)
                                {
                                    limitScaleEach(sub, count, kInputLow, kInputHigh, 800.0);
                                    post.runEach(sub, count);
                                    // The lookup clamps to -1 .. +1 itself.
                                    Clipper::lookupEach(clip->data(), sub, count);
                                });
        for (int k = 0; k < m; ++k)
            wet[k] = wet[k] * toneGain.at(i0 + k);
        if (settled)
        {
            outputChain[0].run(wet, m);
            outputChain[1].run(wet, m);
        }
        else
        {
            power.processEach(wet, m);
            revise.processEach(wet, m);
        }
        mixChunk(out[0] + i0, wet, volume, tables::outputGain, in[0] + i0, i0, m);
    }
    volume.end();
    sustain.end();
    toneGain.end();
    lastVolume.store(v);
    lastTone.store(t);
    lastSustain.store(s);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) BIGMUFF(audioMaster); }
