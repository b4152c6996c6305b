#pragma once

#include <cmath>

// Where the output meter's needle lives on the VU pictures: the needle turns
// about the pivot, reaches the given length, and sweeps between the two
// angles (degrees counter-clockwise from the positive x axis, y growing
// downwards on screen).
namespace artgen::vu
{
inline constexpr float pivotX = 72.0f;
inline constexpr float pivotY = 114.0f;
inline constexpr float needleLength = 63.0f;
inline constexpr float minAngle = 51.0f;
inline constexpr float maxAngle = 129.0f;
inline constexpr float scaleMin = -20.0f;

// The needle angle of a level in dB: the scale minimum at 129 degrees, 0 dB at
// 76 and +4 dB at 51.
inline float angleOfDb(float db)
{
    const float a = db < 0.0f ? 129.0f - 53.0f * (db - scaleMin) / (0.0f - scaleMin) : 76.0f - 25.0f * db / 4.0f;
    return a < minAngle ? minAngle : (a > maxAngle ? maxAngle : a);
}

// True when (x, y) lies where the needle can be: within its length of the
// pivot and between its two end angles.
inline bool inSweep(float x, float y)
{
    const float dx = x - pivotX;
    const float dy = pivotY - y;
    if (dx * dx + dy * dy > needleLength * needleLength)
        return false;
    const float a = std::atan2(dy, dx) * 180.0f / 3.14159265f;
    return a >= minAngle && a <= maxAngle;
}
} // namespace artgen::vu
