#pragma once

#include "fx/DelayTime.h"
#include "fx/K_FxFrame.h"
#include "fx/SyncPatterns.h"

// The frame of the delays: the fx frame with the shared parameter layout
// (On/Off, Time, Feedback, HiDamp, Mix or Balance, PingPong, BPM Sync,
// SyncPtn, Muter, Hold), the delay length's three sources and the texts of
// "Time" and "SyncPtn". A delay calls updateTime() at the start of each
// slice; whenever a new length comes into force (there or from a tap or time
// entry) newLength() tells it.
class K_DelayFrame : public K_FxFrame
{
public:
    enum DelayParam
    {
        kOnOffParam,
        kTime,
        kFeedback,
        kHiDamp,
        kMix,
        kPingPong,
        kSync,
        kPattern,
        kMuter,
        kHold,
        kNumDelayParams
    };

    K_DelayFrame(audioMasterCallback audioMaster, const FxInfo& info);

protected:
    // The block start of the time rules: sync switch, pattern, "Time" and
    // the host tempo. Calls newLength() once when the length changed.
    DelayTime::Step updateTime();
    // What the delay does when a new length is in force.
    virtual void newLength(int length) = 0;
    // A tap or time entry is about to set a length.
    virtual void beforeTimeEntry() {}

    void onTime(float seconds) final;
    bool stateText(int index, float value, char* text) override;

    DelayTime time;
};

// Rows of the delays' shared parameters.
constexpr FxParam delayTimeParam() { return FxParam{"Time", "ms", FxProps::Float, 0.2610304f}; }
constexpr FxParam delaySyncParam() { return fxSwitch("BPM Sync", 0.0f); }
constexpr FxParam delayPatternParam()
{
    // The float nearest 6/27 (pattern "4"); the literal 0.2222222f lies
    // below 6/27 and would select "8.".
    return FxParam{"SyncPtn", "", FxProps::Selector, 6.0f / 27.0f, kpm::fx::kSyncPatternCount};
}
// PingPong: the engine reads "PP"/"MONO", the host `hostText`.
constexpr FxParam delayPingPongParam(FxText hostText)
{
    return FxParam{"PingPong", "", FxProps::Switch, 0.0f, 0, 0.01f, hostText, fxPingPongText};
}
// Muter and Hold are kept in the programs and shown, but offer no
// properties record and change nothing in the sound.
constexpr FxParam delayUnusedParam(const char* name, const char* label, float defaultValue, FxText engineText)
{
    return FxParam{name, label, FxProps::None, defaultValue, 0, 0.01f, fxSwitchText, engineText};
}

// The whole table of the echoes (analog and tape), which differ only in
// the default of "Mix".
struct EchoParamRows
{
    FxParam rows[K_DelayFrame::kNumDelayParams];
};
constexpr EchoParamRows echoParams(float mixDefault)
{
    return EchoParamRows{{
        fxOnOff(),
        delayTimeParam(),
        fxKnob("Feedback", 0.5477226f),
        fxKnob("HiDamp", 0.8f),
        fxKnob("Mix", mixDefault),
        delayPingPongParam(fxSwitchText),
        delaySyncParam(),
        delayPatternParam(),
        delayUnusedParam("Muter", "", 0.0f, fxSwitchText),
        delayUnusedParam("Hold", "", 0.0f, fxSwitchText),
    }};
}
