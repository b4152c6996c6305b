#pragma once

// The Boost ranges of the three Types: the gain at Boost 1 and at Boost 0.
namespace voicing::Booster
{
inline constexpr double boostAt1[] = {7.200788312, 2.0810947775, 12.0};
inline constexpr double boostAt0[] = {0.800145388, 0.42153012125, 0.799999988};

// Type thresholds, the same for the display and for processing.
inline constexpr float midFrom = 0.333f;
inline constexpr float trebleFrom = 0.666f;

// Tone coefficient at Tone 0 (darkest).
inline constexpr double toneAt0 = 0.95;
} // namespace voicing::Booster
