#pragma once

#include <algorithm>

// The reverse delay's window over one segment of `length` samples: parabolic
// edges of `edge` samples, 0 at the segment's ends and at the two samples of
// its half point, 1 in between.
namespace reverse
{
// The edge length a segment uses: `edge`, or less for a segment too short
// for a rising and a falling edge in each half. Without it the rising edge
// of a short segment ran into the half point and the window jumped from 1
// to 0 there: a click on every segment.
inline int usableEdge(int length, int edge)
{
    const int half = length / 2;
    return std::max(1, std::min(edge, (half - 1) / 2));
}

// The window at reverse position r (0 .. length - 1).
inline double window(int r, int length, int edge)
{
    const int h = length / 2;
    const double n = edge;
    const double q = -1.0 / (n * n);
    auto edgeAt = [q](double distance) { return 1.0 + q * distance * distance; };
    if (r <= edge)
        return edgeAt(r - n);
    if (r < h - edge - 1 || r > h + edge)
        return r >= length - edge - 1 ? edgeAt(r - (length - 1) + n) : 1.0;
    if (r < h)
        return edgeAt(r - (h - 1) + n);
    return edgeAt(r - h - n);
}
} // namespace reverse
