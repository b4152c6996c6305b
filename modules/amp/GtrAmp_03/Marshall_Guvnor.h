#pragma once

#include "Marshall_GuvnorTables.h"
#include "amp/K_AmpFrame.h"
#include "dsp/OnOffFade.h"

#include <optional>

// A distortion amp with five knobs and its own on/off switch: the processed
// and the dry signal cross over 16 ms out and 16 ms in. One waveshaper at
// four times the rate behind a level limiter; GAIN re-designs the post
// stages and LEVEL the revise stage as well as the gains.
class Marshall_Guvnor : public K_AmpFrame
{
public:
    enum Param
    {
        kOnOff,
        kGain,
        kBass,
        kMiddle,
        kTreble,
        kLevel,
        kNumParams
    };

    explicit Marshall_Guvnor(audioMasterCallback audioMaster);

    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;

protected:
    void design() override;
    void startBlock(int n) override;
    void runBlock(const double* in, double* out, int n) override;
    int oversamplingFor(int) const override { return voicing::Marshall_Guvnor::oversampling; }

private:
    void chain(double* x, int first, int m);

    StageCascade pre, post, eq, revise;
    std::optional<IIRFilter> dcFilter;
    FifthOrderResampler up, down;
    const Clipper* clip = nullptr;
    GainRamp masterRamp, driveRamp;
    const KnobLaw toneCurve = powerLaw(1.0, 0.0, 0.5f);
    OnOffFade fade;
    bool firstBlock = true;
};
