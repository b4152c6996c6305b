/*
 * Implements the three channels of the amp on a common base that holds the knob laws and the
 * output filters. The clean channel filters at the base rate and oversamples a single waveshaper,
 * while the two driven channels share a longer path of shapers and filters inside the oversampled
 * section and differ in their tables and constants. Knob calls set ramp targets and start filter
 * glides, which signalProcess() then carries out between beginRamps() and endRamps(). Waveshaper
 * tables come from static caches and are shared between instances.
 */
#include "MesaDualChannels.h"

#include <algorithm>

namespace tables = voicing::MesaDual;

namespace
{
// The tables of a class for factor R (key R; 0 for those the factor leaves alone).
const Clipper* shaper(ClipperCache& cache, double key, const tables::ShaperConstants& k)
{
    // The key does not include the constants, so a cache must serve one set of constants only. If
    // two channel classes shared one, the second would get the first one's curve at the same
    // factor.
    return cache.get(key, [k](Clipper& t) { ampshaper::fillTanhPair(t, k.sPlus, k.cPlus, k.sMinus, k.cMinus); });
}

// The later shapers are the same for both driven channels and every factor, so one cache per
// shaper with a constant key is enough. The index must be 0 to 2.
const Clipper* laterShaper(int index)
{
    static ClipperCache caches[3];
    return shaper(caches[index], 0.0, tables::laterShapers[index]);
}
} // namespace

MesaDualChannel::MesaDualChannel(double rate, const ResamplerCoefficients& at48000, const ResamplerCoefficients& other,
                                 double level, double scale, double peakScale)
    : AmpChannel(rate, at48000, other)
    , levelConstant(level)
    , gainScale(scale)
    , bassPeakScale(peakScale)
{
}

// Moves the gain and the first pre-filter stage together. The value arrives already cubed, so a
// knob at 0.5 comes in as 0.125. From x = 0 to 1 the stage goes from about 526 Hz and -36.7 dB to
// about 898 Hz and -9.9 dB.
void MesaDualChannel::setGain(double x, int n)
{
    gain.target = gainScale * x;
    pre.glide(0, 11, ((620.21 * x - 1096.7) * x + 849.19) * x + 525.68, 1.0,
              ((37.923 * x - 86.963) * x + 75.853) * x - 36.685, n);
}

// The factor 0.89125 is -1 dB. The block length is not needed, since the level is only a target
// here and signalProcess() ramps towards it.
void MesaDualChannel::setMaster(double x, int) { level.target = x * 0.8912509381337455 * levelConstant; }

// Designs six tone stages: 0, 4 and 5 follow the bass, 1 and 2 treble and mid together, 3 the
// presence. Each channel's tone stack must therefore have at least six stages before this is
// called.
void MesaDualChannel::setEQ(double t, double m, double b, double p, int n)
{
    eq.glide(0, 11, 200.0, 1.0, ((24.286 * b - 49.186) * b + 31.501) * b - 2.9695, n);
    eq.glide(4, 1, ((-311.9 * b + 644.19) * b - 425.28) * b + 99.728, 1.0, 0.0, n);
    // The range is centred on zero: a scale of 10 runs from -5 to +5 dB and a scale of 12 from -6
    // to +6 dB, with b = 0.5 flat.
    eq.glide(5, 10, 120.0, 0.8, bassPeakScale * b - 0.5 * bassPeakScale, n);
    // Treble and mid each add their own polynomial. With both at 0.5 the frequency is about 640.1
    // - 118.9 = 521.2 Hz.
    const double f1 =
        ((-3238.1 * t + 6572.8) * t - 4314.7) * t + 1559.0325000000003 + ((119.05 * m - 103.06) * m - 215.99) * m;
    const double q1 =
        ((1.4286 * t - 2.5828) * t + 1.9542) * t + 0.8860249999999998 + ((-1.8057 * m + 3.838) * m - 2.9175) * m;
    const double g1 =
        ((-21.429 * t + 44.841) * t - 30.413) * t - 0.0184 + 6.693275 - 11.79 + ((2.381 * m - 10.141) * m + 15.26) * m;
    eq.glide(1, 10, f1, q1, g1, n);
    const double f2 = ((2952.4 * t - 5792.3) * t + 3459.9) * t + 583.26;
    const double g2 =
        ((5.9524 * t - 18.203) * t + 24.751) * t - 8.4928 - 0.076 - 2.0046 + ((-1.1905 * m - 0.0396) * m + 4.2301) * m;
    eq.glide(2, 12, f2, 1.0, g2, n);
    // Presence only cuts: 1 is flat, 0.5 gives -4 dB and 0 gives -8 dB.
    eq.glide(3, 12, 4000.0, 1.0, 8.0 * p - 8.0, n);
}

// The tone stack, the revision filters and the DC blocker: chains of
// sections while no stage of the tone stack glides.
void MesaDualChannel::runOutputFilters(double* x, int n)
{
    // A gliding stage changes its coefficients from sample to sample, which fixed chain sections
    // cannot follow. Both paths keep the same order: tone stack, revision filters, DC blocker.
    if (!eq.settled(0, eq.size()))
    {
        eq.processEach(x, n);
        revise.runEach(x, n);
        dcFilter->runBlock(x, n);
        return;
    }
    // Runs of up to eight sections keep their order, cheaper than a lane map.
    SectionChain chain;
    // The first run is filled up to eight sections: with six tone stages it takes two revision
    // filters, and the rest go into the second run with the DC blocker. If there are fewer
    // revision filters than free places, the second run holds the DC blocker alone.
    const int split = std::min(revise.size(), 8 - eq.size());
    eq.addTo(chain, 0, eq.size());
    revise.addTo(chain, 0, split);
    chain.run(x, n);
    // Without this the sections of the first run would filter the block a second time.
    chain.clear();
    revise.addTo(chain, split, revise.size());
    chain.add(*dcFilter);
    chain.run(x, n);
}

MesaDualCh1::MesaDualCh1(double rate)
    : MesaDualChannel(rate, tables::cleanResampler48000, tables::lowResamplerOther, tables::clean::levelConstant, 1.0,
                      10.0)
{
    namespace c = tables::clean;
    // The cache belongs to this constructor, so the clean curve is keyed by the factor without
    // meeting the other channels' curves.
    static ClipperCache cache;
    clip = shaper(cache, oversampling,
                  tables::firstShaper(tables::cleanPlus, tables::cleanMinus, tables::cleanScale, oversampling));
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), rate);
    post.build(stageTable(c::postNum, c::postFreq, c::postQ, c::postGain), rate);
    power.build(stageTable(c::powerNum, c::powerFreq, c::powerQ, c::powerGain), rate);
    eq.reset(rate);
    // Takes the leading stages of the table shared with the driven channels, at 0 dB until setEQ()
    // gives them their gains.
    for (int i = 0; i < tables::kCleanEqStages; ++i)
        eq.add(tables::eqNum[i], tables::eqFreq[i], tables::eqQ[i], 0.0);
    revise.build(stageTable(c::reviseNum, c::reviseFreq, c::reviseQ, c::reviseGain), rate);
}

// The three filter groups run at the base rate and the gain comes after them, directly before the
// shaper. Only the shaper needs oversampling, because it alone creates new harmonics.
void MesaDualCh1::signalProcess(double* in, double* out, int n)
{
    beginRamps(n);
    takeInput(in, out, n);
    // This group goes through processEach because setGain() may have its first stage gliding; the
    // next two are never redesigned.
    pre.processEach(out, n);
    post.runEach(out, n);
    power.runEach(out, n);
    scale(out, n, gain);
    oversample(out, n, [this](double* sub, int count, int) { ampshaper::shapeEach(clip, sub, count); });
    runOutputFilters(out, n);
    scale(out, n, level);
    endRamps();
}

MesaDualDriven::MesaDualDriven(double rate, const ResamplerCoefficients& at48000, const ResamplerCoefficients& other,
                               double level, double scale)
    : MesaDualChannel(rate, at48000, other, level, scale, 12.0)
    , splitCoefficient(sampleRateInt == 48000 ? tables::split48000 : tables::splitOther)
{
    // Slots 1 to 3 are filled here. Slot 0 is left to the derived constructor, whose curve depends
    // on the channel and the factor, and must be set before any audio runs.
    for (int i = 1; i < 4; ++i)
        clip[i] = laterShaper(i - 1);
    eq.build(stageTable(tables::eqNum, tables::eqFreq, tables::eqQ, tables::eqGain), rate);
}

// Per sub-sample: shaper 0, post, shaper 1, power, shaper 2, then the split:
// the low band (a one-pole low-pass summed over two outputs) and the high
// band, shaped once more, mixed at 0.7 and 1.0.
void MesaDualDriven::signalProcess(double* in, double* out, int n)
{
    beginRamps(n);
    takeInput(in, out, n);
    pre.processEach(out, n);
    scale(out, n, gain);
    oversample(out, n,
               [this](double* sub, int count, int)
               {
                   // Sized for the largest chunk at the highest factor, so count must not exceed
                   // that product.
                   double high[kAmpChunk * kMaxOversampling];
                   ampshaper::shapeEach(clip[0], sub, count);
                   post.runEach(sub, count);
                   ampshaper::shapeEach(clip[1], sub, count);
                   power.runEach(sub, count);
                   ampshaper::shapeEach(clip[2], sub, count);
                   // The split's two recursions as (low, band) in one packed
                   // register; the outputs are (low + new low, new band - band).
                   const __m128d k = _mm_set1_pd(splitCoefficient);
                   // The intrinsic takes the upper half first, so the low-pass state ends up in
                   // the lower half, where the store below expects it.
                   __m128d state = _mm_set_pd(splitHigh, splitLow);
#pragma GCC unroll 2
                   for (int r = 0; r < count; ++r)
                   {
                       const __m128d next = ampshaper::crossoverStep(state, sub[r], k);
                       const __m128d bands = _mm_add_pd(ampshaper::crossoverNegatedBand(state), next);
                       // The low band overwrites the sample just read, while the high band goes to
                       // its own buffer because it alone passes through the fourth shaper.
                       _mm_storel_pd(sub + r, bands);
                       _mm_storeh_pd(high + r, bands);
                       state = next;
                   }
                   // Saves the recursions for the next chunk. Starting each chunk from old values
                   // would put a jump at every chunk border.
                   _mm_storel_pd(&splitLow, state);
                   _mm_storeh_pd(&splitHigh, state);
                   ampshaper::shapeEach(clip[3], high, count);
                   // The low band skips the last shaper and joins at 0.7. With both bands at 0.5
                   // the result is (0.35 + 0.5) * 0.66 = 0.561.
                   for (int r = 0; r < count; ++r)
                       sub[r] = (sub[r] * 0.7 + high[r]) * 0.66;
               });
    runOutputFilters(out, n);
    scale(out, n, level);
    endRamps();
}

MesaDualCh2::MesaDualCh2(double rate)
    : MesaDualDriven(rate, kAmpResampler48000, tables::lowResamplerOther, tables::vintage::levelConstant, 1.0)
{
    namespace c = tables::vintage;
    static ClipperCache cache;
    clip[0] = shaper(cache, oversampling,
                     tables::firstShaper(tables::vintagePlus, tables::vintageMinus, tables::drivenScale, oversampling));
    // In the driven channels the post and power groups run between the shapers, so they are
    // designed for the oversampled rate. The pre and revision groups stay at the base rate.
    const double fsOver = rate * oversamplingFactor;
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), rate);
    post.build(stageTable(c::postNum, c::postFreq, c::postQ, c::postGain), fsOver);
    power.build(stageTable(c::powerNum, c::powerFreq, c::powerQ, c::powerGain), fsOver);
    revise.build(stageTable(c::reviseNum, c::reviseFreq, c::reviseQ, c::reviseGain), rate);
}

// Differs from the vintage channel in having its own pre-filter table, gain scale and decimation
// coefficients away from 48 kHz; the signal path is the inherited one.
MesaDualCh3::MesaDualCh3(double rate)
    : MesaDualDriven(rate, kAmpResampler48000, kAmpResamplerOther, tables::modern::levelConstant,
                     tables::modern::gainScale)
{
    namespace c = tables::modern;
    static ClipperCache cache;
    clip[0] = shaper(cache, oversampling,
                     tables::firstShaper(tables::modernPlus, tables::modernMinus, tables::drivenScale, oversampling));
    const double fsOver = rate * oversamplingFactor;
    pre.build(stageTable(c::preNum, c::preFreq, c::preQ, c::preGain), rate);
    post.build(stageTable(c::postNum, c::postFreq, c::postQ, c::postGain), fsOver);
    power.build(stageTable(c::powerNum, c::powerFreq, c::powerQ, c::powerGain), fsOver);
    revise.build(stageTable(c::reviseNum, c::reviseFreq, c::reviseQ, c::reviseGain), rate);
}
