#pragma once

#include "dsp/StageCascade.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"
#include "stomp/StompDsp.h"

// Stereo noise gate: each channel is multiplied by a gain that follows the
// cubed, high-passed peak envelope of that channel. The release lengthens
// the longer the left channel's envelope stayed at its peak, and the right
// channel releases with the factor the left one set last.
class Quietor : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kThresh,
        kNumParams
    };

    explicit Quietor(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;

private:
    double detect(int channel, double x);
    double gateGain(int channel, double envelope);

    KnobMemory lastThresh;
    double sensitivity = 0.001;
    double rate = 44100.0;
    double rateExponent = 1.0;
    // Samples the left envelope has been at its peak, up to 1.5 s.
    double holdLimit = 66150.0;
    int hold = 0;
    bool rising = false;
    double release = 0.99;
    double envelope[2] = {};
    // Per channel: the detector's high-pass, then the two smoothing stages.
    StageCascade detector[2];
    StageCascade smoothing[2];
};
