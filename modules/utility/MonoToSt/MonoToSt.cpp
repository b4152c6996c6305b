#include "MonoToSt.h"

#include "module/ScopedFlushToZero.h"

namespace
{
constexpr ModuleInfo kInfo = makeModuleInfo("MonoToSt", kpmFourCC("MTOS"), 1, 2);
} // namespace

MonoToSt::MonoToSt(audioMasterCallback audioMaster)
    : K_ModuleFrame(audioMaster, kInfo)
{
    initPrograms();
}

void MonoToSt::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedFlushToZero ftz;
    for (VstInt32 i = 0; i < n; ++i)
    {
        // Read first: the host may pass the input as one of the outputs.
        const double x = kpm::inputSample(in[0][i]);
        out[0][i] = x;
        out[1][i] = x;
    }
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) MonoToSt(audioMaster); }
