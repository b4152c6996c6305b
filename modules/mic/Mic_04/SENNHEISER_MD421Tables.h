#pragma once

// The capsule EQ of SENNHEISER_MD421 (design code, Hz, Q, dB per stage) and the gain after it.
namespace SENNHEISER_MD421Tables
{
constexpr int SENNHEISER_MD421Num[] = {1, 10, 10, 10, 10, 10, 10, 10, 10, 6};
constexpr double SENNHEISER_MD421Frq[] = {47.0, 100.0, 2000.0, 3100.0, 4250.0, 5250.0, 5900.0, 7200.0, 9000.0, 13000.0};
constexpr double SENNHEISER_MD421Q[] = {0.9, 1.0, 1.0, 4.0, 8.0, 20.0, 15.0, 10.0, 10.0, 2.3};
constexpr double SENNHEISER_MD421Gain[] = {0.0, 3.4, 1.0, 3.0, 8.2, -6.2, 3.0, 6.2, -3.3, 1.0};
constexpr double outputGain = 1.22320711904993; // +1.75 dB
} // namespace SENNHEISER_MD421Tables
