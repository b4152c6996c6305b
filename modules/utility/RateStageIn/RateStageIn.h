#pragma once

#include "dsp/RateConversion.h"
#include "module/K_ModuleFrame.h"

// First stage of the audio road: brings a block from the host rate down to
// the internal rate (44100 or 48000 Hz). Publishes the internal rate, the
// number of samples written and the cycle phase at the block's start.
class RateStageIn : public K_ModuleFrame
{
public:
    explicit RateStageIn(audioMasterCallback audioMaster);

    void setSampleRate(float rate) override;
    void resume() override {}
    void processDoubleReplacing(double** in, double** out, VstInt32 n) override;
    int getNumOfOutSig(int) override { return 2; }

private:
    kpm::dsp::RateConversion conv;
};
