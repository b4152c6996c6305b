#pragma once

#include "amp/K_AmpFrame.h"
#include "amp/SwitchCrossfade.h"

// Knob texts of the form scale x value + offset (10 x value, 11 x value + 1,
// 36 x value - 18 ...), computed in single precision as the knobs are stored.
template <int Scale, int Offset> void ampLinearDisplay(float value, char* text)
{
    float2string(static_cast<float>(Scale) * value + static_cast<float>(Offset), text, kVstMaxParamStrLen);
}

// The frame of the bass-amp models: the guitar-amp frame with the bass amps'
// property records (every record of a stored parameter carries its label and
// the engine's marker byte; a selector announces its whole-step range) and
// the helpers their voicings share.
class K_BassAmpFrame : public K_AmpFrame
{
public:
    // selectorLast: the last choice of the model's selector, if it has one.
    K_BassAmpFrame(audioMasterCallback audioMaster, const AmpInfo& info, int selectorLast = 0);

    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;

private:
    int selectorLast;
};

// The two-sided tanh curve most bass-amp waveshapers use:
// sPlus tanh(dPlus x) for x >= 0 and -sMinus tanh(dMinus |x|) below zero;
// the guard repeats the value at +1.
void fillTanhCurve(Clipper& t, double sPlus, double dPlus, double sMinus, double dMinus);
