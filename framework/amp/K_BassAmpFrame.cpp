/*
 * Gives the bass amps their property records and their shared tanh curve.
 */
#include "amp/K_BassAmpFrame.h"

#include <cmath>

K_BassAmpFrame::K_BassAmpFrame(audioMasterCallback audioMaster, const AmpInfo& ampInfo, int lastChoice)
    : K_AmpFrame(audioMaster, ampInfo)
    , selectorLast(lastChoice)
{
}

bool K_BassAmpFrame::getParameterProperties(VstInt32 index, VstParameterProperties* p)
{
    return markedProperties(index, p, selectorLast);
}

void fillTanhCurve(Clipper& t, double sPlus, double dPlus, double sMinus, double dMinus)
{
    const double n = ampshaper::kHalf;
    // tanhStep() halves and negates its rate, so -2 d / n gives tanh(d i / n), with x = i / n.
    ampshaper::fillTanhPair(t, sPlus, -2.0 * dPlus / n, -sMinus, -2.0 * dMinus / n);
}
