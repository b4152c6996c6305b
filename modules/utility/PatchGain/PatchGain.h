#pragma once

#include "../common/StereoGainRamp.h"
#include "module/K_ModuleFrame.h"

// The patch level: 0 to 4 times (up to +12 dB), unity in the middle.
class PatchGain : public K_ModuleFrame
{
public:
    enum Param
    {
        kPatch,
        kNumParams
    };

    explicit PatchGain(audioMasterCallback audioMaster);

    void processDoubleReplacing(double** in, double** out, VstInt32 n) override;
    int getNumOfOutSig(int) override { return 2; }

    static double gainOf(float value, double floor);

private:
    StereoGainRamp gain;
};
