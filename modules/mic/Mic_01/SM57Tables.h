#pragma once

// The capsule EQ of SM57 (design code, Hz, Q, dB per stage) and the gain after it.
namespace SM57Tables
{
constexpr int sm57Num[] = {7, 10, 10, 10, 10, 10, 10, 10, 6};
constexpr double sm57Frq[] = {45.0, 450.0, 2700.0, 3470.0, 8200.0, 6050.0, 10000.0, 12200.0, 13000.0};
constexpr double sm57Q[] = {0.5, 1.0, 6.0, 7.0, 10.0, 3.0, 8.0, 10.0, 1.0};
constexpr double sm57Gain[] = {0.0, -1.2, 0.7, 1.4, -3.0, 6.0, 4.6, -2.0, 1.0};
constexpr double outputGain = 1.58489319246111; // +4.00 dB
} // namespace SM57Tables
