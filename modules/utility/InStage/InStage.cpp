/*
 * Copies each stereo block to the output and publishes the held peak of both channels as parameter
 * values. setSampleRate() has to succeed first: while isReady() is false, a block yields silence
 * and the meter values stay as they were.
 */
#include "InStage.h"

#include "module/ScopedFlushToZero.h"

#include <cmath>

namespace
{
constexpr ParamSpec kParams[] = {
    {"LchMeter", "", 0.0f, nullptr},
    {"RchMeter", "", 0.0f, nullptr},
};
constexpr ModuleInfo kInfo = makeModuleInfo("InStage", kpmFourCC("INMT"), 2, 2, kParams);
static_assert(kInfo.numParams == InStage::kNumParams, "one row per parameter");
} // namespace

InStage::InStage(audioMasterCallback audioMaster)
    : K_ModuleFrame(audioMaster, kInfo)
{
    initPrograms();
}

void InStage::setSampleRate(float rate)
{
    changeSampleRate(rate,
                     [this](double r)
                     {
                         peaks.reset(r);
                         resume();
                     });
}

void InStage::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedCriticalSection guard(lock);
    if (!isReady())
    {
        silence(out, 2, n);
        return;
    }
    ScopedFlushToZero ftz;
    for (VstInt32 i = 0; i < n; ++i)
    {
        // Both channels are read before either output is written, so input and output may share
        // buffers.
        const double l = kpm::inputSample(in[0][i]);
        const double r = kpm::inputSample(in[1][i]);
        peaks.add(std::fabs(l), std::fabs(r));
        out[0][i] = l;
        out[1][i] = r;
    }
    // Published once per block, so a window that closes inside a block shows after that block's
    // last sample.
    values[kLchMeter] = static_cast<float>(peaks.left());
    values[kRchMeter] = static_cast<float>(peaks.right());
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) InStage(audioMaster); }
