/*
 * Builds and runs the signal path of the two channels. Each constructor fills the stage groups
 * from the voicing tables and fetches two waveshaper tables; afterwards setCut, setEQ and setGain
 * set new targets, and the shared signalProcess moves through them while it runs. The shapers, the
 * level and the tone stack work on oversampled data, so the tone stack is built and glided at the
 * higher rate, unlike the filters around it. Knob values arrive already cubed, and TONE as a
 * position number.
 */
#include "MATCHLESS_DC30Channels.h"

namespace tables = voicing::MATCHLESS_DC30;

namespace
{
using ampshaper::th;
constexpr double N = ampshaper::kHalf;

// A table from the curve's two halves as functions of u = i / N.
template <typename Positive, typename Negative>
const Clipper* halves(ClipperCache& cache, double key, Positive positive, Negative negative)
{
    // Both functions take u as a distance from zero, so the negative one carries its own minus
    // sign.
    return cache.get(key,
                     [=](Clipper& t)
                     {
                         ampshaper::fillSides(
                             t, [&](double i) { return positive(i / N); }, [&](double i) { return negative(i / N); });
                     });
}
} // namespace

MATCHLESS_DC30Channel::MATCHLESS_DC30Channel(double rate, double level, bool twice)
    : AmpChannel(rate, kAmpResampler48000, kAmpResamplerOther)
    , levelConstant(level)
    , gainTwice(twice)
{
    power.build(stageTable(tables::powerNum, tables::powerFreq, tables::powerQ, tables::powerGain), rate);
}

void MATCHLESS_DC30Channel::setCut(double x, int n)
{
    // At x = 0 the cubic gives -398.82, hence the floor of 10 Hz. With the knob at half, x =
    // 0.125, it gives about 306.6 Hz and the gain below comes to about -1.47 dB.
    double freq = ((16246.0 * x - 21346.0) * x + 8057.4) * x - 398.82;
    if (freq <= 10.0)
        freq = 10.0;
    power.glide(0, 12, freq, 1.0, ((-45.962 * x + 57.692) * x - 22.044) * x + 0.4723, n);
}

// The gain and the level hold for all sub-samples of one sample.
void MATCHLESS_DC30Channel::signalProcess(double* in, double* out, int n)
{
    beginRamps(n);
    takeInput(in, out, n);
    CascadeRun(out, n).fixed(pre).then(post).run();
    scale(out, n, gain);
    const int R = oversampling;
    oversample(out, n,
               [this, R](double* sub, int count, int first)
               {
                   // Every sub-sample of a base-rate sample takes that sample's ramp values.
                   const int m = count / R;
                   ampshaper::shapeEach(clip[0], sub, count);
                   scaleGroups(sub, m, R, level, first);
                   eq.processEach(sub, count);
                   // The drive gain counts twice: VOLUME2 at 0.5 cubes to 0.125, and the two
                   // passes together scale a small signal by about 0.0156.
                   if (gainTwice)
                       scaleGroups(sub, m, R, gain, first);
                   ampshaper::shapeEach(clip[1], sub, count);
               });
    // The two halves of a shaper curve differ in height, which can leave a constant offset in the
    // signal; the DC filter has to come after both shapers to take it out.
    CascadeRun(out, n).then(power).fixed(revise).then(*dcFilter).run();
    scale(out, n, levelConstant);
    endRamps();
}

// Groups of R sub-samples, group j scaled by the ramp at first + j.
void MATCHLESS_DC30Channel::scaleGroups(double* sub, int groups, int R, const BlockRamp& ramp, int first)
{
    // With R = 7 and first = 32, group 1 is sub[7] to sub[13], scaled by ramp.at(33).
    for (int j = 0; j < groups; ++j)
    {
        const double k = ramp.at(first + j);
        for (int r = 0; r < R; ++r)
            sub[j * R + r] = sub[j * R + r] * k;
    }
}

MATCHLESS_DC30Ch1::MATCHLESS_DC30Ch1(double rate)
    : MATCHLESS_DC30Channel(rate, tables::ch1::levelConstant, false)
{
    namespace c = tables::ch1;
    // Shared by all instances of the class. The first curve contains R, so R is its key and
    // instances with different factors get different tables; the second has no R in it and gets by
    // with one fixed key.
    static ClipperCache first, second;
    const double R = oversampling;
    // 0.85 * 47.0588 is 40, so both halves leave zero with the slope 40 * R and join without a
    // kink.
    clip[0] = halves(
        first, R, [R](double u) { return th(40.0 * R * u); },
        [R](double u) { return -0.85 * th(47.0588235294118 * R * u); });
    clip[1] = halves(
        second, 0.0, [](double u) { return th(40.0 * 0.28 * th(32.1428571428571 * u)); },
        [](double u) { return -0.8 * th(40.0 * th(9.0 * u)); });
    pre.build(stageTable(c::preNum, c::preFreq, c::preQ, c::preGain), rate);
    post.build(stageTable(c::postNum, c::postFreq, c::postQ, c::postGain), rate);
    eq.build(stageTable(c::eqNum, c::eqFreq, c::eqQ), rate * oversamplingFactor);
    revise.build(stageTable(c::reviseNum, c::reviseFreq, c::reviseQ, c::reviseGain), rate);
}

void MATCHLESS_DC30Ch1::setEQ(double t, double b, double, double, int n)
{
    // eq moves on once per sub-sample, so its glide needs R times the steps to span the same
    // block: 256 samples at R = 7 make 1792.
    const int ramp = oversampling * n;
    eq.glide(0, 11, (((-14286.0 * t + 26190.0) * t - 12286.0) * t - 1619.0) * t + 4000.0, 1.0,
             ((-8.3333 * t + 4.3253) * t - 8.992) * t + 0.0046, ramp);
    eq.glide(1, 1, (((47.619 * t - 114.29) * t + 98.095) * t - 40.429) * t + 15.0, 1.0, 0.0, ramp);
    eq.glide(2, 10, (((-4823.8 * b + 9914.3) * b - 5567.8) * b + 908.29) * b + 200.0,
             (((19.81 * b - 23.095) * b + 6.6362) * b + 0.1195) * b + 0.03,
             (((-214.17 * b + 306.31) * b - 140.27) * b + 20.13) * b + 2e-10, ramp);
    eq.glide(3, 12, 4500.0, 1.0, (((-24.762 * b + 31.19) * b - 13.652) * b + 2.6238) * b - 0.4, ramp);
    level.target = ((0.414 * t - 0.1426) * t - 0.2033) * t + 0.2072;
}

void MATCHLESS_DC30Ch1::setGain(double g, int n)
{
    gain.target = g * 0.5 * 0.988894587770224;
    // The cut of this stage fades as the gain rises: about -26.6 dB at g = 0, -18.5 dB at 0.125
    // and 0.1 dB at 1.
    post.glide(0, 11, ((22612.0 * g - 17199.0) * g + 6397.2) * g + 1362.2, 1.0,
               ((35.696 * g - 83.741) * g + 74.744) * g - 26.602, n);
}

MATCHLESS_DC30Ch2::MATCHLESS_DC30Ch2(double rate)
    : MATCHLESS_DC30Channel(rate, tables::ch2::levelConstant, true)
{
    namespace c = tables::ch2;
    static ClipperCache first, second;
    const double R = oversampling;
    clip[0] = halves(
        first, R, [R](double u) { return 0.684 * th(44.8830409356725 * R * u); },
        [R](double u) { return -th(30.7 * R * u); });
    clip[1] = second.get(0.0, [](Clipper& t) { ampshaper::fillTanhPair(t, 1.0, -0.032, -0.28, -0.11428571428571441); });
    pre.build(stageTable(c::preNum, c::preFreq, c::preQ, c::preGain), rate);
    eq.build(stageTable(c::eqNum, c::eqFreq, c::eqQ), rate * oversamplingFactor);
    revise.build(stageTable(c::reviseNum, c::reviseFreq, c::reviseQ, c::reviseGain), rate);
}

void MATCHLESS_DC30Ch2::setEQ(int p, double v, int n)
{
    const int ramp = oversampling * n;
    eq.glide(0, 12, (31136.0 * v - 29095.0) * v + 11909.0, 1.0, -21.095 * v + 20.93, ramp);
    // Keeps the read of tone[p] inside its six rows; stage 0, which does not depend on the
    // position, has already been set.
    if (p < 0 || p > 5)
        return;
    const tables::ch2::TonePosition& k = tables::ch2::tone[p];
    const auto cubic = [v](const double(&c)[4]) { return ((c[0] * v + c[1]) * v + c[2]) * v + c[3]; };
    eq.glide(1, 11, k.shelfFreq, 1.0, k.shelfGain, ramp);
    eq.glide(2, 1, cubic(k.highPass), 1.0, 0.0, ramp);
    eq.glide(3, 12, 6000.0, 1.0, k.presence[0] * v + k.presence[1], ramp);
    level.target = cubic(k.level);
}
