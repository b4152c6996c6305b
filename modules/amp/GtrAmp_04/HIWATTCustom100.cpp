/*
 * Runs the input through a low-pass, the NORMAL gain and an oversampled section of two waveshapers
 * with the tone stack between them, then through the power, revise, presence and DC stages to
 * MASTER. design() prepares the rate-dependent parts and has to come before audio, since
 * runBlock() dereferences the presence and DC filters unchecked. startBlock() starts ramps and
 * glides for changed knobs, and runBlock() plays them out over the same block. Waveshaper tables
 * sit in static caches shared by the instances.
 */
#include "HIWATTCustom100.h"

namespace tables = voicing::HIWATTCustom100;

namespace
{
// Row 0 has no name or display function but holds its place, so that PRESENCE keeps index 1 as in
// enum Param.
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"PRESENCE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"BASS", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MIDDLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MASTER", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"NORMAL", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW HIWATTCustom100", kpmFourCC("HIWT"), kTable);
static_assert(kInfo.module.numParams == HIWATTCustom100::kNumParams, "one row per parameter");

void fillFirst(Clipper& t, double r)
{
    // The rate grows with the oversampling factor: r = 4 gives -(2 x 40 x 4) / 20000 = -0.016,
    // which is tanh(160 x). Because 0.6 x 66.67 = 40, both halves have the same slope at zero.
    ampshaper::fillTanhPair(t, 1.0, -(2.0 * tables::clip0Plus * r) / 20000.0, tables::clip0NegativeScale,
                            -(2.0 * tables::clip0Minus * r) / 20000.0);
}

void fillSecond(Clipper& t)
{
    // These rates are stored ready for the table and do not depend on the factor: -0.003312 stands
    // for a slope of 33.12.
    const double* k = tables::clip1;
    ampshaper::fillTanhPair(t, k[0], k[1], k[2], k[3]);
}

// clip[0] is built per oversampling factor, clip[1] once.
const Clipper* shaperTable(int index, int factor)
{
    // Separate caches keep the two curves apart. The first is keyed by the factor, so instances
    // running at different factors each get a fitting table.
    static ClipperCache caches[2];
    const double r = factor;
    if (index == 0)
        return caches[0].get(r, [r](Clipper& t) { fillFirst(t, r); });
    return caches[1].get(0.0, fillSecond);
}
} // namespace

HIWATTCustom100::HIWATTCustom100(audioMasterCallback audioMaster)
    : K_AmpFrame(audioMaster, kInfo)
{
    addRamp(masterRamp);
    addRamp(normalRamp);
    addRamp(presenceRamp);
    // MASTER is linear and NORMAL cubic: at 0.5 they give 0.7063 and 0.39810717 x 0.125 = 0.04976.
    masterRamp.curve = powerLaw(tables::masterMax, 0.0, 1.0f);
    normalRamp.curve = powerLaw(tables::normalMax, 0.0, 3.0f);
    presenceRamp.curve = powerLaw(1.0, 0.0, 1.0f);
    initPrograms();
}

void HIWATTCustom100::design()
{
    const ResamplerCoefficients& set = sampleRateInt == 48000 ? tables::resampler48000 : kAmpResamplerOther;
    startResamplers(up, down, set);
    clip[0] = shaperTable(0, oversampling);
    clip[1] = shaperTable(1, oversampling);
    masterRamp.reset(1.0, 0.0);
    normalRamp.reset(1.0, 0.0);
    presenceRamp.reset(1.0, 0.0);

    const double fs = currentRate;
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), fs,
              StageCascade::Start::gliding);
    // The tone stack runs inside the oversampled section, so its design rate is the base rate
    // times the factor; at the base rate its frequencies would land too high by that factor.
    eq.build(stageTable(tables::eqNum, tables::eqFreq, tables::eqQ), fs * oversamplingFactor,
             StageCascade::Start::gliding);
    power.build(stageTable(tables::powerNum, tables::powerFreq, tables::powerQ, tables::powerGain), fs,
                StageCascade::Start::gliding);
    revise.build(stageTable(tables::reviseNum, tables::reviseFreq, tables::reviseQ, tables::reviseGain), fs,
                 StageCascade::Start::gliding);
    filterPrm_tag prm = stageRequest(10, 8000.0, 1.0, 0.0, fs);
    // emplace() replaces any earlier filter, so no state from the old rate is carried over.
    presenceFilter.emplace(&prm);
    dcFilter = makeDcBlocker(fs);
}

void HIWATTCustom100::designToneStack(int n)
{
    const double B = bassCurve.editProcessing(param(kBass));
    const double M = middleCurve.editProcessing(param(kMiddle));
    const double T = trebleCurve.editProcessing(param(kTreble));
    // The stack sees this many samples per block, so its glides have to be that long to end with
    // the block: 64 samples at a factor of 4 make 256.
    const int nOver = n * oversampling;
    // BASS drives two stages, this one and stage 4. At 0.5 they sit at about 0.36 dB and 0 dB, at
    // 0 they cut by 19.965 dB and 6 dB.
    eq.glide(0, 11, 20.0, 1.0, 48.81 * B * B * B - 106.54 * B * B + 81.727 * B - 19.965, nOver);
    eq.glide(4, 10, 80.0, 0.8, 12.0 * B - 6.0, nOver);
    const double f2 = -333.33 * M * M * M + 804.99 * M * M - 741.66 * M + 519.87;
    const double q2 = -1.6667 * T * T * T + 3.0056 * T * T - 0.9389 * T - 0.0923 + 1.998 - 3.5714 * M * M * M +
                      7.432 * M * M - 4.8606 * M;
    const double g2 = 14.286 * M * M * M * M - 33.526 * M * M + 29.741 * M - 23.652 + 1.1905 * T * T * T -
                      3.5093 * T * T - 1.1812 * T;
    eq.glide(1, 10, f2, q2, g2, nOver);
    // Raising TREBLE from 0 to 1 moves this stage from 5295.3 Hz down to 122.9 Hz while its gain
    // climbs from -9.98 dB to 3.52 dB.
    eq.glide(2, 12, 2455.7 * T * T - 7628.1 * T + 5295.3, 1.0,
             4.7619 * T * T * T - 17.041 * T * T + 25.779 * T - 9.9764, nOver);
    eq.glide(3, 10, 1800.0, 0.2381 * T * T * T - 0.6723 * T * T + 0.2342 * T + 0.3978, -2.0, nOver);
}

void HIWATTCustom100::startBlock(int n)
{
    if (changed(kMaster))
        masterRamp.aim(param(kMaster));
    if (changed(kNormal))
        normalRamp.aim(param(kNormal));
    // The q and gain of stage 1 depend on MIDDLE and TREBLE together, so the whole stack is
    // re-designed at once.
    if (changed(kBass) || changed(kMiddle) || changed(kTreble))
        designToneStack(n);
    if (changed(kPresence))
    {
        // aim() sets the target that the next line reads. PRESENCE thus controls both the mix
        // amount and the peak gain, from -6 dB at 0 through 0 dB at 0.5 to 6 dB at 1.
        presenceRamp.aim(param(kPresence));
        glideTo(*presenceFilter, 10, 8000.0, 0.8, 12.0 * presenceRamp.target - 6.0, currentRate, n);
    }
}

void HIWATTCustom100::runBlock(const double* in, double* out, int n)
{
    const int R = oversampling;
    // The base-rate filters run over the whole block in the output buffer
    // (each still sees its samples in order); only the oversampled section
    // goes sample by sample.
    for (int j = 0; j < n; ++j)
        out[j] = ampInput(in[j]);
    pre.runEach(out, n);
    // NORMAL comes before the shapers and so sets the amount of distortion, while MASTER after
    // them only scales the result.
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * normalRamp.at(j);
    oversampleChunks(out, n, R, up, down,
                     [this](double* sub, int count, int)
                     {
                         ampshaper::shapeEach(clip[0], sub, count);
                         eq.processEach(sub, count);
                         ampshaper::shapeEach(clip[1], sub, count);
                     });
    power.runEach(out, n);
    revise.runEach(out, n);
    for (int j0 = 0; j0 < n; j0 += kAmpChunk)
    {
        const int m = std::min(kAmpChunk, n - j0);
        double p[kAmpChunk];
        // The presence filter works on a copy because its output is added to the unfiltered
        // signal. With PRESENCE at 0 the sum is just halved; at 0.5 the filter is flat and gives
        // (1 + 0.5) x 0.5 = 0.75.
        std::copy(out + j0, out + j0 + m, p);
        presenceFilter->rampBlock(p, m);
        for (int k = 0; k < m; ++k)
            out[j0 + k] = (out[j0 + k] + p[k] * presenceRamp.at(j0 + k)) * 0.5;
    }
    dcFilter->runBlock(out, n);
    // Applied after the last filter, so that the ramp reaches the output sample for sample.
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * masterRamp.at(j);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) HIWATTCustom100(audioMaster);
}
