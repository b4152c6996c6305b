/*
 * Filters and drives the input, limits and shapes it at four times the rate, then applies tone,
 * level and DC filtering and crossfades the result with the dry input. design() builds the
 * filters, resamplers and waveshaper table for the current rate and has to run before any audio,
 * because chain() dereferences the DC filter unchecked. startBlock() turns changed knobs into ramp
 * targets and filter glides spread over the coming block, and runBlock() then works through that
 * block in chunks. Ramps are read by position in the block, so a chunk has to hand its offset on
 * to chain().
 */
#include "Marshall_Guvnor.h"

#include <algorithm>
#include <emmintrin.h>

namespace tables = voicing::Marshall_Guvnor;

namespace
{
// Rows stand in the order of enum Param, because knobs are read by index. The assertion below
// compares counts only and would let two swapped rows through.
constexpr AmpParam kParams[] = {
    {"On/Off", "", AmpParamKind::toggle, 1.0f, ampSwitchDisplay},
    {"GAIN", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"BASS", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MIDDLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"LEVEL", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW Marshall_Guvnor", kpmFourCC("MJCM"), kTable);
static_assert(kInfo.module.numParams == Marshall_Guvnor::kNumParams, "one row per parameter");

// tanh(150 x); the curve does not depend on the rate.
const Clipper* shaperTable()
{
    // A function static outlives the instances, so the pointer kept in clip stays valid and
    // instances share one table. clipRate encodes the slope as -(2 x 150) / 20000 = -0.015.
    static ClipperCache cache;
    return cache.get(0.0,
                     [](Clipper& t) { ampshaper::fillTanhPair(t, 1.0, tables::clipRate, -1.0, tables::clipRate); });
}
} // namespace

Marshall_Guvnor::Marshall_Guvnor(audioMasterCallback audioMaster)
    : K_AmpFrame(audioMaster, kInfo)
{
    addRamp(masterRamp);
    addRamp(driveRamp);
    // LEVEL acts squared: a knob at 0.5 gives a gain of 0.25.
    masterRamp.curve = powerLaw(1.0, 0.0, 2.0f);
    // GAIN moves in a straight line between the two gains: 0.5 gives 0.000562341 + 0.5 x
    // 0.021931312 = 0.011528.
    driveRamp.curve = powerLaw(0.022493653, 0.000562341, 1.0f);
    initPrograms();
}

bool Marshall_Guvnor::getParameterProperties(VstInt32 index, VstParameterProperties* p)
{
    return markedProperties(index, p, 0);
}

void Marshall_Guvnor::design()
{
    const double fs = currentRate;
    startResamplers(up, down, sampleRateInt == 48000 ? tables::resampler48000 : tables::resamplerOther);
    clip = shaperTable();
    masterRamp.reset(1.0, 0.0);
    driveRamp.reset(1.0, 0.0);
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), fs,
              StageCascade::Start::gliding);
    post.build(stageTable(tables::postNum, tables::postFreq, tables::postQ, tables::postGain), fs,
               StageCascade::Start::gliding);
    // Built without a gain table: the stack starts flat and gets its gains from the glides in
    // startBlock().
    eq.build(stageTable(tables::eqNum, tables::eqFreq, tables::eqQ), fs, StageCascade::Start::gliding);
    revise.build(stageTable(tables::reviseNum, tables::reviseFreq, tables::reviseQ, tables::reviseGain), fs,
                 StageCascade::Start::gliding);
    dcFilter = makeDcBlocker(fs);
    // A new rate ends any crossfade: the output follows On/Off as it is.
    fade.prepare(fs, param(kOnOff));
}

void Marshall_Guvnor::startBlock(int n)
{
    // A new module starts on its On/Off state without a crossfade.
    if (firstBlock)
    {
        fade.setLastValue(param(kOnOff));
        firstBlock = false;
    }
    // The fitted curves mix the knobs (g1 takes all three), so a change to one re-designs the four
    // stages together. As an example, f1 falls from 399.93 Hz at MIDDLE 0 to 42.33 Hz at MIDDLE 1.
    if (changed(kBass) || changed(kMiddle) || changed(kTreble))
    {
        const double B = toneCurve.editProcessing(param(kBass));
        const double M = toneCurve.editProcessing(param(kMiddle));
        const double T = toneCurve.editProcessing(param(kTreble));
        const double f1 = ((-1347.6 * M + 2429.0) * M - 1439.0) * M + 399.93;
        const double g1 = ((1.766 * T - 1.9916) * T + 1.6143) * T - 0.4849 + (-1.2437 * M - 1.1982) * M + 1.2031 +
                          ((52.083 * B - 101.34) * B + 67.693) * B + 9.2 - 14.765;
        const double g2 =
            (-0.6015 * T - 0.6673) * T - 1.9645 + (1.5235 * M + 1.0339) * M + ((13.542 * B - 27.812) * B + 20.115) * B;
        const double f3 = (17542.0 * T - 30452.0) * T + 16315.7 + ((10452.0 * M - 10689.0) * M + 5932.1) * M +
                          (2857.1 * B - 5157.1) * B;
        const double q3 = ((-1.1702 * M + 4.02) * M - 4.4789) * M + 2.1146 + ((0.7292 * B - 0.683) * B - 0.068) * B;
        const double g3 = (-16.58 * M + 29.955) * M - 12.38 + 2.1171 + ((-10.417 * B + 16.071) * B - 9.7173) * B;
        eq.glide(0, 11, f1, 1.0, g1, n);
        eq.glide(1, 11, 1400.0, 1.0, g2, n);
        eq.glide(2, 10, f3, q3, g3, n);
        eq.glide(3, 12, 1500.0, 1.0, 8.0 - 10.0 * (1.0 - T), n);
    }
    if (changed(kLevel))
    {
        masterRamp.aim(param(kLevel));
        // Read after aim(), since the polynomial takes the squared LEVEL and not the knob: 0.5
        // gives L = 0.25 and a low-pass near 1496 Hz.
        const double L = masterRamp.target;
        revise.glide(0, 0, (((34965.0 * L - 46892.0) * L + 24720.0) * L - 1170.9) * L + 839.86, 1.0, 0.0, n);
    }
    if (changed(kGain))
    {
        driveRamp.aim(param(kGain));
        const double g = param(kGain);
        // Unlike LEVEL, the raw knob goes in here. At 0.5 the curve gives about 22290 Hz, above
        // half of a 44100 Hz rate, so the min() below designs the stage at 22050 Hz instead.
        const double f1 = ((((-261058.0 * g + 729509.0) * g - 693228.0) * g + 191524.0) * g + 45243.0) * g + 1005.1;
        post.glide(0, 0, std::min(f1, 0.5 * currentRate), 1.0, 0.0, n);
        post.glide(1, 7, 5.0, (((1.8648 * g - 3.411) * g + 1.2483) * g - 0.0618) * g + 0.508, 0.0, n);
        post.glide(2, 10, 940.0, 0.5, ((71.814 * g - 128.12) * g + 100.31) * g + 0.8371, n);
    }
}

// std::clamp(x, -limit, limit) x clipDrive over count values, two at a time
// in packed doubles: max(-limit, x) answers x unless -limit > x, min(limit, t)
// answers t unless limit < t, and both answer x for NaN, as std::clamp does.
static void limitAndDrive(double* x, int count)
{
    // 0.025 x 40 = 1, so numeric samples reach the shaper between -1 and 1.
    const __m128d lo = _mm_set1_pd(-tables::limit), hi = _mm_set1_pd(tables::limit);
    const __m128d drive = _mm_set1_pd(tables::clipDrive);
    int r = 0;
    // Unaligned loads and stores let x start at any double; an odd count leaves its last value to
    // the scalar loop.
    for (; r + 2 <= count; r += 2)
        _mm_storeu_pd(x + r, _mm_mul_pd(_mm_min_pd(hi, _mm_max_pd(lo, _mm_loadu_pd(x + r))), drive));
    for (; r < count; ++r)
        x[r] = std::clamp(x[r], -tables::limit, tables::limit) * tables::clipDrive;
}

// The processed chain over m samples from sample `first` of the block.
void Marshall_Guvnor::chain(double* x, int first, int m)
{
    CascadeRun(x, m).then(pre).then(post).run();
    for (int j = 0; j < m; ++j)
        x[j] = x[j] * driveRamp.at(first + j);
    // sub has room for one full chunk, so m must not exceed kAmpChunk.
    constexpr int R = tables::oversampling;
    double sub[kAmpChunk * R];
    // Limiter and shaper sit between the resamplers, so that harmonics above the base band can be
    // filtered before the rate drops. A sub-sample of 0.0001 becomes 0.004 after the drive and
    // tanh(0.6) = 0.537 after the table.
    upsampleEach(x, m, R, up, sub);
    limitAndDrive(sub, m * R);
    ampshaper::shapeEach(clip, sub, m * R);
    downsampleEach(sub, m, R, down, x);
    CascadeRun(x, m).then(eq).then(revise).then(*dcFilter).run();
}

// The chain runs for every sample; the crossfade picks the processed or the
// dry sample and weights it.
void Marshall_Guvnor::runBlock(const double* in, double* out, int n)
{
    const float onOff = param(kOnOff);
    for (int j0 = 0; j0 < n; j0 += kAmpChunk)
    {
        const int m = std::min(kAmpChunk, n - j0);
        double dry[kAmpChunk], wet[kAmpChunk], gain[kAmpChunk];
        float path[kAmpChunk];
        // The fade does not depend on the signal: known first, a steady "on"
        // needs neither the dry samples nor a choice per sample.
        const bool steadyOn = fade.run(onOff, m, gain, path) && onOff == 1.0f;
        // fade.run() stands left of the && above so that the fade advances in each chunk, whatever
        // On/Off says.
        if (steadyOn)
        {
            for (int j = 0; j < m; ++j)
                wet[j] = ampInput(in[j0 + j]);
            chain(wet, j0, m);
            for (int j = 0; j < m; ++j)
                out[j0 + j] = gain[j] * wet[j] * masterRamp.at(j0 + j) * tables::levelConstant;
            continue;
        }
        // chain() overwrites wet in place, so the dry copy is taken first. A dry sample gets the
        // fade gain but neither LEVEL nor the fixed -22 dB.
        for (int j = 0; j < m; ++j)
            dry[j] = wet[j] = ampInput(in[j0 + j]);
        chain(wet, j0, m);
        for (int j = 0; j < m; ++j)
            out[j0 + j] =
                path[j] == 1.0f ? gain[j] * wet[j] * masterRamp.at(j0 + j) * tables::levelConstant : gain[j] * dry[j];
    }
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) Marshall_Guvnor(audioMaster);
}
