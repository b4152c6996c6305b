#pragma once

#include <vector>

// The clickless switch between two signals: the old one fades out over 16 ms,
// then the new one fades in over 16 ms. It follows a float value (On/Off, or
// a selector) and, per sample, gives a gain and the state to output:
// exactly 1.0 means the effect, anything else the dry input.
//
// A fade that is reversed while running continues from the mirrored
// position, so the gain never jumps; the state being faded out is latched
// when the fade-out starts, so a second change during the fade-out cannot
// swap the signal under it.
class OnOffFade
{
public:
    enum Phase
    {
        Steady = 0,
        FadingOut = 1,
        FadingIn = 2,
    };

    static constexpr double kTime = 0.016;

    // Builds the ramps for fs (allocates: call off the audio thread).
    void prepare(double fs, float value);
    void setLastValue(float value) { lastValue = value; }

    // Gains and (when `state` is not null) states of n samples following v;
    // answers true when no fade ran in the block (every gain is the steady
    // one and every state v).
    bool run(float v, int n, double* gain, float* state);

    // True when a block following v would run no fade: run() would only fill
    // every gain with getSteadyGain() and every state with v.
    bool steadyAt(float v) const { return phase == Steady && v == lastValue; }
    double getSteadyGain() const { return steadyGain; }

    int getLength() const { return length; }
    int getPhase() const { return phase; }
    int getPosition() const { return position; }

private:
    static float heldState(float value) { return value == 1.0f ? 1.0f : 0.0f; }
    void follow(float v);

    int length = 1;
    double lengthSamples = 1.0;
    double steadyGain = 1.0;
    std::vector<double> fadeIn;
    std::vector<double> fadeOut;
    int position = 0;
    float lastValue = 0.0f;
    int phase = Steady;
    float fadingState = 0.0f;
};
