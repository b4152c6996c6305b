/*
 * Averages the two input channels into a single output, with denormal results flushed to zero
 * during the block.
 */
#include "StToMono.h"

#include "module/ScopedFlushToZero.h"

namespace
{
constexpr ModuleInfo kInfo = makeModuleInfo("STEREO->MONO", kpmFourCC("STMN"), 2, 1);
} // namespace

StToMono::StToMono(audioMasterCallback audioMaster)
    : K_ModuleFrame(audioMaster, kInfo)
{
    initPrograms();
}

void StToMono::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedFlushToZero ftz;
    // Halving the sum keeps two full-scale inputs at full scale: (1.0 + 1.0) * 0.5 = 1.0.
    for (VstInt32 i = 0; i < n; ++i)
        out[0][i] = (kpm::inputSample(in[0][i]) + kpm::inputSample(in[1][i])) * 0.5;
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) StToMono(audioMaster); }
