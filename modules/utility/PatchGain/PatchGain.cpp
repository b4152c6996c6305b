#include "PatchGain.h"

#include "module/ScopedFlushToZero.h"

namespace
{
void patchDisplay(float value, char* text)
{
    dB2string(static_cast<float>(PatchGain::gainOf(value, 0.0)), text, kVstMaxParamStrLen);
}

constexpr ParamSpec kParams[] = {{"PATCH", "dB", 0.5f, patchDisplay}};
constexpr ModuleInfo kInfo = makeModuleInfo("PatchGain", kpmFourCC("PLVL"), 2, 2, kParams);
static_assert(kInfo.numParams == PatchGain::kNumParams, "one row per parameter");
} // namespace

PatchGain::PatchGain(audioMasterCallback audioMaster)
    : K_ModuleFrame(audioMaster, kInfo)
{
    initPrograms();
}

double PatchGain::gainOf(float value, double floor)
{
    const double v = value;
    return v > 0.5 ? 6.0 * v - 2.0 : floor + v * (2.0 - floor);
}

void PatchGain::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedCriticalSection guard(lock);
    // An empty block has nothing to ramp over: the change stays pending for
    // the next block with frames instead of landing as a jump.
    if (n <= 0)
        return;
    ScopedFlushToZero ftz;
    gain.process(in, out, n, values[kPatch], [this](float v) { return gainOf(v, gainFloor); });
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) PatchGain(audioMaster); }
