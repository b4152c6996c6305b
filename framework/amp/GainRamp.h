#pragma once

#include "module/edit.h"

#include <memory>

// A gain that moves linearly across one block from the value the previous
// block ended on to the target of the current knob value, reaching it on the
// block's last sample.
class GainRamp
{
public:
    // The knob law; a ramp without one gets its target set directly.
    std::unique_ptr<edit<double>> curve;
    double target = 1.0;
    double current = 0.0;
    double step = 0.0;

    void reset(double newTarget, double newCurrent)
    {
        target = newTarget;
        current = newCurrent;
        step = 0.0;
    }

    // target := curve(knob).
    void aim(float knob)
    {
        if (curve)
            target = curve->editProcessing(knob);
    }

    // Prepares the block's slope: a single sample keeps the previous gain.
    void begin(int n)
    {
        const double inc = n < 2 ? 0.0 : 1.0 / (n - 1);
        step = (target - current) * inc;
    }

    double at(int j) const { return current + j * step; }

    void end()
    {
        current = target;
        step = 0.0;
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
