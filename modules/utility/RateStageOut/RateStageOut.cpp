/*
 * Turns internal-rate blocks back into host-rate blocks: it feeds the filter one input sample per
 * cycle and zeros in between, then scales the result by conv.outputGain. interpolatePos must be
 * set before each call, because it decides which outputs take a new input sample.
 */
#include "RateStageOut.h"

#include "module/ScopedFlushToZero.h"

namespace
{
constexpr ModuleInfo kInfo = makeModuleInfo("NEW RateStageOut", kpmFourCC("A370"), 2, 2);
} // namespace

RateStageOut::RateStageOut(audioMasterCallback audioMaster)
    : K_ModuleFrame(audioMaster, kInfo)
{
    initPrograms();
}

void RateStageOut::setSampleRate(float rate)
{
    AudioEffectX::setSampleRate(rate);
    if (conv.select(rate, true))
        realFreq = conv.internalRate;
}

int RateStageOut::startPhase() const
{
    // A phase outside the cycle (the input stage counts 0..1 even at factor 1)
    // restarts it rather than reading past the input.
    const int last = conv.factor > 2 ? conv.factor - 1 : 1;
    // With factor 4 the phases 0 to 3 are accepted, and a 4 or a -3 starts at 0.
    return interpolatePos >= 0 && interpolatePos <= last ? interpolatePos : 0;
}

void RateStageOut::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedFlushToZero ftz;
    const int start = startPhase();
    if (!conv.hasRate() || conv.isPassThrough())
    {
        const bool pass = conv.hasRate();
        for (VstInt32 i = 0; i < n; ++i)
        {
            out[0][i] = pass ? kpm::inputSample(in[0][i]) : 0.0;
            out[1][i] = pass ? kpm::inputSample(in[1][i]) : 0.0;
        }
        conv.phase = start;
        return;
    }
    conv.phase = start;
    // in and out must be separate buffers: from phase 0 at factor 2, output 1 is written before
    // input 1 is read for output 2.
    int read = 0;
    for (VstInt32 i = 0; i < n; ++i)
    {
        double l;
        double r;
        if (conv.phase == 0)
        {
            conv.phase = 1;
            l = conv.step(0, kpm::inputSample(in[0][read]));
            r = conv.step(1, kpm::inputSample(in[1][read]));
            ++read;
        }
        else
        {
            l = conv.step(0, 0.0);
            r = conv.step(1, 0.0);
            conv.phase = conv.phase < conv.factor - 1 ? conv.phase + 1 : 0;
        }
        out[0][i] = l * conv.outputGain;
        out[1][i] = r * conv.outputGain;
    }
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) RateStageOut(audioMaster);
}
