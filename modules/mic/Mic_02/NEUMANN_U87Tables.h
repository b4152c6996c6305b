#pragma once

// The capsule EQ of NEUMANN_U87 (design code, Hz, Q, dB per stage) and the gain after it.
namespace NEUMANN_U87Tables
{
constexpr int NEUMANN_U87Num[] = {7, 10, 10, 10, 10, 10, 10, 10, 10, 6};
constexpr double NEUMANN_U87Frq[] = {76.0, 1900.0, 3340.0, 3900.0, 5500.0, 6500.0, 9200.0, 11000.0, 13500.0, 13000.0};
constexpr double NEUMANN_U87Q[] = {1.0, 1.0, 5.0, 5.0, 7.0, 7.0, 8.0, 9.0, 8.0, 0.7};
constexpr double NEUMANN_U87Gain[] = {0.0, -0.9, -1.9, 1.6, -1.5, 2.3, -1.5, 2.2, 2.4, 1.0};
constexpr double outputGain = 1.865380156; // +5.42 dB
} // namespace NEUMANN_U87Tables
