#pragma once

#include <vector>

// The floor's shielded cable pieces. Every piece is one level change (or the
// straight run) 213 pixels wide; the floor places it with a fixed y offset
// from its jack line, so where the cable enters and leaves a piece is fixed:
// with the straight run's centre row c, a piece's ends lie at these rows.
namespace artgen
{
enum class CableStyle
{
    plain,
    lit,
    shadow
};

inline constexpr int kCableWidth = 213;
inline constexpr int kCableCentre = 95;

struct CableShape
{
    const char* name;
    int height;
    int startRow; // centre row in the left column
    int endRow;   // centre row in the right column
};

inline const std::vector<CableShape>& cableShapes()
{
    constexpr int c = kCableCentre;
    static const std::vector<CableShape> shapes = {
        {"h", 161, c, c},
        {"0to1", 316, c - 24, c + 186},
        {"0to2", 500, c - 17, c + 377},
        {"1to0", 316, c + 187, c - 23},
        {"1to2", 291, c - 28, c + 156},
        {"2to0", 500, c + 377, c - 17},
        {"2to1", 291, c + 156, c - 28},
    };
    return shapes;
}
} // namespace artgen
