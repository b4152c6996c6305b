#pragma once

// The Boost ranges of the three Types: the gain at Boost 1 and at Boost 0.
struct BoosterTables
{
    static constexpr double boostAt1[] = {7.200788312, 2.0810947775, 12.0};
    static constexpr double boostAt0[] = {0.800145388, 0.42153012125, 0.799999988};

    // Type thresholds, the same for the display and for processing.
    static constexpr float midFrom = 0.333f;
    static constexpr float trebleFrom = 0.666f;

    // Tone coefficient at Tone 0 (darkest).
    static constexpr double toneAt0 = 0.95;
};
