#include "ACOUSTIC370.h"

namespace
{
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"BRT", "", AmpParamKind::toggle, 0.0f, ampSwitchDisplay},
    {"VOLUME", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<10, -5>},
    {"MIDRANGE", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<10, -5>},
    {"BASS", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<10, -5>},
    {"50Hz", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<10, -5>},
    {"100Hz", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<10, -5>},
    {"200Hz", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<10, -5>},
    {"300Hz", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<10, -5>},
    {"400Hz", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<10, -5>},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW ACOUSTIC370", kpmFourCC("A370"), kTable);
static_assert(kInfo.module.numParams == ACOUSTIC370::kNumParams, "one row per parameter");

// The curve carries the oversampling factor: one table per factor.
const Clipper* shaper(int factor)
{
    static ClipperCache cache;
    const double r = factor;
    return cache.get(r, [r](Clipper& t) { fillTanhCurve(t, 1.0, 10.0 * r, 1.0, 10.0 * r); });
}
} // namespace

ACOUSTIC370::ACOUSTIC370(audioMasterCallback audioMaster)
    : K_BassAmpFrame(audioMaster, kInfo)
{
    addRamp(volumeRamp);
    volumeRamp.curve = powerLaw(1.0, 0.0, 1.0f);
    initPrograms();
}

void ACOUSTIC370::design()
{
    startResamplers(up, down, sampleRateInt == 48000 ? kA370Resampler48000 : kA370ResamplerOther);
    clip = shaper(oversampling);
    volumeRamp.reset(0.0, 0.0);
    // The bright shelf starts off; every other knob starts unknown.
    previousValue[kBright] = 0.0f;

    const double fs = currentRate;
    first.build(stageTable(num_First, freq_First, q_First, gain_First), fs, StageCascade::Start::gliding);
    tone.build(stageTable(num_3bandEQ, freq_3bandEQ, q_3bandEQ, gain_3bandEQ), fs, StageCascade::Start::gliding);
    bands.build(stageTable(num_5bandEQ, freq_5bandEQ, q_5bandEQ, gain_5bandEQ), fs, StageCascade::Start::gliding);
}

void ACOUSTIC370::startBlock(int n)
{
    if (changed(kVolume))
        volumeRamp.aim(param(kVolume));
    if (changed(kBright) || changed(kTreble) || changed(kMidrange) || changed(kBass))
    {
        const double t = param(kTreble), m = param(kMidrange), b = param(kBass);
        tone.glide(0, 10, (735.6 * t - 931.63) * t + 893.75, 1.0, 0.0, n);
        tone.glide(1, 12, ((-4748.4 * t + 14566.0) * t - 10765.0) * t + 2958.5, 1.0,
                   t * ((61.736 * t - 104.67) * t + 79.701) - 21.259, n);
        tone.glide(2, 10, 380.0, ((-4.2915 * m + 9.9929) * m - 6.6056) * m + 1.4835,
                   ((54.786 * m - 105.15) * m + 83.513) * m - 21.222, n);
        tone.glide(3, 10, (-559.59 * m + 790.43) * m + 1154.9, 1.0, -12.865 * m + 6.6697, n);
        tone.glide(4, 10, 33.0, ((-5.381 * b + 10.445) * b - 5.7744) * b + 1.2941,
                   ((17.028 * b - 30.936) * b + 35.261) * b - 11.938, n);
        tone.glide(5, 10, 520.0, 1.0, b * ((5.5275 * b - 9.3663) * b + 8.2721) - 2.4285, n);
        first.glide(1, 12, 2500.0, 1.0, param(kBright) == 1.0f ? 24.0 : 0.0, n);
    }
    bool bandChanged = false;
    for (int i = 0; i < 5; ++i)
        bandChanged = bandChanged || changed(kBand1 + i);
    if (bandChanged)
        for (int i = 0; i < 5; ++i)
        {
            const float v = param(kBand1 + i);
            // The Q depends only on the distance from the centre.
            const float w = v >= 0.5f ? v : 1.0f - v;
            const double* c = kA370BandGain[i];
            const double x = v;
            bands.glide(i, 10, freq_5bandEQ[i], bandQ[i].editProcessing(w), ((c[0] * x + c[1]) * x + c[2]) * x + c[3],
                        n);
        }
}

void ACOUSTIC370::runBlock(const double* in, double* out, int n)
{
    // Stage by stage over the block (each stage still sees its samples in
    // order); cascades that do not glide run as one chain of sections.
    for (int j = 0; j < n; ++j)
        out[j] = ampInput(in[j]);
    if (first.settled(1, 2))
        first.runEach(out, n);
    else
    {
        first.runEach(out, n, 0, 1);
        first.processEach(out, n, 1, 2);
        first.runEach(out, n, 2, 3);
    }
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * volumeRamp.at(j);
    oversampleChunks(out, n, oversampling, up, down,
                     [this](double* sub, int count, int) { ampshaper::shapeEach(clip, sub, count); });
    if (tone.settled(0, 6) && bands.settled(0, 5))
    {
        // Two runs of eight sections, each in its own order: cheaper than
        // sixteen through a lane map.
        tone.runEach(out, n);
        bands.runEach(out, n);
    }
    else
    {
        tone.processEach(out, n, 0, 6);
        tone.runEach(out, n, 6, 8);
        bands.processEach(out, n, 0, 5);
        bands.runEach(out, n, 5, 8);
    }
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) ACOUSTIC370(audioMaster); }
