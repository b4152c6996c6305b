#pragma once

#include <cmath>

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
    void reset(double rate, double seconds)
    {
        fadeLength = static_cast<int>(std::floor(rate * seconds));
        if (fadeLength < 1)
            fadeLength = 1;
        lengthD = fadeLength;
        position = 0;
        state = State::steady;
    }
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
