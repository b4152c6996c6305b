/*
 * Builds the three channels and runs their audio. A block is copied to the output buffer and
 * worked on in place: input shelf, drive gain, waveshaping on the sub-samples, then the base-rate
 * stages that end in finish(). CHANNEL2 and CHANNEL3 share one processing path and differ only in
 * the tables and stages their constructors load. The setters start glides or set ramp targets,
 * which the next signalProcess() calls carry out.
 */
#include "DiezelHerbertChannels.h"

namespace tables = voicing::DiezelHerbert;

namespace
{
// s+ tanh(k+ x) above zero and -s- tanh(k- |x|) below, k given per unit of x.
const Clipper* tanhShaper(ClipperCache& cache, double key, double kPlus, double sMinus, double kMinus)
{
    // The key has to tell apart the tables within one cache. Each channel class keeps its own
    // static cache, where only the oversampling factor varies, so that factor is enough.
    return cache.get(key,
                     [=](Clipper& t) {
                         // Turns a rate per unit of x into one per table step: k = 490, CHANNEL1
                         // at factor 7, becomes -0.049.
                         ampshaper::fillTanhPair(t, 1.0, -(2.0 * kPlus) / 20000.0, -sMinus, -(2.0 * kMinus) / 20000.0);
                     });
}

// CHANNEL3's second table: two tanh steps per side.
void fillNested(Clipper& t)
{
    using ampshaper::th;
    constexpr double N = ampshaper::kHalf;
    // Both sides leave zero equally steep, as 40 * 7.96 and 0.9 * 44.44 * 0.633 * 12.57 are both
    // about 318.4, but they level off near 1 and -0.9.
    ampshaper::fillSides(
        t, [](double i) { return th(40.0 * th(7.959937121065507 * (i / N))); },
        [](double i) { return -(0.9 * th(44.44444444 * (0.633 * th(12.574940159661162 * (i / N))))); });
}
} // namespace

DiezelHerbertChannel::DiezelHerbertChannel(double rate, double output)
    : AmpChannel(rate, kAmpResampler48000, kAmpResamplerOther)
    , outputGain(output)
{
    fourknob::buildInputShelf(pre, rate);
    fourknob::buildToneStack(eq, rate);
    fourknob::buildResonance(resonance, rate);
    midCut.reset(rate);
    // Starts flat at 0 dB; setMidCut() later glides this one stage.
    midCut.add(10, 500.0, 1.0, 0.0);
}

void DiezelHerbertChannel::setEQ(double t, double m, double b, double p, int n)
{
    // The resonance group is passed along because the presence shelf sits there, not in the tone
    // stack.
    fourknob::glideToneStack(eq, resonance, t, m, b, p, n);
}

void DiezelHerbertChannel::setMidCut(double a, double l, int n)
{
    // Intense deepens and narrows the cut: 0 gives q 0.1 and -2 dB, 0.5 gives 0.4 and -7 dB, 1
    // gives 1.5 and -16 dB.
    const double q = ((1.0667 * a + 2e-13) * a + 0.3333) * a + 0.1;
    const double g = ((21.333 * a - 40.0) * a + 4.6667) * a - 2.0;
    midCut.glide(0, 10, 500.0, q, g, n);
    // Level 0 gives 0.126, about -18 dB, and 1 gives 2.0, about +6 dB.
    midCutGain.target = 1.87410746 * l + 0.12589254;
    // The first setting takes effect at once: there is nothing to move from.
    if (!midCutSet)
        midCutGain.previous = midCutGain.target;
    midCutSet = true;
}

void DiezelHerbertChannel::finish(double* x, int n)
{
    // Both paths run the same stages in the same order. The revise stages need no test here, since
    // they are built once and never glided.
    if (eq.settled(0, eq.size()) && midCut.settled(0, midCut.size()) && resonance.settled(0, resonance.size()))
    {
        // Nothing glides: the neighbouring stages as chains of sections,
        // split only where the mid cut's level scales the signal.
        SectionChain chain;
        eq.addTo(chain, 0, eq.size());
        if (midCutOn)
        {
            midCut.addTo(chain, 0, midCut.size());
            chain.run(x, n);
            scale(x, n, midCutGain);
            // Without this the tone stack and mid cut sections would run a second time with the
            // next group.
            chain.clear();
        }
        resonance.addTo(chain, 0, resonance.size());
        revise.addTo(chain, 0, revise.size());
        chain.add(*dcFilter);
        chain.run(x, n);
        scale(x, n, outputGain);
        return;
    }
    // Some stage is still gliding, so the groups run one after another instead of as a joined
    // chain.
    eq.processEach(x, n);
    if (midCutOn)
    {
        midCut.processEach(x, n);
        scale(x, n, midCutGain);
    }
    resonance.processEach(x, n);
    revise.runEach(x, n);
    dcFilter->runBlock(x, n);
    scale(x, n, outputGain);
}

DiezelHerbertCh1::DiezelHerbertCh1(double rate)
    : DiezelHerbertChannel(rate, tables::ch1::outputGain)
{
    namespace c = tables::ch1;
    // Static, so instances share the tables, and the clip pointer stays valid as long as the
    // program runs.
    static ClipperCache cache;
    const double R = oversampling;
    clip = tanhShaper(cache, R, c::shaperPlus * R, c::shaperMinusScale, c::shaperMinus * R);
    post.build(stageTable(c::postNum, c::postFreq, c::postQ, c::postGain), rate * oversamplingFactor);
    revise.build(stageTable(c::reviseNum, c::reviseFreq, c::reviseQ, c::reviseGain), rate);
}

void DiezelHerbertCh1::setGain(double g, int n)
{
    // CHANNEL1 is driven at a quarter of the others' gain: g = 0.125 gives 0.03125.
    gain.target = 0.25 * g;
    fourknob::glideCleanShelf(pre, g, n);
}

void DiezelHerbertCh1::signalProcess(double* in, double* out, int n)
{
    beginRamps(n);
    // This ramp has its own begin and end beside the common ones; finish() must run between them,
    // as it applies the level.
    midCutGain.begin(n);
    takeInput(in, out, n);
    pre.processEach(out, n);
    scale(out, n, gain);
    oversample(out, n,
               [this](double* sub, int count, int)
               {
                   ampshaper::shapeEach(clip, sub, count);
                   post.runEach(sub, count);
               });
    finish(out, n);
    endRamps();
    midCutGain.end();
}

DiezelHerbertDriven::DiezelHerbertDriven(double rate, double output)
    : DiezelHerbertChannel(rate, output)
{
    // Both low cuts sit at 50 Hz, but each must be reset with the rate it runs at.
    lowCutHigh.reset(rate * oversamplingFactor);
    lowCutHigh.add(3, 50.0, 0.8, 0.0);
    lowCutBase.reset(rate);
    lowCutBase.add(3, 50.0, 1.0, 0.0);
}

void DiezelHerbertDriven::setGain(double g, int n)
{
    gain.target = g;
    fourknob::glideDrivenShelf(pre, g, n);
}

void DiezelHerbertDriven::signalProcess(double* in, double* out, int n)
{
    beginRamps(n);
    midCutGain.begin(n);
    takeInput(in, out, n);
    pre.processEach(out, n);
    scale(out, n, gain);
    oversample(out, n,
               [this](double* sub, int count, int)
               {
                   // The order matters: the low cut and the peaks decide what the second shaper
                   // distorts, so they cannot move behind it.
                   ampshaper::shapeEach(clip[0], sub, count);
                   lowCutHigh.runEach(sub, count);
                   post.runEach(sub, count);
                   ampshaper::shapeEach(clip[1], sub, count);
               });
    power.runEach(out, n);
    scale(out, n, tables::powerLevel);
    lowCutBase.runEach(out, n);
    finish(out, n);
    endRamps();
    midCutGain.end();
}

DiezelHerbertCh2::DiezelHerbertCh2(double rate)
    : DiezelHerbertDriven(rate, tables::ch2::outputGain)
{
    namespace c = tables::ch2;
    static ClipperCache first, second;
    const double R = oversampling;
    clip[0] = tanhShaper(first, R, c::shaperPlus * R, tables::drivenMinusScale, c::shaperMinus * R);
    // This table does not depend on the oversampling factor, so one fixed key serves. Its rates
    // are already negative and per table step and go in unconverted.
    clip[1] = second.get(0.0,
                         [](Clipper& t)
                         {
                             ampshaper::fillTanhPair(t, 1.0, tables::ch2::secondPlusRate,
                                                     -tables::ch2::secondMinusScale, tables::ch2::secondMinusRate);
                         });
    const double fsOver = rate * oversamplingFactor;
    post.build(stageTable(c::postNum, c::postFreq, c::postQ, c::postGain), fsOver);
    power.build(stageTable(c::powerNum, c::powerFreq, c::powerQ, c::powerGain), rate);
    revise.build(stageTable(c::reviseNum, c::reviseFreq, c::reviseQ, c::reviseGain), rate);
}

DiezelHerbertCh3::DiezelHerbertCh3(double rate)
    : DiezelHerbertDriven(rate, tables::ch3::outputGain)
{
    namespace c = tables::ch3;
    // Separate from the caches of CHANNEL2, whose first table has the same keys but other rates.
    static ClipperCache first, second;
    const double R = oversampling;
    clip[0] = tanhShaper(first, R, c::shaperPlus * R, tables::drivenMinusScale, c::shaperMinus * R);
    clip[1] = second.get(0.0, fillNested);
    const double fsOver = rate * oversamplingFactor;
    post.build(stageTable(c::postNum, c::postFreq, c::postQ, c::postGain), fsOver);
    power.build(stageTable(c::powerNum, c::powerFreq, c::powerQ, c::powerGain), rate);
    revise.build(stageTable(c::reviseNum, c::reviseFreq, c::reviseQ, c::reviseGain), rate);
}
