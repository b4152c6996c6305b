/*
 * Simulates a guitar amplifier as filters and waveshapers over blocks of samples. design()
 * prepares filters, resamplers and tables for the current rate, startBlock() turns changed knobs
 * into filter glides and gain targets spanning the coming block, and runBlock() produces the
 * sound, so they must run in that order. In runBlock() two filtered copies of the input are mixed
 * at the base rate, raised to the oversampled rate for shaping and tone control, then lowered and
 * filtered once more. Filter, resampler and crossover state carries over from block to block.
 */
#include "Marshall1959.h"

#include <algorithm>

namespace tables = voicing::Marshall1959;

namespace
{
// Row order must follow the Param enum, with the reserved row keeping PRESENCE at index 1. The
// static_assert below catches a missing row but not two swapped ones.
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"PRESENCE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"BASS", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MIDDLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"HI TREB", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"NORMAL", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW Marshall1959", kpmFourCC("1959"), kTable);
static_assert(kInfo.module.numParams == Marshall1959::kNumParams, "one row per parameter");

using ampshaper::th;

// The oversampling factor r multiplies the drive, so the curve steepens with it: at i = 1000 the
// positive argument is 27.79 * 0.05 = 1.39 for r = 1 and 5.56 for r = 4.
void fillTable0(Clipper& t, double r)
{
    ampshaper::fillSides(
        t, [r](double i) { return th(tables::clip0Plus * r * (i / 20000.0)); },
        [r](double i) { return tables::clip0NegativeScale * th(tables::clip0Minus * r * (i / 20000.0)); });
}

// th is applied twice per side. The inner result is multiplied by 30 * 0.426 = 12.78 on one side
// and by 30 on the other, and only the second is scaled by -0.9, so the two halves differ in shape
// and height.
void fillTable1(Clipper& t)
{
    ampshaper::fillSides(
        t, [](double i) { return th(30.0 * 0.426 * th(tables::clip1Plus * (i / 20000.0))); },
        [](double i) { return -0.9 * th(30.0 * th(tables::clip1Minus * (i / 20000.0))); });
}

void fillTable2(Clipper& t)
{
    ampshaper::fillTanhPair(t, 1.0, tables::clip2Rate, tables::clip2NegativeScale, tables::clip2Rate);
}

// Table 0 is built per oversampling factor; tables 1 and 2 once.
const Clipper* shaperTable(int index, int factor)
{
    // Static, so all instances in the process share the tables; an instance holds plain pointers
    // to them and must not modify or free them.
    static ClipperCache caches[3];
    const double r = factor;
    // The factor is the cache key because table 0 depends on it; under one fixed key, instances
    // with different factors would get the same curve. The other two fillers ignore the factor and
    // use the constant key 0.0.
    if (index == 0)
        return caches[0].get(r, [r](Clipper& t) { fillTable0(t, r); });
    return caches[index].get(0.0, index == 1 ? fillTable1 : fillTable2);
}
} // namespace

Marshall1959::Marshall1959(audioMasterCallback audioMaster)
    : K_AmpFrame(audioMaster, kInfo)
{
    addRamp(normalRamp);
    addRamp(highTrebleRamp);
    initPrograms();
}

void Marshall1959::design()
{
    // Only exactly 48000 has its own constants; 44100 and 96000 alike take the other set.
    const bool at48 = sampleRateInt == 48000;
    startResamplers(up, down, at48 ? kAmpResampler48000 : kAmpResamplerOther);
    crossoverCoefficient = at48 ? tables::crossover48000 : tables::crossoverOther;
    for (int i = 0; i < 3; ++i)
        clip[i] = shaperTable(i, oversampling);
    // Clears the crossover's memory so that nothing from before the redesign leaks into the new
    // signal.
    crossoverLow = crossoverHigh = 0.0;

    // Both targets come from the knobs in the first block.
    normalRamp.reset(0.875, 0.0);
    highTrebleRamp.reset(0.0, 0.0);

    const double fs = currentRate;
    // eq and presence run between the shapers and must be built for this higher rate, for instance
    // 192000 at 48000 with factor 4; built for fs, their frequencies would be shifted. The other
    // cascades run at fs.
    const double fsOver = fs * oversamplingFactor;
    first.build(stageTable(tables::firstNum, tables::firstFreq, tables::firstQ, tables::firstGain), fs,
                StageCascade::Start::gliding);
    highTreble.build(
        stageTable(tables::highTrebleNum, tables::highTrebleFreq, tables::highTrebleQ, tables::highTrebleGain), fs,
        StageCascade::Start::gliding);
    normal.build(stageTable(tables::normalNum, tables::normalFreq, tables::normalQ, tables::normalGain), fs,
                 StageCascade::Start::gliding);
    highRevise.build(
        stageTable(tables::highReviseNum, tables::highReviseFreq, tables::highReviseQ, tables::highReviseGain), fs,
        StageCascade::Start::gliding);
    eq.build(stageTable(tables::eQNum, tables::eQFreq, tables::eQQ, tables::eQGain), fsOver,
             StageCascade::Start::gliding);
    presence.build(stageTable(tables::presenceNum, tables::presenceFreq, tables::presenceQ, tables::presenceGain),
                   fsOver, StageCascade::Start::gliding);
    revise.build(stageTable(tables::reviseNum, tables::reviseFreq, tables::reviseQ, tables::reviseGain), fs,
                 StageCascade::Start::gliding);
    // runBlock() dereferences this optional without a check, so design() has to come first.
    dcFilter = makeDcBlocker(fs);
}

// Sets eq stages 0, 1 and 4 from polynomials in the knob; stages 2 and 3 belong to
// designMiddleTreble(). At the middle position 0.5 the results nearly match the table: stage 0
// gets -2.38 dB against -2.4, and stage 1 gets 25.97 Hz against 26.
void Marshall1959::designBass(int nOver)
{
    const double b = param(kBass);
    eq.glide(0, 11, 20.0, 1.0, ((21.088 * b - 46.41) * b + 35.297) * b - 11.065, nOver);
    eq.glide(1, 10, ((-126.78 * b + 285.44) * b - 218.59) * b + 79.756,
             ((-0.2921 * b + 0.6881) * b - 0.6098) * b + 0.3833, ((8.343 * b - 18.345) * b + 13.025) * b + 2.8821,
             nOver);
    // Zero dB at 0.5, running from -6 to +6 dB over the knob's range.
    eq.glide(4, 10, 120.0, 1.0, 12.0 * b - 6.0, nOver);
}

void Marshall1959::designMiddleTreble(int nOver)
{
    const double m = param(kMiddle);
    const double t = param(kTreble);
    // Each frequency is a treble polynomial plus a middle polynomial. With both knobs at 0.5, f2
    // is 748.86 - 226.91 = 521.95 and f3 is 6220.1 - 3706.5 = 2513.6, in line with the table's 522
    // and 2513.6.
    const double f2 = (((-2847.2 * t + 5849.7) * t - 3906.0) * t + 1595.335) + ((-251.97 * m + 627.35) * m - 704.5) * m;
    const double g2 = ((2.0436 * t - 5.1617) * t + 2.4122) * t - 3.2963 + 3.125175 - 8.3691 +
                      ((7.4101 * m - 17.812) * m + 17.475) * m;
    const double q2 = ((-0.6015 * t + 1.3327) * t + 0.894925) + ((-1.4474 * m + 3.0779) * m - 2.4432) * m;
    eq.glide(2, 10, f2, q2, g2, nOver);
    const double f3 =
        (((10827.0 * t - 15548.0) * t + 2250.3) * t + 7628.6) + ((-10872.0 * m + 22964.0) * m - 16177.0) * m;
    // The middle part is zero at m = 0.5, so there treble alone sets this gain. Its weight falls
    // from 4 at t = 0 to 2.8 - 6.8 + 4 = 0 at t = 1, so with treble full up MIDDLE no longer
    // changes it.
    const double g3 = (((3.8132 * t - 11.671) * t + 18.274) * t - 4.4187) +
                      (m * ((2.6892 * m - 6.6791) * m + 7.3061) - 0.0658 - 2.253625) * ((2.8 * t - 6.8) * t + 4.0);
    eq.glide(3, 12, f3, 1.0, g3, nOver);
}

// Moves only stages 2 and 3, the ones shapeSubSamples() does not run as fixed. At 0.5 they come
// out at 661.43 Hz with 0.85 dB, and at 0 dB, as in the table.
void Marshall1959::designPresence(int nOver)
{
    const double p = param(kPresence);
    presence.glide(2, 12, (907.92 * p - 1885.1) * p + 1377.0, 1.0, 1.9803 * p - 0.1385, nOver);
    presence.glide(3, 10, 8000.0, 1.0, 12.0 * p - 6.0, nOver);
}

void Marshall1959::startBlock(int n)
{
    // Glide lengths count samples at the cascade's own rate: with n = 64 and factor 4, eq and
    // presence glide over 256 samples while the input branches glide over 64. Using n for both
    // would end the oversampled glides a quarter of the way through.
    const int nOver = n * oversampling;
    if (changed(kBass))
        designBass(nOver);
    // Both stages set here depend on both knobs, so a change to either recomputes the pair.
    if (changed(kMiddle) || changed(kTreble))
        designMiddleTreble(nOver);
    if (changed(kPresence))
        designPresence(nOver);
    // This knob moves both the branch's filter frequency and its mix gain, so the tone changes
    // along with the level; NORMAL below does the same for its branch.
    if (changed(kHiTreb))
    {
        highTreble.glide(0, 1, brightFreq.editProcessing(param(kHiTreb)), 1.0, 0.0, n);
        highTrebleRamp.target = brightGain.editProcessing(param(kHiTreb));
    }
    if (changed(kNormal))
    {
        const double v = param(kNormal);
        normal.glide(0, 10, 27.397 * v + 3.6849, (0.0565 * v - 0.0389) * v + 0.1444,
                     (-15.533 * v + 35.134) * v - 13.701, n);
        normalRamp.target = normalGain.editProcessing(param(kNormal));
    }
}

// The oversampled section: shaper, tone stack and presence, shaper, then the
// crossover whose high band goes through the third shaper.
void Marshall1959::shapeSubSamples(double* sub, int R)
{
    // R is the number of sub-samples in the buffer, not the oversampling factor; runBlock() passes
    // m * oversampling.
    ampshaper::shapeEach(clip[0], sub, R);
    // Tone stack and presence as one chain of sections while neither glides.
    CascadeRun(sub, R).then(eq).fixed(presence, 0, 2).then(presence, 2, 4).run();
    ampshaper::shapeEach(clip[1], sub, R);
}

// The crossover, the high band's shaper and the sum, then the downsampler,
// one base-rate sample at a time: the crossover's recursion and the
// downsampler's do not wait for each other, so the processor overlaps them.
void Marshall1959::crossoverAndLower(double* sub, int m, int R, double* out)
{
    const __m128d k = _mm_set1_pd(crossoverCoefficient);
    const double* t = clip[2]->data();
    const double tn = t[0];
    // _mm_set_pd() takes the upper lane first, so the low band sits in the lower lane and the high
    // band in the upper one.
    __m128d state = _mm_set_pd(crossoverHigh, crossoverLow);
    down.lowerGroups(R,
                     [&](auto& lowering)
                     {
                         const int f = lowering.factor();
                         for (int j = 0; j < m; ++j, sub += f)
                         {
#pragma GCC unroll 8
                             for (int r = 0; r < f; ++r)
                             {
                                 // sub[r] = low + new low, plus the shaped high band new band - band.
                                 const __m128d next = ampshaper::crossoverStep(state, sub[r], k);
                                 // The lower lane becomes old plus new, the upper one new minus
                                 // old. From state (0.2, 0.5) to next (0.3, 0.4) this gives (0.5,
                                 // -0.1), so the output is 0.5 plus the table's value for -0.1.
                                 // state must still be the old one here.
                                 const __m128d bands = _mm_add_pd(ampshaper::crossoverNegatedBand(state), next);
                                 sub[r] = _mm_cvtsd_f64(bands) +
                                          Clipper::lookupAt(t, tn, _mm_cvtsd_f64(_mm_unpackhi_pd(bands, bands)));
                                 state = next;
                             }
                             // Turns the f sub-samples just rewritten in place into one output
                             // sample, before sub moves on to the next group.
                             out[j] = lowering.group(sub);
                         }
                     });
    // Saves the state for the next call; without this the crossover would jump at every chunk
    // boundary.
    _mm_storel_pd(&crossoverLow, state);
    _mm_storeh_pd(&crossoverHigh, state);
}

void Marshall1959::runBlock(const double* in, double* out, int n)
{
    // The base-rate filters run over the block (each still sees its samples
    // in order): the bright branch in the output buffer, the normal one in
    // a chunk of its own. Only the oversampled section goes sample by sample.
    constexpr int kChunk = 64;
    double plain[kChunk];
    // Chunks keep plain at a fixed size on the stack: 150 samples are handled as 64, 64 and 22.
    for (int j0 = 0; j0 < n; j0 += kChunk)
    {
        const int m = std::min(kChunk, n - j0);
        double* bright = out + j0;
        // A chunk's input is read completely before its output is written, so in and out may be
        // the same buffer.
        for (int k = 0; k < m; ++k)
            plain[k] = ampInput(in[j0 + k]);
        std::copy(plain, plain + m, bright);
        first.runEach(bright, m);
        highTreble.processEach(bright, m);
        normal.processEach(plain, m);
        // The ramps are indexed from the start of the block, not of the chunk, so a gain change
        // runs on smoothly across chunks.
        for (int k = 0; k < m; ++k)
            bright[k] = bright[k] * highTrebleRamp.at(j0 + k) + plain[k] * normalRamp.at(j0 + k);
        highRevise.runEach(bright, m);
    }
    // Sized for the largest factor, so oversampling must not exceed kMaxOversampling.
    double sub[kAmpChunk * kMaxOversampling];
    for (int j0 = 0; j0 < n; j0 += kAmpChunk)
    {
        const int m = std::min(kAmpChunk, n - j0);
        // out now holds the mixed signal and is both source and destination: each chunk is
        // expanded into sub before its samples are overwritten.
        upsampleEach(out + j0, m, oversampling, up, sub);
        shapeSubSamples(sub, m * oversampling);
        crossoverAndLower(sub, m, oversampling, out + j0);
    }
    CascadeRun(out, n).fixed(revise).then(*dcFilter).run();
    // A fixed level of 0.0631, about -24 dB.
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * tables::outputLevel;
}

// Returns null if memory for the object cannot be allocated; otherwise the caller receives the new
// effect.
AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) Marshall1959(audioMaster);
}
