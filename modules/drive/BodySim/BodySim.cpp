#include "BodySim.h"

#include <algorithm>
#include <cmath>

namespace tables = voicing::BodySim;

namespace
{
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"Top", "", StompKind::Knob, 0.5f},
    {"Body", "", StompKind::Knob, 0.5f},
    {"Level", "", StompKind::Knob, 0.5f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("BodySim", kpmFourCC("BDYS"), kTable);

// tanh(k x) above zero, -0.8 tanh(k |x|) below: a nearly hard, asymmetric
// clipper whose steepness k follows the tables::oversampling factor.
double curve(int i)
{
    const double e = std::exp(-2.0 * tables::clipSteepness * i / Clipper::kHalfSize);
    return (1.0 - e) / (1.0 + e);
}

} // namespace

BodySim::BodySim(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

void BodySim::resume()
{
    ScopedCriticalSection guard(lock);
    std::fill(line.begin(), line.end(), 0.0);
}

void BodySim::prepare(double fs)
{
    for (int i = 0; i < 3; ++i)
        tap[i] = static_cast<int>(tables::reflectionDelay[i] * fs);
    line.assign(static_cast<size_t>(std::max(static_cast<int>(tables::lineLength * fs), tap[2] + 1)), 0.0);
    writePos = 0;
    release = std::pow(0.9998, 44100.0 / fs);
    gainDecay = std::pow(0.99999, 44100.0 / fs);
    attack = tables::attackTime * fs;
    hold = tables::holdTime * fs;
    attackFactor = tables::gainExponent / (attack * attack);
    env = attackCount = holdCount = gain = 0.0;
    above = false;
    clip = clipTableOf<curve>(tables::oversampling, -0.8);
    level.reset(0.0, 0.0);
    top.reset(0.0, 0.0);
    lastBody.reset();
    lastLevel.reset();
    lastTop.reset();
    oversampler.setCoefficients(resamplerFor(getIntegerRate(), tables::resampler48k, tables::resamplerOther));
    oversampler.clear();
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), fs);
    body.build(stageTable(tables::eqNum, tables::eqFreq, tables::eqQ, tables::eqtGain), fs);
    post.build(stageTable(tables::postNum, tables::postFreq, tables::postQ, tables::postGain), fs);
    reflectionLowPass.reset(fs);
    reflectionLowPass.add(0, 3000.0, 1.0, 0.0);
    detectorShelves.reset(fs);
    detectorShelves.add(11, 100.0, 1.0, -10.0);
    detectorShelves.add(12, 800.0, 1.0, 10.0);
    envelopeSmoother.reset(fs);
    envelopeSmoother.add(13, 100.0, 1.0, 0.0);
    gainSmoother.reset(fs);
    gainSmoother.add(13, 2000.0, 1.0, 0.0);
    resume();
}

double BodySim::reflect(double p)
{
    const int size = static_cast<int>(line.size());
    double f = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        int r = writePos - tap[k];
        if (r < 0)
            r += size;
        f += tables::reflectionWeight[k] * line[static_cast<size_t>(r)];
    }
    line[static_cast<size_t>(writePos)] = p;
    if (++writePos >= size)
        writePos = 0;
    return reflectionLowPass.process(f);
}

// A slow detector that lifts the gain by a fraction of a percent while the
// signal is above the tables::threshold, and dips it just below 1 for a short hold
// after it falls under.
double BodySim::dynamicGain(double m)
{
    double e = std::fabs(detectorShelves.process(m));
    if (env > e)
        e = env * release;
    env = e;
    const double level = envelopeSmoother.process(e);
    if (level >= tables::threshold)
    {
        attackCount += 1.0;
        holdCount = 0.0;
        if (attackCount >= attack)
            gain = std::pow(tables::detectorScale * level, tables::gainExponent);
        else if (gain > 1.0)
            gain *= gainDecay;
        else
            gain = std::pow(tables::detectorScale * level, attackCount * attackCount * attackFactor);
        above = true;
    }
    else
    {
        attackCount = 0.0;
        if (above)
        {
            holdCount += 1.0;
            if (holdCount <= hold)
                gain = 2.0 - std::pow(tables::detectorScale * (2.0 * tables::threshold - level), tables::gainExponent);
            else
            {
                above = false;
                gain = gain > 1.0 ? gain * gainDecay : 1.0;
            }
        }
        else
            gain = gain > 1.0 ? gain * gainDecay : 1.0;
    }
    return gainSmoother.process(gain);
}

void BodySim::render(double** in, double** out, int n)
{
    const float topValue = values[kTop];
    const float bodyValue = values[kBody];
    const float levelValue = values[kLevel];
    if (lastTop.changed(topValue))
        top.target = topCurve.editProcessing(topValue);
    if (lastLevel.changed(levelValue))
        level.target = levelCurve.editProcessing(levelValue);
    // Processed without the glide: the new body gain applies from the first sample.
    if (lastBody.changed(bodyValue))
        body.redesign(0, 10, 120.0, 1.4, 10.0 * bodyValue - 2.0);
    top.begin(n);
    level.begin(n);
    for (int i = 0; i < n; ++i)
    {
        const double x = in[0][i];
        const double u = pre.process(x) * tables::topInputGain;
        const double p = oversampler.process(u, [this](double y) { return clip->lookup(limit(y, -1.0, 1.0)); });
        const double b = body.process(x);
        const double f = reflect(p);
        double m = 0.4 * b + (0.9 * f + 0.1 * p) * top.at(i);
        const double gs = dynamicGain(m);
        m = post.process(m);
        out[0][i] = mix(i, m * gs, level.at(i) * tables::outputGain, x);
    }
    top.end();
    level.end();
    lastTop.store(topValue);
    lastBody.store(bodyValue);
    lastLevel.store(levelValue);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) BodySim(audioMaster); }
