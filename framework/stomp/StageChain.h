#pragma once

#include "dsp/IIRFilter.h"

#include <cstddef>
#include <vector>

// A voicing table of filter stages, one entry per stage: design code,
// frequency (Hz), Q and gain (dB). Models keep them as class statics named
// num_<Place>, freq_<Place>, q_<Place> and gain_<Place>.
struct StageTable
{
    const int* num;
    const double* freq;
    const double* q;
    const double* gain;
    int count;
};

template <std::size_t N>
constexpr StageTable stageTable(const int (&num)[N], const double (&freq)[N], const double (&q)[N],
                                const double (&gain)[N])
{
    return StageTable{num, freq, q, gain, static_cast<int>(N)};
}

// A cascade of IIRFilter stages run in order. A stage redesigned with a
// glide runs through the gliding processing until the glide has landed on
// the new design (n + 1 samples), then through the plain one: from there on
// both give the same samples.
class StageChain
{
public:
    // Drops every stage and designs the next ones at fs (allocates: call on
    // the set-up path).
    void reset(double fs);
    void add(int type, double freq, double q, double gainDb);
    void addTable(const StageTable& table);
    // reset(fs), then every stage of the table in table order.
    void build(const StageTable& table, double fs)
    {
        reset(fs);
        addTable(table);
    }

    int size() const { return static_cast<int>(stages.size()); }
    IIRFilter& stage(int i) { return stages[static_cast<size_t>(i)]; }

    // Glides stage i to a new design over n samples (n >= 1).
    void glide(int i, int type, double freq, double q, double gainDb, int n);
    // Redesigns stage i at once.
    void redesign(int i, int type, double freq, double q, double gainDb);
    void refresh(int i) { stage(i).refresh(); }

    double process(double x)
    {
        IIRFilter* stage = stages.data();
        int* left = glideLeft.data();
        const size_t count = stages.size();
        for (size_t i = 0; i < count; ++i)
        {
            if (left[i] > 0)
            {
                stage[i].ipIirProcessing(&x);
                --left[i];
            }
            else
                stage[i].iirProcessing(&x);
        }
        return x;
    }

private:
    filterPrm_tag request(int type, double freq, double q, double gainDb) const;

    double rate = 44100.0;
    std::vector<IIRFilter> stages;
    // Samples until each stage's glide has landed.
    std::vector<int> glideLeft;
};
