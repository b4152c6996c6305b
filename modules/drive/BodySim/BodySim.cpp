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

// The chunk goes in stretches in which neither the write position nor a tap
// wraps around the line, so the inner loop only steps its pointers; it
// still reads and writes in the order of one sample at a time.
void BodySim::reflectEach(const double* p, double* f, int count)
{
    const int size = static_cast<int>(line.size());
    double* delay = line.data();
    int w = writePos;
    int r[3];
    for (int k = 0; k < 3; ++k)
    {
        r[k] = w - tap[k];
        if (r[k] < 0)
            r[k] += size;
    }
    for (int j = 0; j < count;)
    {
        int stretch = std::min(count - j, size - w);
        for (int k = 0; k < 3; ++k)
            stretch = std::min(stretch, size - r[k]);
        const double* d0 = delay + r[0];
        const double* d1 = delay + r[1];
        const double* d2 = delay + r[2];
        double* dw = delay + w;
        for (int i = 0; i < stretch; ++i)
        {
            double sum = 0.0;
            sum += tables::reflectionWeight[0] * d0[i];
            sum += tables::reflectionWeight[1] * d1[i];
            sum += tables::reflectionWeight[2] * d2[i];
            dw[i] = p[j + i];
            f[j + i] = sum;
        }
        j += stretch;
        if ((w += stretch) >= size)
            w = 0;
        for (int k = 0; k < 3; ++k)
            if ((r[k] += stretch) >= size)
                r[k] = 0;
    }
    writePos = w;
}

// A slow detector that lifts the gain by a fraction of a percent while the
// signal is above the tables::threshold, and dips it just below 1 for a short hold
// after it falls under. Its filters run over the chunk, one stage at a time;
// only the envelope and the gain go sample by sample.
void BodySim::dynamicGainEach(const double* m, double* gs, int count)
{
    double level[kStompChunk];
    std::copy(m, m + count, level);
    detectorShelves.processEach(level, count);
    double e0 = env;
    for (int j = 0; j < count; ++j)
    {
        double e = std::fabs(level[j]);
        if (e0 > e)
            e = e0 * release;
        e0 = e;
        level[j] = e;
    }
    env = e0;
    envelopeSmoother.processEach(level, count);
    for (int j = 0; j < count; ++j)
    {
        const double l = level[j];
        if (l >= tables::threshold)
        {
            attackCount += 1.0;
            holdCount = 0.0;
            if (attackCount >= attack)
                gain = std::pow(tables::detectorScale * l, tables::gainExponent);
            else if (gain > 1.0)
                gain *= gainDecay;
            else
                gain = std::pow(tables::detectorScale * l, attackCount * attackCount * attackFactor);
            above = true;
        }
        else
        {
            attackCount = 0.0;
            if (above)
            {
                holdCount += 1.0;
                if (holdCount <= hold)
                    gain = 2.0 - std::pow(tables::detectorScale * (2.0 * tables::threshold - l), tables::gainExponent);
                else
                {
                    above = false;
                    gain = gain > 1.0 ? gain * gainDecay : 1.0;
                }
            }
            else
                gain = gain > 1.0 ? gain * gainDecay : 1.0;
        }
        gs[j] = gain;
    }
    gainSmoother.processEach(gs, count);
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
    // The filters run over chunks of the block (each still sees its samples
    // in order), one stage at a time; only the reflections, the envelope and
    // the detector's gain go sample by sample.
    double upper[kStompChunk], lower[kStompChunk], reflected[kStompChunk], mixed[kStompChunk], gs[kStompChunk];
    for (int i0 = 0; i0 < n; i0 += kStompChunk)
    {
        const int count = std::min(kStompChunk, n - i0);
        std::copy(in[0] + i0, in[0] + i0 + count, upper);
        std::copy(in[0] + i0, in[0] + i0 + count, lower);
        pre.processEach(upper, count);
        for (int k = 0; k < count; ++k)
            upper[k] = upper[k] * tables::topInputGain;
        // The lookup clamps to -1 .. +1 itself.
        oversampler.processEach(
            upper, count, [this](double* sub, int runLength) { Clipper::lookupEach(clip->data(), sub, runLength); });
        body.processEach(lower, count);
        reflectEach(upper, reflected, count);
        reflectionLowPass.processEach(reflected, count);
        for (int k = 0; k < count; ++k)
            mixed[k] = 0.4 * lower[k] + (0.9 * reflected[k] + 0.1 * upper[k]) * top.at(i0 + k);
        dynamicGainEach(mixed, gs, count);
        post.processEach(mixed, count);
        for (int k = 0; k < count; ++k)
            mixed[k] = mixed[k] * gs[k];
        mixChunk(out[0] + i0, mixed, level, tables::outputGain, in[0] + i0, i0, count);
    }
    top.end();
    level.end();
    lastTop.store(topValue);
    lastBody.store(bodyValue);
    lastLevel.store(levelValue);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) BodySim(audioMaster); }
