#pragma once

#include "../common/PeakHold.h"
#include "dsp/BlockRamp.h"
#include "module/K_ModuleFrame.h"
#include "module/edit.h"

#include <memory>

// Applies the master level, limits the result to full scale and meters the
// peaks after the master gain.
class OutStage : public K_ModuleFrame
{
public:
    enum Param
    {
        kLchMeter,
        kRchMeter,
        kMaster,
        kNumParams
    };

    explicit OutStage(audioMasterCallback audioMaster);

    void setSampleRate(float rate) override;
    void processDoubleReplacing(double** in, double** out, VstInt32 n) override;
    int getNumOfOutSig(int) override { return 2; }

private:
    PeakHold peaks;
    std::unique_ptr<edit<double>> masterCurve;
    BlockRamp gain;
    float lastMaster = -1.0f;
};
