#pragma once

#include "dsp/BlockRamp.h"
#include "module/ModulePolicy.h"

// A stereo pair times a gain set by one parameter: a changed value glides
// to its gain across the block, and a non-finite input sample is silence.
// Called with n >= 1 only, so that an empty block leaves the change pending.
class StereoGainRamp
{
public:
    template <class GainOf> void process(double** in, double** out, int n, float value, GainOf&& gainOf)
    {
        if (value != lastValue)
            gain.target = gainOf(value);
        gain.begin(n);
        for (int i = 0; i < n; ++i)
        {
            const double g = gain.at(i);
            out[0][i] = kpm::inputSample(in[0][i]) * g;
            out[1][i] = kpm::inputSample(in[1][i]) * g;
        }
        gain.end();
        lastValue = value;
    }

private:
    float lastValue = -1.0f;
    BlockRamp gain;
};
