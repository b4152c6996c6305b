#pragma once

#include "dsp/StageCascade.h"

#include <cstddef>

// The cabinets' and microphones' filter chains are stage cascades built from
// a voicing table of design code, frequency (Hz), Q and gain (dB) per stage
// and run on their fixed designs: they never glide.
using CascadeTable = StageTable;
using FixedCascade = StageCascade;

template <std::size_t N>
constexpr CascadeTable cascadeTable(const int (&num)[N], const double (&freq)[N], const double (&q)[N],
                                    const double (&gain)[N])
{
    return stageTable(num, freq, q, gain);
}

// A voicing without that cascade.
constexpr CascadeTable kNoStages{nullptr, nullptr, nullptr, nullptr, 0};
