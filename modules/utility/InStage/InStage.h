#pragma once

#include "../common/PeakHold.h"
#include "module/K_ModuleFrame.h"

// Passes the patch input through unchanged and meters its peaks.
class InStage : public K_ModuleFrame
{
public:
    enum Param
    {
        kLchMeter,
        kRchMeter,
        kNumParams
    };

    explicit InStage(audioMasterCallback audioMaster);

    void setSampleRate(float rate) override;
    void processDoubleReplacing(double** in, double** out, VstInt32 n) override;
    int getNumOfOutSig(int) override { return 2; }

private:
    PeakHold peaks;
};
