#include "Fenderbassman100.h"

namespace
{
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"DEEP", "", AmpParamKind::toggle, 0.0f, ampSwitchDisplay},
    {"VOLUME", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<9, 1>},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<9, 1>},
    {"BASS", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<9, 1>},
    {"MASTER", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<9, 1>},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW Fenderbassman100", kpmFourCC("B100"), kTable);
static_assert(kInfo.module.numParams == Fenderbassman100::kNumParams, "one row per parameter");

// The first curve carries the oversampling factor: one table per factor.
const Clipper* firstShaper(int factor)
{
    static ClipperCache cache;
    const double r = factor;
    return cache.get(r, [r](Clipper& t) { fillTanhCurve(t, 1.0, 7.82 * r, 0.563, 13.8898756660746 * r); });
}

const Clipper* secondShaper()
{
    static ClipperCache cache;
    return cache.get(0.0, [](Clipper& t) { fillTanhCurve(t, 0.365, 103.534246575342, 1.0, 37.79); });
}
} // namespace

Fenderbassman100::Fenderbassman100(audioMasterCallback audioMaster)
    : K_BassAmpFrame(audioMaster, kInfo)
{
    addRamp(volumeRamp);
    addRamp(masterRamp);
    initPrograms();
}

void Fenderbassman100::design()
{
    startResamplers(up, down, sampleRateInt == 48000 ? kBassman100Resampler48000 : kBassman100ResamplerOther);
    clip[0] = firstShaper(oversampling);
    clip[1] = secondShaper();
    volumeRamp.reset(0.0, 0.0);
    masterRamp.reset(0.0, 0.0);
    outputGain = kBassman100Trim;
    // TREBLE and BASS start unknown, so the first block designs the tone;
    // DEEP starts off.
    previousValue[kDeep] = 0.0f;

    const double fs = currentRate;
    first.build(stageTable(num_First, freq_First, q_First, gain_First), fs, StageCascade::Start::gliding);
    eq.build(stageTable(num_EQ, freq_EQ, q_EQ, gain_EQ), fs, StageCascade::Start::gliding);
    master.build(stageTable(num_Master, freq_Master, q_Master, gain_Master), fs * oversamplingFactor,
                 StageCascade::Start::gliding);
    final.build(stageTable(num_Final, freq_Final, q_Final, gain_Final), fs, StageCascade::Start::gliding);
    dcFilter = makeDcBlocker(fs);
}

void Fenderbassman100::designTone(int n)
{
    const double b = param(kBass), t = param(kTreble);
    const double shelfFreq = kBassman100ShelfBase + 17.534 + ((42.196 * b - 89.511) * b + 63.81) * b;
    const bool bright = t > 0.5;
    if (param(kDeep) == 0.0f)
    {
        eq.glide(0, 7, 18.0, 0.63, 0.0, n);
        eq.glide(1, 11, shelfFreq, 1.0, b * (-23.659 * b + 46.511) - 25.379, n);
        eq.glide(2, 10, ((-1177.9 * t + 2527.2) * t - 1826.6) * t + 636.25,
                 t * ((3.6967 * t - 7.7161) * t + 5.4358) + 0.3869, ((0.8896 * t - 2.4272) * t + 3.235) * t - 26.995,
                 n);
        eq.glide(3, 12, ((-54293.0 * t + 104596.0) * t - 65833.0) * t + 15532.0, 1.0,
                 (-19.486 * t + 41.818) * t - 22.574 - 7.0, n);
        eq.glide(5, 10, 2500.0, 3.0, bright ? 24.0 * t - 12.0 : 0.0, n);
        outputGain = (bright ? 0.4 * t + 0.8 : 0.8) * kBassman100Trim;
        eq.glide(6, 10, 1300.0, 9.0, bright ? 16.0 * t - 8.0 : 0.0, n);
        eq.glide(4, 10, 612.0, 5.0, bright ? (t - 0.5) * 20.4 - 5.1 : -5.1, n);
    }
    else
    {
        outputGain = kBassman100Trim;
        eq.glide(0, 7, 15.0, 0.65, 0.0, n);
        eq.glide(1, 11, shelfFreq, 1.0, (((-184.72 * b + 589.69) * b - 692.74) * b + 359.93) * b - 79.16, n);
        eq.glide(2, 10, ((-746.79 * t + 1593.6) * t - 1195.1) * t + 562.46,
                 t * ((1.9999 * t - 4.0834) * t + 2.7592) + 0.4256, -18.5, n);
        eq.glide(3, 12, (1779.2 * t - 229.28) * t + 1450.0, 1.0, 21.602 * t - 16.404, n);
        eq.glide(5, 10, 2500.0, 3.0, bright ? 8.0 * t - 4.0 : 0.0, n);
        eq.glide(6, 10, 1300.0, 9.0, 0.0, n);
        eq.glide(4, 10, 612.0, 5.0, bright ? 2.0 * t - 1.0 : 0.0, n);
    }
}

void Fenderbassman100::startBlock(int n)
{
    if (changed(kDeep) || changed(kBass) || changed(kTreble))
        designTone(n);
    volumeRamp.target = param(kVolume);
    masterRamp.target = param(kMaster);
}

void Fenderbassman100::runBlock(const double* in, double* out, int n)
{
    const int R = oversampling;
    // Stage by stage over the block (each stage still sees its samples in
    // order); cascades that do not glide run as one chain of sections.
    for (int j = 0; j < n; ++j)
        out[j] = ampInput(in[j]);
    if (eq.settled(0, eq.size()))
    {
        // Two runs of up to eight sections: each keeps its order, cheaper
        // than one run of nine through a lane map.
        SectionChain chain;
        first.addTo(chain, 0, first.size());
        eq.addTo(chain, 0, eq.size() - 1);
        chain.run(out, n);
        eq.runEach(out, n, eq.size() - 1, eq.size());
    }
    else
    {
        first.runEach(out, n);
        eq.processEach(out, n);
    }
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * volumeRamp.at(j);
    oversampleChunks(out, n, R, up, down,
                     [this, R](double* sub, int count, int j0)
                     {
                         ampshaper::shapeEach(clip[0], sub, count);
                         master.runEach(sub, count);
                         // Every sub-sample of a base-rate sample takes that sample's level.
                         for (int j = 0; j < count / R; ++j)
                         {
                             const double level = masterRamp.at(j0 + j);
                             for (int r = 0; r < R; ++r)
                                 sub[j * R + r] *= level;
                         }
                         ampshaper::shapeEach(clip[1], sub, count);
                     });
    CascadeRun(out, n).fixed(final).then(*dcFilter).run();
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * outputGain;
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) Fenderbassman100(audioMaster);
}
