#pragma once

#include "dsp/IIRFilter.h"

#include <cstddef>
#include <vector>

// A voicing table of filter stages, one entry per stage: design code,
// frequency (Hz), Q and gain (dB). freq2 and freq3 of every stage are 0.
struct CascadeTable
{
    const int* num;
    const double* freq;
    const double* q;
    const double* gain;
    int count;
};

template <std::size_t N>
constexpr CascadeTable cascadeTable(const int (&num)[N], const double (&freq)[N], const double (&q)[N],
                                    const double (&gain)[N])
{
    return CascadeTable{num, freq, q, gain, static_cast<int>(N)};
}

// A voicing without that cascade.
constexpr CascadeTable kNoStages{nullptr, nullptr, nullptr, nullptr, 0};

// The request for stage i of a table at fs. The design itself keeps every
// frequency below half the rate, so low rates stay stable.
inline filterPrm_tag cascadeRequest(const CascadeTable& table, int i, double fs)
{
    filterPrm_tag prm{};
    prm.type = table.num[i];
    prm.freq = table.freq[i];
    prm.q = table.q[i];
    prm.gain = table.gain[i];
    prm.fs = fs;
    return prm;
}

// A fixed chain of IIRFilter stages run in table order, time-invariant.
class FixedCascade
{
public:
    // Designs every stage of the table at fs with zero state (allocates:
    // call on the set-up path).
    void build(const CascadeTable& table, double fs)
    {
        std::vector<IIRFilter> fresh;
        fresh.reserve(static_cast<std::size_t>(table.count));
        for (int i = 0; i < table.count; ++i)
        {
            filterPrm_tag prm = cascadeRequest(table, i, fs);
            fresh.emplace_back(&prm);
        }
        stages.swap(fresh);
    }

    void run(double& x)
    {
        for (IIRFilter& f : stages)
            f.iirProcessing(&x);
    }

private:
    std::vector<IIRFilter> stages;
};
