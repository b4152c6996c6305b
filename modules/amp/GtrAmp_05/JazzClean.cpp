#include "JazzClean.h"

namespace tables = voicing::JazzClean;

namespace
{
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"BRIGHT", "", AmpParamKind::toggle, 0.0f, ampSwitchDisplay},
    {"BASS", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MIDDLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"VOLUME", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW JazzClean", kpmFourCC("JZCN"), kTable);
static_assert(kInfo.module.numParams == JazzClean::kNumParams, "one row per parameter");

// tanh(70 R x) on both sides: one table per oversampling factor.
const Clipper* shaperTable(int factor)
{
    static ClipperCache cache;
    const double rate = -(2.0 * (tables::clipSlope * factor)) / 20000.0;
    return cache.get(factor, [rate](Clipper& t) { ampshaper::fillTanhPair(t, 1.0, rate, -1.0, rate); });
}
} // namespace

JazzClean::JazzClean(audioMasterCallback audioMaster)
    : K_AmpFrame(audioMaster, kInfo)
{
    addRamp(volumeRamp);
    addRamp(levelRamp);
    volumeRamp.curve = powerLaw(2.0, 0.0, 2.0f);
    initPrograms();
}

void JazzClean::design()
{
    const ResamplerCoefficients& set = sampleRateInt == 48000 ? tables::resampler48000 : tables::resamplerOther;
    startResamplers(up, down, set);
    clip = shaperTable(oversampling);
    volumeRamp.reset(1.0, 0.0);
    levelRamp.reset(0.0, 0.0);

    const double fs = currentRate;
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), fs,
              StageCascade::Start::gliding);
    eq.build(stageTable(tables::eqNum, tables::eqFreq, tables::eqQ), fs, StageCascade::Start::gliding);
    post.build(stageTable(tables::postNum, tables::postFreq, tables::postQ, tables::postGain), fs,
               StageCascade::Start::gliding);
    revise.build(stageTable(tables::reviseNum, tables::reviseFreq, tables::reviseQ, tables::reviseGain), fs,
                 StageCascade::Start::gliding);
}

void JazzClean::designToneStack(int n)
{
    const double B = param(kBass);
    const double M = param(kMiddle);
    const double T = param(kTreble);
    eq.glide(1, 11, 800.0, 1.0, B * ((27.35 * B - 62.499) * B + 51.279) - 24.702, n);
    eq.glide(2, 10, (-25.272 * M - 19.155) * M + 522.17, M * ((-2.4031 * M + 6.1957) * M - 5.8454) + 2.6179,
             (-9.8006 * M + 23.175) * M - 25.302, n);
    eq.glide(3, 12, 2500.0, 1.0, T * (-14.648 * T + 32.962) - 19.525, n);
    eq.glide(4, 10, 12.0, 0.8, 12.0 * B - 6.0, n);
}

// The bright shelf follows VOLUME; with the switch on it lifts by the
// volume-dependent gain, and the two voicing stages change with the switch.
void JazzClean::designBright(int n, bool shelfOnly)
{
    const float volume = param(kVolume);
    const bool on = param(kBright) == 1.0f;
    eq.glide(5, 11, brightFreqCurve.editProcessing(volume), 1.0, on ? brightGainCurve.editProcessing(volume) : 0.0, n);
    if (shelfOnly)
        return;
    const tables::BrightStages& s = on ? tables::brightOn : tables::brightOff;
    eq.glide(6, 10, s.peakFreq, s.peakQ, s.peakGain, n);
    eq.glide(7, 12, 1850.0, 1.0, s.shelfGain, n);
}

void JazzClean::startBlock(int n)
{
    const bool toneChanged = changed(kBass) || changed(kMiddle) || changed(kTreble);
    if (toneChanged)
    {
        designToneStack(n);
        designBright(n, false);
    }
    if (changed(kVolume))
    {
        volumeRamp.aim(param(kVolume));
        // A second glide in the same block would start from the design just
        // made and jump; the shelf was designed from this VOLUME already.
        if (!toneChanged)
            designBright(n, true);
    }
    levelRamp.target = param(kBright) == 1.0f ? tables::levelConstant : 0.5 * tables::levelConstant;
}

void JazzClean::runBlock(const double* in, double* out, int n)
{
    const int R = oversampling;
    // The base-rate filters run over the whole block in the output buffer
    // (each still sees its samples in order); only the oversampled section
    // goes sample by sample.
    for (int j = 0; j < n; ++j)
        out[j] = ampInput(in[j]);
    // The input filters, the tone stack and the filters after it.
    CascadeRun(out, n).fixed(pre).fixed(eq, 0, 1).then(eq, 1, 8).fixed(post).run();
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * volumeRamp.at(j);
    oversampleChunks(out, n, R, up, down,
                     [this](double* sub, int count, int) { ampshaper::shapeEach(clip, sub, count); });
    revise.runEach(out, n);
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * levelRamp.at(j);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) JazzClean(audioMaster); }
