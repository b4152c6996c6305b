#pragma once

#include "dsp/RateConversion.h"
#include "module/K_ModuleFrame.h"

// Last stage of the audio road: brings the internal-rate result back up to
// the host rate. The engine writes the input stage's start phase of the same
// block into interpolatePos first, so this stage reads exactly the samples
// the input stage produced.
class RateStageOut : public K_ModuleFrame
{
public:
    explicit RateStageOut(audioMasterCallback audioMaster);

    void setSampleRate(float rate) override;
    void resume() override {}
    void processDoubleReplacing(double** in, double** out, VstInt32 n) override;
    int getNumOfOutSig(int) override { return 2; }

private:
    int startPhase() const;

    kpm::dsp::RateConversion conv;
};
