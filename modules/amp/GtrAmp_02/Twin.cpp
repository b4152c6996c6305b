/*
 * Runs the signal through an input filter, the tone stack, the volume, one oversampled waveshaper,
 * a fixed output stage, a DC blocker and the output level. design() sets up whatever depends on
 * the sample rate, with the tone stack flat. startBlock() then turns changed knobs into filter
 * glides and gain targets for the coming block, and runBlock() applies them sample by sample. Both
 * must work with the same block length, since the glides are planned over n samples.
 */
#include "Twin.h"

namespace tables = voicing::Twin;

namespace
{
// BASS .. VOLUME read 1 .. 10.
void twinKnobDisplay(float value, char* text) { float2string(9.0f * value + 1.0f, text, kVstMaxParamStrLen); }

// The rows follow the order of Twin::Param, because param() is indexed with that enum. The
// static_assert below checks the number of rows, not their order.
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"BRIGHT", "", AmpParamKind::toggle, 0.0f, ampSwitchDisplay},
    {"BASS", "", AmpParamKind::knob, 0.5f, twinKnobDisplay},
    {"MIDDLE", "", AmpParamKind::knob, 0.5f, twinKnobDisplay},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, twinKnobDisplay},
    {"MASTER", "", AmpParamKind::knob, 0.5f, twinKnobDisplay},
    {"VOLUME", "", AmpParamKind::knob, 0.5f, twinKnobDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW Twin", kpmFourCC("MJCM"), kTable);
static_assert(kInfo.module.numParams == Twin::kNumParams, "one row per parameter");

// tanh(m+ x) above zero, -0.519 tanh(m- |x|) below; m+ and m- grow with R.
void fillShaper(Clipper& t, double r)
{
    // For a factor of 7, plus is 50 * 7 * 0.17579 = 61.53, which gives a rate of -0.0061527 per
    // table step. The two sides meet at zero with equal slope, since 0.519 * 96.339 is 50.
    const double plus = tables::clipPlus * r * tables::clipScale;
    const double minus = tables::clipMinus * r * tables::clipScale;
    ampshaper::fillTanhPair(t, 1.0, -(2.0 * plus) / 20000.0, tables::clipNegativeScale, -(2.0 * minus) / 20000.0);
}

// One table per oversampling factor.
const Clipper* shaperTable(int factor)
{
    // Static, so all instances in the process share it. The factor is the key because the slopes
    // depend on it.
    static ClipperCache cache;
    const double r = factor;
    return cache.get(r, [r](Clipper& t) { fillShaper(t, r); });
}
} // namespace

Twin::Twin(audioMasterCallback audioMaster)
    : K_AmpFrame(audioMaster, kInfo)
{
    addRamp(driveRamp);
    addRamp(outputRamp);
    outputRamp.target = 0.5;
    // Gives 4 * VOLUME^2, which is 1.0 at the default 0.5 and 4.0 at full volume.
    driveRamp.curve = powerLaw(4.0, 0.0, 2.0f);
    initPrograms();
}

void Twin::design()
{
    const bool at48 = sampleRateInt == 48000;
    startResamplers(up, down, at48 ? kAmpResampler48000 : kAmpResamplerOther);
    // The slopes scale with the oversampling factor, so the table has to be picked again whenever
    // design() runs at a new rate.
    clip = shaperTable(oversampling);
    driveRamp.reset(1.0, 0.0);
    outputRamp.reset(0.5, 0.0);

    // All three cascades run outside the oversampled section and are therefore designed at the
    // base rate.
    const double fs = currentRate;
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), fs,
              StageCascade::Start::gliding);
    eq.build(stageTable(tables::eqNum, tables::eqFreq, tables::eqQ), fs, StageCascade::Start::gliding);
    revise.build(stageTable(tables::reviseNum, tables::reviseFreq, tables::reviseQ, tables::reviseGain), fs,
                 StageCascade::Start::gliding);
    dcFilter = makeDcBlocker(fs);
}

void Twin::startBlock(int n)
{
    // The three tone knobs are handled together because stage 1 mixes them: its frequency, q and
    // gain each depend on all or nearly all of them.
    if (changed(kBass) || changed(kMiddle) || changed(kTreble))
    {
        const double b = bassAmount.editProcessing(param(kBass));
        const double m = middleAmount.editProcessing(param(kMiddle));
        const double t = trebleAmount.editProcessing(param(kTreble));
        // At BASS 0.5 this comes to about 21 Hz, q 0.30 and 8.8 dB.
        eq.glide(0, 10, (((45.635 * b - 218.85) * b + 358.0) * b - 251.57) * b + 81.792,
                 ((-0.377 * b + 0.8565) * b - 0.646) * b + 0.4565,
                 ((26.31 * b - 59.726) * b + 48.254) * b - 3.7249999999999996, n);
        const double f2 = ((-246.68 * b + 482.24) * b - 312.23) * b + 982.4300000000001 + (-12.475 * m - 25.456) * m +
                          ((-972.07 * t + 2259.2) * t - 1894.2) * t;
        const double q2 = ((0.5362 * t - 1.5978) * t + 2.0509) * t - 0.6889 + 1.6465 + 1.15 +
                          ((-4.7619 * m + 9.8776) * m - 7.1157) * m +
                          (1 - m) * ((((-0.7937 * b + 3.3532) * b - 4.4325) * b + 2.3688) * b - 0.4458);
        const double g2 = (((13.228 * b - 41.997) * b + 48.876) * b - 25.62) * b - 11.117999999999999 +
                          (-10.03 * m + 22.254) * m + (0.6284 * t - 3.4525) * t;
        eq.glide(1, 10, f2, q2, g2, n);
        eq.glide(2, 12, 2600.0, 1.0, ((21.646 * t - 52.061) * t + 51.005) * t - 5.5809999999999995, n);
        // Plus or minus 3 dB over the range of BASS, flat at 0.5.
        eq.glide(4, 10, 120.0, 0.8, 6.0 * b - 3.0, n);
    }
    if (changed(kVolume) || changed(kBright))
    {
        const float volume = param(kVolume);
        const bool bright = param(kBright) == 1.0f;
        driveRamp.aim(volume);
        // The shelf frequency follows VOLUME even with BRIGHT off, where 0 dB keeps the stage
        // flat. With BRIGHT on, the gain climbs from -26.6 dB at VOLUME 0 to about 0.1 dB at 1, so
        // the effect fades as the volume goes up.
        eq.glide(3, 11, brightFreq.editProcessing(volume), 1.0, bright ? brightGain.editProcessing(volume) : 0.0, n);
        // Set directly, without a curve. Switching BRIGHT on doubles the level after the shaper,
        // so it adds no distortion.
        outputRamp.target = bright ? 1.0 : 0.5;
    }
}

void Twin::runBlock(const double* in, double* out, int n)
{
    const int R = oversampling;
    // The base-rate filters run over the whole block in the output buffer
    // (each still sees its samples in order); only the oversampled section
    // goes sample by sample.
    for (int j = 0; j < n; ++j)
        out[j] = ampInput(in[j]);
    // The input filters and the tone stack.
    CascadeRun(out, n).fixed(pre).then(eq).run();
    // The drive has to come after the tone stack and before the shaper: it decides how far the
    // signal reaches into the tanh curves.
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * driveRamp.at(j);
    oversampleChunks(out, n, R, up, down,
                     [this](double* sub, int count, int) { ampshaper::shapeEach(clip, sub, count); });
    CascadeRun(out, n).fixed(revise).then(*dcFilter).run();
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * outputRamp.at(j);
}

// The nothrow form yields null when the allocation fails, so the caller has to check the result.
AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Twin(audioMaster); }
