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
    const KnobLaw masterCurve = KnobLaw(0, 2.0, gainFloor, 1.0f, 0.0f, 0.0f, 1.0f);
    BlockRamp gain;
    float lastMaster = -1.0f;
};
