#include "fx/K_DelayFrame.h"

K_DelayFrame::K_DelayFrame(audioMasterCallback audioMaster, const FxInfo& info)
    : K_FxFrame(audioMaster, info)
{
}

DelayTime::Step K_DelayFrame::updateTime()
{
    const DelayTime::Knobs knobs{param(kTime),   param(kSync),   param(kPattern),
                                 changed(kTime), changed(kSync), changed(kPattern)};
    const DelayTime::Step step = time.update(knobs, [this] { return hostTempo(); });
    if (step.lengthSet)
        newLength(time.length());
    return step;
}

void K_DelayFrame::onTime(float seconds)
{
    beforeTimeEntry();
    // The live value only: the program keeps its stored "Time".
    values[kTime] = time.fromSeconds(seconds);
    newLength(time.length());
}

bool K_DelayFrame::stateText(int index, float value, char* text)
{
    if (index == kTime)
    {
        char number[32] = {};
        int2string(time.timeMilliseconds(value), number, 8);
        fxCopyText(text, number);
        return true;
    }
    if (index == kPattern)
    {
        fxCopyText(text, kpm::fx::syncPatternLabel(kpm::fx::syncPatternIndex(value)));
        return true;
    }
    return false;
}
