#pragma once

#include <cmath>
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

    edit(int type, T valueAt1, T valueAt0, float sa, float sb, float sc, float sd)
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
