#pragma once

#include "../common/StereoGainRamp.h"
#include "module/K_ModuleFrame.h"

// Scales the guitar input by the gain of the chosen pick-up type: a single
// coil, a humbucker, or no scaling.
class PickupSel : public K_ModuleFrame
{
public:
    enum Param
    {
        kPickupSel,
        kNumParams
    };

    explicit PickupSel(audioMasterCallback audioMaster);

    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;
    void processDoubleReplacing(double** in, double** out, VstInt32 n) override;
    int getNumOfOutSig(int) override { return 2; }

    static double gainOf(float value);

private:
    StereoGainRamp gain;
};
