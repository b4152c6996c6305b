#include "amp/K_BassAmpFrame.h"

#include <cmath>

K_BassAmpFrame::K_BassAmpFrame(audioMasterCallback audioMaster, const AmpInfo& ampInfo, int lastChoice)
    : K_AmpFrame(audioMaster, ampInfo)
    , selectorLast(lastChoice)
{
}

bool K_BassAmpFrame::getParameterProperties(VstInt32 index, VstParameterProperties* p)
{
    if (p == nullptr || !hasParam(index))
        return false;
    K_ParameterProperties* record = K_ParameterProperties::cleared(p);
    switch (kindOf(index))
    {
    case AmpParamKind::knob:
        record->vst.flags = kVstParameterUsesFloatStep;
        record->vst.stepFloat = 0.01f;
        break;
    case AmpParamKind::toggle:
        record->vst.flags = kVstParameterIsSwitch;
        break;
    case AmpParamKind::selector:
        record->vst.flags = kVstParameterUsesIntegerMinMax;
        record->vst.minInteger = 0;
        record->vst.maxInteger = selectorLast;
        record->vst.stepInteger = 1;
        break;
    default:
        return false;
    }
    getParameterLabel(index, record->vst.label);
    record->extra[0] = 1;
    return true;
}

void fillTanhCurve(Clipper& t, double sPlus, double dPlus, double sMinus, double dMinus)
{
    const double n = ampshaper::kHalf;
    ampshaper::fillTanhPair(t, sPlus, -2.0 * dPlus / n, -sMinus, -2.0 * dMinus / n);
}

void SwitchCrossfade::reset(double rate, double seconds)
{
    fadeLength = static_cast<int>(std::floor(rate * seconds));
    if (fadeLength < 1)
        fadeLength = 1;
    lengthD = fadeLength;
    position = 0;
    state = State::steady;
}
