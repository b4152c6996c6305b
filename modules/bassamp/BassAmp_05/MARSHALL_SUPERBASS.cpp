/*
 * Runs a block through input voicing, a drive gain, volume-balance shelves and a level gain, then
 * at the oversampled rate through two waveshapers with the tone stack between them, and last
 * through the presence section, DC blocker and output gain. design prepares everything that
 * depends on the sample rate, startBlock turns knob changes into glides and ramp targets, and
 * runBlock consumes them, so they must run in that order. The waveshaper tables are shared by the
 * instances, while filters and ramps belong to each one.
 */
#include "MARSHALL_SUPERBASS.h"

namespace
{
// The rows follow the order of Param, because startBlock reads the knobs by those indices.
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"PRESENCE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"BASS", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MIDDLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"VOLUME1", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"VOLUME2", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW MARSHALL_SUPERBASS", kpmFourCC("1992"), kTable);
// This catches a missing or extra row but not two rows in the wrong order.
static_assert(kInfo.module.numParams == MARSHALL_SUPERBASS::kNumParams, "one row per parameter");

// The first curve carries the oversampling factor: one table per factor.
const Clipper* firstShaper(int factor)
{
    static ClipperCache cache;
    // The factor scales the steepness of both sides: at 7 they are 79.31 and 238.17. Since 0.333 *
    // 34.024 = 11.33, both sides leave 0 with the same slope.
    const double r = factor;
    return cache.get(r, [r](Clipper& t) { fillTanhCurve(t, 1.0, 11.33 * r, 0.333, 34.024024024024 * r); });
}

// A tanh of a tanh on each side; the same at every rate.
const Clipper* secondShaper()
{
    static ClipperCache cache;
    // The key is a constant because nothing in this curve depends on the rate.
    return cache.get(
        0.0,
        [](Clipper& t)
        {
            const double n = ampshaper::kHalf;
            // Both functions take the distance from 0, so the negative side adds its own sign. The
            // slopes at 0 agree, 14 * 0.426 * 141.90 = 14 * 60.45 = 846.3; the sides differ only
            // in how they bend.
            ampshaper::fillSides(
                t, [n](double i) { return ampshaper::th(14.0 * 0.426 * ampshaper::th(141.901408450704 * i / n)); },
                [n](double i) { return -ampshaper::th(14.0 * ampshaper::th(60.45 * i / n)); });
        });
}
} // namespace

MARSHALL_SUPERBASS::MARSHALL_SUPERBASS(audioMasterCallback audioMaster)
    : K_BassAmpFrame(audioMaster, kInfo)
{
    addRamp(driveRamp);
    addRamp(levelRamp);
    initPrograms();
}

void MARSHALL_SUPERBASS::design()
{
    startResamplers(up, down, sampleRateInt == 48000 ? kAmpResampler48000 : kAmpResamplerOther);
    clip[0] = firstShaper(oversampling);
    clip[1] = secondShaper();
    // startBlock writes the drive target only when a volume knob counts as changed, so after this
    // reset the drive needs such a change to leave 0. The level target is written in each block.
    driveRamp.reset(0.0, 0.0);
    levelRamp.reset(0.0, 0.0);

    const double fs = currentRate;
    first.build(stageTable(num_First, freq_First, q_First, gain_First), fs, StageCascade::Start::gliding);
    volume.build(stageTable(num_Volume, freq_Volume, q_Volume, gain_Volume), fs, StageCascade::Start::gliding);
    // The tone stack runs inside the oversampled section, so it is designed for that rate; the
    // other three cascades run at the host rate.
    eq.build(stageTable(num_EQ, freq_EQ, q_EQ, gain_EQ), fs * oversamplingFactor, StageCascade::Start::gliding);
    presence.build(stageTable(num_Presence, freq_Presence, q_Presence, gain_Presence), fs,
                   StageCascade::Start::gliding);
    dcFilter = makeDcBlocker(fs);
}

void MARSHALL_SUPERBASS::startBlock(int n)
{
    // The tone stack sees this many samples per block, so its glides must last that long: 256
    // samples at a factor of 7 make 1792.
    const int nUp = n * oversampling;
    const double b = param(kBass), m = param(kMiddle), t = param(kTreble), p = param(kPresence);
    if (changed(kBass))
        eq.glide(1, 11, 250.0, 1.0, superbass::bassGain(b), nUp);
    // The two knobs share these stages: TREBLE also moves the middle's frequency and q, and MIDDLE
    // also moves the treble gain.
    if (changed(kMiddle) || changed(kTreble))
    {
        eq.glide(2, 10, superbass::middleFreq(m, t), superbass::middleQ(m, t), superbass::middleGain(m), nUp);
        eq.glide(3, 12, superbass::trebleFreq(t), 1.0, superbass::trebleGain(m, t), nUp);
    }
    if (changed(kPresence))
        presence.glide(1, 12, superbass::presenceFreq(p), 1.0, superbass::presenceGain(p), n);
    const double v1 = param(kVolume1), v2 = param(kVolume2);
    if (changed(kVolume1) || changed(kVolume2))
    {
        // Only the difference of the knobs counts here. With v1 = 0.9 and v2 = 0.4 the low shelf
        // goes to -4 dB and the high one to 0; swapped, the high shelf takes the -4 dB.
        volume.glide(1, 11, 1200.0, 1.0, v1 >= v2 ? -8.0 * (v1 - v2) : 0.0, n);
        volume.glide(2, 12, 1550.0, 1.0, v1 >= v2 ? 0.0 : -8.0 * (v2 - v1), n);
        driveRamp.target = superbass::driveGain(v1, v2);
    }
    // The mean of two linear ramps is the linear ramp of their mean.
    levelRamp.target = 0.5 * (v1 + v2);
}

void MARSHALL_SUPERBASS::runBlock(const double* in, double* out, int n)
{
    // Stage by stage over the block (each stage still sees its samples in
    // order); cascades that do not glide run as one chain of sections.
    for (int j = 0; j < n; ++j)
        out[j] = ampInput(in[j]);
    first.runEach(out, n);
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * driveRamp.at(j);
    // The ranges are half open and zero-based: stage 0 keeps its design, stages 1 and 2 may be
    // gliding.
    CascadeRun(out, n).fixed(volume, 0, 1).then(volume, 1, 3).run();
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * levelRamp.at(j);
    oversampleChunks(out, n, oversampling, up, down,
                     [this](double* sub, int count, int)
                     {
                         // The order inside the section matters: the waveshapers are not linear,
                         // so the tone stack cannot move across either of them without changing
                         // the sound.
                         ampshaper::shapeEach(clip[0], sub, count);
                         CascadeRun(sub, count).fixed(eq, 0, 1).then(eq, 1, 4).fixed(eq, 4, 5).run();
                         ampshaper::shapeEach(clip[1], sub, count);
                     });
    // dcFilter is empty until design has run, so no block may come before it.
    CascadeRun(out, n).fixed(presence, 0, 1).then(presence, 1, 2).fixed(presence, 2, 4).then(*dcFilter).run();
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * kSuperBassOutput;
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    // If the allocation fails this returns null instead of throwing, and the constructor does not
    // run.
    return new (std::nothrow) MARSHALL_SUPERBASS(audioMaster);
}
