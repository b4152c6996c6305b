#pragma once

// The capsule EQ of AKG_C414 (design code, Hz, Q, dB per stage) and the gain after it.
namespace AKG_C414Tables
{
constexpr int AKG_C414Num[] = {1, 10, 10, 10, 10, 10, 10, 10, 10, 6, 10, 10, 10, 10};
constexpr double AKG_C414Frq[] = {35.0,   100.0,   230.0,   1750.0, 4200.0, 10000.0, 7000.0,
                                  8700.0, 12000.0, 14500.0, 3300.0, 7200.0, 5600.0,  15000.0};
constexpr double AKG_C414Q[] = {0.7, 0.8, 4.0, 1.5, 1.5, 15.0, 9.0, 10.0, 4.0, 1.0, 5.0, 10.0, 10.0, 8.0};
constexpr double AKG_C414Gain[] = {0.0, 1.3, 0.3, -1.9, -3.2, 1.0, 2.0, -3.0, -2.3, 1.0, -1.0, 1.7, -1.0, 1.3};
constexpr double outputGain = 2.063247102; // +6.29 dB
} // namespace AKG_C414Tables
