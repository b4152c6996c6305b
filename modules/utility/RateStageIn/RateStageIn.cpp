/*
 * Turns host-rate blocks into internal-rate blocks by filtering the input and keeping one sample
 * of every conv.factor. The cycle phase lives in conv and carries over from block to block, and
 * setSampleRate has to choose a rate before sound can pass.
 */
#include "RateStageIn.h"

#include "module/ScopedFlushToZero.h"

namespace
{
constexpr ModuleInfo kInfo = makeModuleInfo("NEW RateStageIn", kpmFourCC("A370"), 2, 2);
} // namespace

RateStageIn::RateStageIn(audioMasterCallback audioMaster)
    : K_ModuleFrame(audioMaster, kInfo)
{
    initPrograms();
}

void RateStageIn::setSampleRate(float rate)
{
    AudioEffectX::setSampleRate(rate);
    if (conv.select(rate, false))
        realFreq = conv.internalRate;
}

void RateStageIn::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedFlushToZero ftz;
    // Published before the loop moves the phase, so it describes this block's first sample.
    interpolatePos = conv.phase;
    if (!conv.hasRate() || conv.isPassThrough())
    {
        // Without a rate yet the block is silent, one sample out per sample in.
        const bool pass = conv.hasRate();
        for (VstInt32 i = 0; i < n; ++i)
        {
            out[0][i] = pass ? kpm::inputSample(in[0][i]) : 0.0;
            out[1][i] = pass ? kpm::inputSample(in[1][i]) : 0.0;
        }
        conv.phase = 0;
        postSampleNum = n > 0 ? n : 0;
        return;
    }
    int written = 0;
    for (VstInt32 i = 0; i < n; ++i)
    {
        // The filter takes in the dropped samples too. With factor 4 the phases run 0, 1, 2, 3 and
        // only phase 0 writes an output.
        const double l = conv.step(0, kpm::inputSample(in[0][i]));
        const double r = conv.step(1, kpm::inputSample(in[1][i]));
        if (conv.phase == 0)
        {
            // written never passes i, so a kept sample cannot overwrite input that is still to be
            // read.
            out[0][written] = l * conv.outputGain;
            out[1][written] = r * conv.outputGain;
            ++written;
            conv.phase = 1;
        }
        else if (conv.phase < conv.factor - 1)
            ++conv.phase;
        else
            conv.phase = 0;
    }
    postSampleNum = written;
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) RateStageIn(audioMaster); }
