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

// One piece of the window: 1.0 throughout (flat), or an edge, at distance
// (r - offset) + shift from its centre; the positions from the one asked
// for to end - 1 lie in it.
struct Piece
{
    bool flat;
    int offset;
    double shift;
    int end;
};

// The piece reverse position r (0 .. length - 1) lies in, by window()'s
// conditions.
inline Piece pieceAt(int r, int length, int edge)
{
    const int h = length / 2;
    const double n = edge;
    if (r <= edge)
        return {false, 0, -n, std::min(edge + 1, length)};
    if (r < h - edge - 1)
        return {true, length - 1, n, h - edge - 1};
    if (r > h + edge)
        return r < length - edge - 1 ? Piece{true, length - 1, n, length - edge - 1}
                                     : Piece{false, length - 1, n, length};
    if (r < h)
        return {false, h - 1, n, h};
    return {false, h, -n, std::min(h + edge + 1, length)};
}

// The edges' curvature: an edge is 0 at a distance of `edge` samples.
inline double edgeCurve(int edge)
{
    const double n = edge;
    return -1.0 / (n * n);
}

// An edge's value at `distance` from its centre, on curvature q.
inline double edgeAt(double distance, double q) { return 1.0 + q * distance * distance; }

// The window at reverse position r (0 .. length - 1), sample by sample.
// pieceAt sorts positions by the same conditions for runs.
inline double window(int r, int length, int edge)
{
    const int h = length / 2;
    const double n = edge;
    const double q = edgeCurve(edge);
    if (r <= edge)
        return edgeAt(r - n, q);
    if (r < h - edge - 1 || r > h + edge)
        return r >= length - edge - 1 ? edgeAt(r - (length - 1) + n, q) : 1.0;
    if (r < h)
        return edgeAt(r - (h - 1) + n, q);
    return edgeAt(r - h - n, q);
}
} // namespace reverse
