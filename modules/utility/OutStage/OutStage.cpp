#include "OutStage.h"

#include "module/ScopedFlushToZero.h"

#include <algorithm>
#include <cmath>

namespace
{
void masterDisplay(float value, char* text) { dB2string(2.0f * value, text, kVstMaxParamStrLen); }

constexpr ParamSpec kParams[] = {
    {"LchMeter", "", 0.0f, nullptr},
    {"RchMeter", "", 0.0f, nullptr},
    {"MASTER", "dB", 0.5f, masterDisplay},
};
constexpr ModuleInfo kInfo = makeModuleInfo("OutStage", kpmFourCC("OUMT"), 2, 2, kParams);
static_assert(kInfo.numParams == OutStage::kNumParams, "one row per parameter");
} // namespace

OutStage::OutStage(audioMasterCallback audioMaster)
    : K_ModuleFrame(audioMaster, kInfo)
{
    initPrograms();
}

void OutStage::setSampleRate(float rate)
{
    changeSampleRate(rate,
                     [this](double r)
                     {
                         peaks.reset(r);
                         lastMaster = -1.0f;
                         gain.reset(0.0, 0.0);
                         // Type 0 with shape 1, 0, 0, 1 is the straight line: gain = 2 x master.
                         resume();
                     });
}

void OutStage::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedCriticalSection guard(lock);
    if (!isReady())
    {
        // No usable rate: nothing to scale with.
        silence(out, 2, n);
        return;
    }
    // An empty block has nothing to ramp over: the change stays pending for
    // the next block with frames instead of landing as a jump.
    if (n <= 0)
        return;
    ScopedFlushToZero ftz;
    const float master = values[kMaster];
    if (master != lastMaster)
        gain.target = masterCurve.editProcessing(master);

    gain.begin(n);
    for (VstInt32 i = 0; i < n; ++i)
    {
        const double g = gain.at(i);
        // A non-finite sample is silence: the host never gets one from here.
        const double l = kpm::inputSample(in[0][i]) * g;
        const double r = kpm::inputSample(in[1][i]) * g;
        peaks.add(std::fabs(l), std::fabs(r));
        out[0][i] = std::clamp(l, -1.0, 1.0);
        out[1][i] = std::clamp(r, -1.0, 1.0);
    }
    values[kLchMeter] = static_cast<float>(peaks.left());
    values[kRchMeter] = static_cast<float>(peaks.right());
    gain.end();
    lastMaster = master;
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) OutStage(audioMaster); }
