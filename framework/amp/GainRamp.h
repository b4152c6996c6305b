#pragma once

#include "dsp/BlockRamp.h"
#include "module/edit.h"

#include <optional>

// A gain ramp whose target comes from a knob law.
class GainRamp : public BlockRamp
{
public:
    GainRamp() { target = 1.0; }

    // The knob law; a ramp without one gets its target set directly.
    std::optional<KnobLaw> curve;

    // target := curve(knob).
    void aim(float knob)
    {
        if (curve)
            target = curve->editProcessing(knob);
    }
};
