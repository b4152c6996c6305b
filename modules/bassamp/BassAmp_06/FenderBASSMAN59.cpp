/*
 * Shapes a block with input filters and a volume-dependent shelf, scales it by the drive, sends it
 * oversampled through two waveshapers with tone stack and presence between them, and ends with
 * fixed correction filters, DC blocker and output gain. design sets up all that depends on the
 * rate, startBlock aims the drive ramp and the glides at the current knobs, and runBlock then
 * plays them out, so a block needs both calls before it. Waveshaper tables are cached once and
 * shared between instances.
 */
#include "FenderBASSMAN59.h"

namespace
{
// startBlock addresses these rows through Param, so their order has to match the enum.
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"PRESENCE", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<11, 1>},
    {"MIDDLE", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<11, 1>},
    {"BASS", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<11, 1>},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<11, 1>},
    {"VOLUME", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<11, 1>},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW FenderBASSMAN59", kpmFourCC("BSMN"), kTable);
static_assert(kInfo.module.numParams == FenderBASSMAN59::kNumParams, "one row per parameter");

// The first curve carries the oversampling factor (zero stuffing loses it):
// one table per factor. The second is the same at every rate.
const Clipper* firstShaper(int factor)
{
    static ClipperCache cache;
    const double r = factor;
    // The pairs have equal products, 1.0 * 35 and 0.8 * 43.75, so the curve has no kink at 0
    // although its negative side levels off lower.
    return cache.get(r, [r](Clipper& t) { fillTanhCurve(t, 1.0, 35.0 * r, 0.8, 43.75 * r); });
}

const Clipper* secondShaper()
{
    static ClipperCache cache;
    // The slopes at 0 are nearly equal: 0.206 * 40.5529 = 8.354 and 0.999 * 8.3539 = 8.346.
    return cache.get(0.0, [](Clipper& t) { fillTanhCurve(t, 0.206, 40.55286134036377, 0.999, 8.353889436114948); });
}
} // namespace

FenderBASSMAN59::FenderBASSMAN59(audioMasterCallback audioMaster)
    : K_BassAmpFrame(audioMaster, kInfo)
{
    addRamp(driveRamp);
    initPrograms();
}

void FenderBASSMAN59::design()
{
    startResamplers(up, down, sampleRateInt == 48000 ? kBassman59Resampler48000 : kBassman59ResamplerOther);
    clip[0] = firstShaper(oversampling);
    clip[1] = secondShaper();
    // Starting from 0 lets the signal fade in after a new design; startBlock sets the target in
    // each block, whether or not a knob moved.
    driveRamp.reset(0.0, 0.0);

    const double fs = currentRate;
    // The tone stack and the presence section both run between the waveshapers, so both are
    // designed for this rate.
    const double fsUp = fs * oversamplingFactor;
    first.build(stageTable(num_First, freq_First, q_First, gain_First), fs, StageCascade::Start::gliding);
    volume.build(stageTable(num_Volume, freq_Volume, q_Volume, gain_Volume), fs, StageCascade::Start::gliding);
    eq.build(stageTable(num_EQ, freq_EQ, q_EQ, gain_EQ), fsUp, StageCascade::Start::gliding);
    presence.build(stageTable(num_Presence, freq_Presence, q_Presence, gain_Presence), fsUp,
                   StageCascade::Start::gliding);
    revise.build(stageTable(num_Revise, freq_Revise, q_Revise, gain_Revise), fs, StageCascade::Start::gliding);
    dcFilter = makeDcBlocker(fs);
}

void FenderBASSMAN59::startBlock(int n)
{
    const double v = static_cast<double>(param(kVolume));
    driveRamp.target = v * kBassman59Drive;
    // One changed knob redesigns all the gliding stages below, which keeps the shared laws simple:
    // BASS alone moves three stages, and MIDDLE also enters the treble gain.
    if (!(changed(kPresence) || changed(kMiddle) || changed(kBass) || changed(kTreble) || changed(kVolume)))
        return;
    const double p = param(kPresence), m = param(kMiddle), b = param(kBass), t = param(kTreble);
    const int nUp = n * oversampling;
    // Glides in the oversampled section last nUp samples, those outside it n. At b = 0.5 this gain
    // is -2.38 dB, close to the start row's -2.4.
    eq.glide(0, 11, 20.0, 1.0, b * (b * (21.088 * b - 46.41) + 35.297) - 11.065, nUp);
    eq.glide(1, 10, (48.59 * b - 84.508) * b + 56.463, b * (0.1789 * b - 0.3576) + 0.3501,
             ((13.183 * b - 27.744) * b + 19.144) * b + 1.6803, nUp);
    eq.glide(2, 10, (115.12 * m - 328.84) * m + 832.63, m * ((-1.9703 * m + 4.3129) * m - 3.3884) + 1.5944,
             (-10.522 * m + 21.495) * m - 14.165, nUp);
    // The second part of the gain is MIDDLE's influence. It is 0 at m = 0.5, where 0.5 * 3.03725 =
    // 1.518625, and at t = 1, where its weight is 2.8 - 6.8 + 4.0 = 0.
    eq.glide(3, 12, ((-17233.0 * t + 33789.0) * t - 21514.0) * t + 7539.1, 1.0,
             ((-7.5374 * t + 19.966) * t - 5.7983) +
                 (m * (-1.1151 * m + 3.5948) - 1.518625) * (t * (2.8 * t - 6.8) + 4.0),
             nUp);
    eq.glide(4, 10, 80.0, 0.8, 12.0 * b - 6.0, nUp);
    presence.glide(2, 12, (899.63 * p - 1887.0) * p + 1378.2, 1.0, 1.9754 * p - 0.1372, nUp);
    presence.glide(3, 10, 8000.0, 0.8, 12.0 * p - 6.0, nUp);
    // The low cut fades as VOLUME rises: -26.7 dB at 0, -5.8 dB at 0.5 and about 0 dB at 1.
    volume.glide(1, 11, (7956.5 * v - 547.38) * v + 1626.7, 1.0, v * ((38.77 * v - 88.43) * v + 76.426) - 26.739, n);
}

void FenderBASSMAN59::runBlock(const double* in, double* out, int n)
{
    // Stage by stage over the block (each stage still sees its samples in
    // order); cascades that do not glide run as one chain of sections.
    for (int j = 0; j < n; ++j)
        out[j] = ampInput(in[j]);
    // The drive has to follow these filters and precede the oversampled section, because its level
    // decides how hard the first waveshaper is driven.
    CascadeRun(out, n).fixed(first).fixed(volume, 0, 1).then(volume, 1, 2).run();
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * driveRamp.at(j);
    oversampleChunks(out, n, oversampling, up, down,
                     [this](double* sub, int count, int)
                     {
                         ampshaper::shapeEach(clip[0], sub, count);
                         // All five tone stages can glide, so the whole cascade goes through then;
                         // of the presence section only stages 2 and 3 do.
                         CascadeRun(sub, count).then(eq).fixed(presence, 0, 2).then(presence, 2, 4).run();
                         ampshaper::shapeEach(clip[1], sub, count);
                     });
    // The optional is dereferenced without a test, which relies on design having filled it.
    CascadeRun(out, n).fixed(revise).then(*dcFilter).run();
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * kBassman59Output;
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    // A failed allocation gives null here rather than an exception, so the result needs a check
    // before use.
    return new (std::nothrow) FenderBASSMAN59(audioMaster);
}
