#pragma once

#include <cmath>
#include <cstddef>
#include <type_traits>

// A knob law: maps a normalised value x (0..1) onto a physical range.
// Type 0: sc + sa (x - sb)^sd; 1: x^sqrt(2); 2: an S-curve of steepness sa
// centred at sb; 3: a polynomial (polyTable, highest power first); any other
// type: the straight line. A falling range (valueAt1 < valueAt0) mirrors the
// curve from the x = 1 end. The integer form truncates its result.
template <typename T> class edit
{
public:
    using Result = std::conditional_t<std::is_integral_v<T>, int, float>;

    constexpr edit(int type, T valueAt1, T valueAt0, float sa, float sb, float sc, float sd)
        : type(type)
        , valueAt1(valueAt1)
        , valueAt0(valueAt0)
        , sa(sa)
        , sb(sb)
        , sc(sc)
        , sd(sd)
    {
    }

    Result editProcessing(float x) const
    {
        const bool falling = valueAt1 < valueAt0;
        if (falling)
            x = 1.0f - x;
        const float y = shape(x);
        const double low = static_cast<double>(falling ? valueAt1 : valueAt0);
        const double high = static_cast<double>(falling ? valueAt0 : valueAt1);
        const float result = static_cast<float>(low) + y * static_cast<float>(high - low);
        if constexpr (std::is_integral_v<T>)
            return static_cast<int>(result);
        else
            return result;
    }

    // Type 3: the law of a polynomial over 0..1 (its own value), single
    // precision coefficients, highest power first; the table must outlive the law.
    static constexpr edit polynomial(const float* table, int count)
    {
        edit law(3, T(1), T(0), 0.0f, 0.0f, 0.0f, 0.0f);
        law.polyTable = table;
        law.polyCount = count;
        return law;
    }

    const float* polyTable = nullptr;
    int type;
    T valueAt1;
    T valueAt0;
    float sa, sb, sc, sd;
    int polyCount = 0;

private:
    float shape(float x) const
    {
        switch (type)
        {
        case 0:
            return static_cast<float>(sc + sa * std::pow(static_cast<double>(x - sb), static_cast<double>(sd)));
        case 1:
            return std::pow(x, 1.4142135f);
        case 2:
        {
            const float atanA = std::atan(sa);
            return static_cast<float>((std::atan(2.0 * sa * (static_cast<double>(x) - sb)) + atanA) / (2.0 * atanA));
        }
        case 3:
        {
            if (polyTable == nullptr || polyCount <= 0)
                return 0.0f;
            float y = 0.0f;
            for (int i = 0; i < polyCount; ++i)
                y = y * x + polyTable[i];
            return y;
        }
        default:
            return x;
        }
    }
};

// The knob laws of the modules are constant data built at compile time.
using KnobLaw = edit<double>;

// The power law most knobs use: minValue + x^d (maxValue - minValue).
constexpr KnobLaw powerLaw(double maxValue, double minValue, float d)
{
    return KnobLaw(0, maxValue, minValue, 1.0f, 0.0f, 0.0f, d);
}

// The general shape: minValue + (c + a (x - b)^d) (maxValue - minValue).
// With a = -1, b = 1 it falls or rises from the x = 1 end.
constexpr KnobLaw shapeLaw(double maxValue, double minValue, float a, float b, float c, float d)
{
    return KnobLaw(0, maxValue, minValue, a, b, c, d);
}

// The compiler counts the coefficients.
template <std::size_t N> constexpr KnobLaw polynomialLaw(const float (&coefficients)[N])
{
    return KnobLaw::polynomial(coefficients, static_cast<int>(N));
}
