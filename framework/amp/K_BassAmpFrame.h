#pragma once

#include "amp/K_AmpFrame.h"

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

// The fade of a switch that changes the chain: the output fades out over the
// fade length, the chain takes the selected state on the silent sample that
// starts the fade-in, and the output fades back in. Asked once per sample
// whether the selected state differs from the one the chain runs, so a change
// made while a fade runs is never lost: a change before the silent sample
// lands on it, one after it starts the next fade when this one ends.
class SwitchCrossfade
{
public:
    // Length floor(rate x seconds) (at least 1), steady.
    void reset(double rate, double seconds);
    int length() const { return fadeLength; }
    bool fading() const { return state != State::steady; }

    // Gain of the next sample; commit is set on the sample on which the chain
    // must take the selected state (its gain is 0).
    double next(bool pending, bool& commit)
    {
        commit = false;
        switch (state)
        {
        case State::steady:
            if (!pending)
                return 1.0;
            state = State::out;
            position = 0;
            [[fallthrough]];
        case State::out:
        {
            const double g = (fadeLength - position) / lengthD;
            if (++position == fadeLength)
            {
                position = 0;
                state = State::in;
            }
            return g;
        }
        case State::in:
        default:
        {
            commit = position == 0;
            const double g = position / lengthD;
            if (++position == fadeLength)
            {
                position = 0;
                state = State::steady;
            }
            return g;
        }
        }
    }

private:
    enum class State
    {
        steady,
        out,
        in
    };
    State state = State::steady;
    int fadeLength = 1;
    double lengthD = 1.0;
    int position = 0;
};
