/*
 * Builds and runs the signal paths of the three peavey channels. Each signalProcess filters and
 * scales the block at the base rate, shapes it with tanh tables inside oversample, then passes it
 * through the shared finish and an output level, working in place on out. The setters only set
 * targets and start glides, which the block processing then follows. The base constructor leaves
 * shape and lowCut empty, and each channel's constructor adds its own stage to both.
 */
#include "peaveyChannels.h"

#include <algorithm>

namespace tables = voicing::peavey;

namespace
{
// The key must stand for everything the constants depend on: the oversampling factor for a first
// table, whose slope scales with it, and a plain 0.0 for tables with fixed constants.
const Clipper* shaper(ClipperCache& cache, double key, const tables::ShaperConstants& k)
{
    return cache.get(key, [k](Clipper& t) { ampshaper::fillTanhPair(t, k.sPlus, k.cPlus, k.sMinus, k.cMinus); });
}
} // namespace

peaveyChannel::peaveyChannel(double rate, bool lead, const double* reviseFreq, const double* reviseQ,
                             const double* reviseGain)
    : AmpChannel(rate, kAmpResampler48000, kAmpResamplerOther)
{
    // Only post and shape run on the sub-samples and need this rate; the other stages are designed
    // for the base rate.
    const double fsOver = rate * oversamplingFactor;
    fourknob::buildInputShelf(pre, rate);
    post.build(stageTable(tables::postNum, tables::postFreq, tables::postQ, tables::postGain), fsOver);
    // The lead differs only in its starting table. setEQ glides both kinds by the same stage
    // numbers, so the two tables must keep the same layout.
    if (lead)
        eq.build(stageTable(tables::leadEqNum, tables::leadEqFreq, tables::leadEqQ, tables::leadGainRangePlus), rate);
    else
        fourknob::buildToneStack(eq, rate);
    power.build(stageTable(tables::powerNum, tables::powerFreq, tables::powerQ, tables::powerGain), rate);
    fourknob::buildResonance(resonance, rate);
    revise.reset(rate);
    for (int i = 0; i < 4; ++i)
        revise.add(tables::reviseNum[i], reviseFreq[i], reviseQ[i], reviseGain[i]);
    shape.reset(fsOver);
    lowCut.reset(rate);
}

void peaveyChannel::setEQ(double h, double m, double l, double p, int n)
{
    // The tone knobs reach the resonance stages as well, so both setEQ and setRes can leave
    // resonance gliding.
    fourknob::glideToneStack(eq, resonance, h, m, l, p, n);
}

void peaveyChannel::setRes(double r, int n) { fourknob::glideResonance(resonance, r, n); }

void peaveyChannel::finish(double* x, int n)
{
    // The stage order here and in the calls after this branch must stay the same, or the sound
    // would change whenever a glide ends. The first run of eight is two power stages, one low cut
    // and five tone stages.
    if (eq.settled(0, eq.size()) && resonance.settled(0, resonance.size()))
    {
        // Nothing glides: the eighteen stages as runs of eight, eight and two
        // sections, each run in its own order (cheaper than a lane map).
        SectionChain chain;
        power.addTo(chain, 0, power.size());
        lowCut.addTo(chain, 0, lowCut.size());
        eq.addTo(chain, 0, 5);
        chain.run(x, n);
        // Without the clear, the stages already run would be applied a second time.
        chain.clear();
        eq.addTo(chain, 5, eq.size());
        resonance.addTo(chain, 0, resonance.size());
        revise.addTo(chain, 0, 3);
        chain.run(x, n);
        chain.clear();
        revise.addTo(chain, 3, revise.size());
        chain.add(*dcFilter);
        chain.run(x, n);
        return;
    }
    // Stages that can glide go through processEach; power, lowCut and revise keep fixed
    // coefficients and use runEach.
    power.runEach(x, n);
    lowCut.runEach(x, n);
    eq.processEach(x, n);
    resonance.processEach(x, n);
    revise.runEach(x, n);
    dcFilter->runBlock(x, n);
}

peaveyRhythm::peaveyRhythm(double rate, const double* reviseFreq, const double* reviseQ, const double* reviseGain)
    : peaveyChannel(rate, false, reviseFreq, reviseQ, reviseGain)
{
    level.target = 0.5;
    brightShelves.build(stageTable(tables::brightNum, tables::brightFreq, tables::brightQ, tables::brightGain), rate);
}

// The bright shelves follow the gain when on and lie flat when off.
void peaveyRhythm::setGain(double g, int n)
{
    gain.target = g;
    glideShelf(g, n);
    // The floor keeps the shelf frequency in range at low gain: g = 0 gives about 18497 Hz, where
    // the bare polynomial would give 22558 Hz, above half of a 44100 Hz rate.
    const double h = std::max(0.1, g);
    const double highFreq = (((31031.0 * h - 93192.0) * h + 103242.0) * h - 50031.0) * h + 22558.0;
    const double lowGain = bright ? (-0.6288 * g + 1.2517) * g + 3.8817 : 0.0;
    // The high boost shrinks as the gain rises: about 11.3 dB at g = 0.125 and 0.03 dB at g = 1.
    const double highGain = bright ? (((43.998 * h - 122.79) * h + 132.13) * h - 71.727) * h + 18.417 : 0.0;
    brightShelves.glide(0, 12, 750.0, 1.0, lowGain, n);
    brightShelves.glide(1, 12, highFreq, 1.0, highGain, n);
}

peaveyCh1::peaveyCh1(double rate)
    : peaveyRhythm(rate, tables::cleanReviseFreq, tables::cleanReviseQ, tables::cleanReviseGain)
{
    static ClipperCache cache;
    clip = shaper(cache, oversampling, tables::firstShaper(tables::cleanPlus, tables::cleanMinus, oversampling));
    shape.add(12, 210.0, 1.0, 5.9);
    lowCut.add(1, 30.0, 1.0, 0.0);
}

void peaveyCh1::signalProcess(double* in, double* out, int n)
{
    // The level doubles with bright on. It is worked out on each block, so it follows the flag
    // without a call to setGain.
    level.target = tables::cleanLevel * (bright ? 0.154881661 : 0.0774408305);
    beginRamps(n);
    takeInput(in, out, n);
    pre.processEach(out, n);
    brightShelves.processEach(out, n);
    scale(out, n, gain);
    oversample(out, n,
               [this](double* sub, int count, int)
               {
                   ampshaper::shapeEach(clip, sub, count);
                   // Neighbours on fixed coefficients: one chain of sections.
                   CascadeRun(sub, count).fixed(shape).fixed(post).run();
               });
    finish(out, n);
    scale(out, n, level);
    endRamps();
}

peaveyCh2::peaveyCh2(double rate)
    : peaveyRhythm(rate, tables::crunchReviseFreq, tables::drivenReviseQ, tables::drivenReviseGain)
{
    // Static, so all instances share the tables.
    static ClipperCache first, second;
    clip[0] = shaper(first, oversampling, tables::firstShaper(tables::crunchPlus, tables::crunchMinus, oversampling));
    clip[1] = shaper(second, 0.0, tables::crunchSecond);
    shape.add(3, 20.0, 0.8, 0.0);
    lowCut.add(3, 100.0, 1.0, 0.0);
}

void peaveyCh2::signalProcess(double* in, double* out, int n)
{
    level.target = bright ? tables::crunchLevel : 0.5 * tables::crunchLevel;
    beginRamps(n);
    takeInput(in, out, n);
    pre.processEach(out, n);
    brightShelves.processEach(out, n);
    scale(out, n, gain);
    oversample(out, n,
               [this](double* sub, int count, int)
               {
                   ampshaper::shapeEach(clip[0], sub, count);
                   // Both filters sit between the two shapers. Shaping is not linear, so moving
                   // them across either one would change the sound.
                   CascadeRun(sub, count).fixed(shape).fixed(post).run();
                   ampshaper::shapeEach(clip[1], sub, count);
               });
    finish(out, n);
    scale(out, n, level);
    endRamps();
}

peaveyCh3::peaveyCh3(double rate)
    : peaveyChannel(rate, true, tables::leadReviseFreq, tables::drivenReviseQ, tables::drivenReviseGain)
{
    // The second and third tables both use key 0.0 with different constants, so they need separate
    // caches.
    static ClipperCache first, second, third;
    clip[0] = shaper(first, oversampling, tables::firstShaper(tables::leadPlus, tables::leadMinus, oversampling));
    clip[1] = shaper(second, 0.0, tables::leadSecond);
    clip[2] = shaper(third, 0.0, tables::leadThird);
    shape.add(7, 100.0, 0.8, 0.0);
    lowCut.add(3, 180.0, 0.8, 0.0);
}

void peaveyCh3::setGain(double g, int n)
{
    gain.target = g;
    // The lead shelf stays at 190 Hz and only its gain follows g, from -27.967 dB at 0 to about
    // -5.6 dB at 1.
    pre.glide(0, 11, 190.0, 1.0, ((35.783 * g - 78.966) * g + 65.536) * g - 27.967, n);
}

void peaveyCh3::signalProcess(double* in, double* out, int n)
{
    beginRamps(n);
    takeInput(in, out, n);
    pre.processEach(out, n);
    scale(out, n, gain);
    oversample(out, n,
               [this](double* sub, int count, int)
               {
                   ampshaper::shapeEach(clip[0], sub, count);
                   // Here shape and post are split up, one after each of the first two shapers.
                   shape.runEach(sub, count);
                   ampshaper::shapeEach(clip[1], sub, count);
                   post.runEach(sub, count);
                   ampshaper::shapeEach(clip[2], sub, count);
               });
    finish(out, n);
    // A constant level: the lead has no bright switch to follow.
    scale(out, n, tables::leadLevel);
    endRamps();
}
