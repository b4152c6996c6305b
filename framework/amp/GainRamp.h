#pragma once

#include "dsp/BlockRamp.h"
#include "module/edit.h"

#include <memory>

// A gain ramp whose target comes from a knob law.
class GainRamp : public BlockRamp
{
public:
    GainRamp() { target = 1.0; }

    // The knob law; a ramp without one gets its target set directly.
    std::unique_ptr<edit<double>> curve;

    // target := curve(knob).
    void aim(float knob)
    {
        if (curve)
            target = curve->editProcessing(knob);
    }
};

// The power law most amp knobs use: minValue + x^d (maxValue - minValue).
inline std::unique_ptr<edit<double>> makePowerCurve(double maxValue, double minValue, float d)
{
    return std::make_unique<edit<double>>(0, maxValue, minValue, 1.0f, 0.0f, 0.0f, d);
}

// The general shape: minValue + (c + a (x - b)^d) (maxValue - minValue).
// With a = -1, b = 1 it falls or rises from the x = 1 end.
inline std::unique_ptr<edit<double>> makeShapeCurve(double maxValue, double minValue, float a, float b, float c,
                                                    float d)
{
    return std::make_unique<edit<double>>(0, maxValue, minValue, a, b, c, d);
}

// A polynomial law from 0.0 to 1.0 (so the polynomial's own value); the
// coefficients are single precision, highest power first, and must outlive
// the curve.
inline std::unique_ptr<edit<double>> makePolynomialCurve(const float* coefficients, int count)
{
    auto curve = std::make_unique<edit<double>>(3, 1.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0f);
    curve->polyTable = coefficients;
    curve->polyCount = count;
    return curve;
}
