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

// A fixed cascade gathered once into section chains for running over
// chunks. A run of more than kMaxRun neighbouring sections is cut into parts
// of kMaxRun and the rest, each its own chain: the section runner keeps a
// run of up to eight in order, its outputs handed on in registers, and
// costs more per section on a longer one. The samples are those of running each stage in
// turn.
class FixedChain
{
public:
    static constexpr int kMaxRun = 8;
    static constexpr int kMaxSteps = SectionChain::kMaxFilters;

    // At most SectionChain::kMaxFilters stages, gathered before they first
    // run (the runners are chosen here for every later run); the cascade
    // must not be rebuilt while this chain runs it.
    void gather(FixedCascade& cascade);
    void run(double* x, int count) const
    {
        if (count <= 0)
            return;
        for (int i = 0; i < stepCount; ++i)
            steps[i].run(list + steps[i].first, steps[i].count, x, count);
    }

private:
    // A run of sections through one runner, or a lone stage's own run.
    struct Step
    {
        kpm::dsp::SectionRunner run;
        int first;
        int count;
    };

    IIRFilter* list[SectionChain::kMaxFilters];
    Step steps[kMaxSteps];
    int stepCount = 0;
};
