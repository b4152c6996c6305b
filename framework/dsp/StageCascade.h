#pragma once

#include "dsp/IIRFilter.h"

#include <cassert>
#include <cstddef>
#include <vector>

// A voicing table of filter stages, one entry per stage: design code,
// frequency (Hz), Q and gain (dB); no gains designs every stage flat (the
// tone stacks, redesigned from the knobs before they sound).
struct StageTable
{
    const int* num;
    const double* freq;
    const double* q;
    const double* gain;
    int count;
};

// The table of four (or three) rows of one length: the compiler checks that
// the rows agree and counts the stages.
template <std::size_t N>
constexpr StageTable stageTable(const int (&num)[N], const double (&freq)[N], const double (&q)[N],
                                const double (&gain)[N])
{
    return StageTable{num, freq, q, gain, static_cast<int>(N)};
}

template <std::size_t N>
constexpr StageTable stageTable(const int (&num)[N], const double (&freq)[N], const double (&q)[N])
{
    return StageTable{num, freq, q, nullptr, static_cast<int>(N)};
}

// Filters gathered from one or more cascades that run one after the other
// on the same samples: run() puts each run of neighbouring sections in
// transposed direct form through one loop (runSections), so a chain that
// spans cascades overlaps their recursions too. On the filters' fixed
// coefficients: a gliding stage is not added.
class SectionChain
{
public:
    static constexpr int kMaxFilters = 32;

    void clear() { n = 0; }
    bool full() const { return n == kMaxFilters; }
    // At most kMaxFilters in all.
    void add(IIRFilter& f) { list[n++] = &f; }

    void run(double* x, int count) const
    {
        int i = 0;
        while (i < n)
        {
            int k = 0;
            while (i + k < n && list[i + k]->getForm() != 0)
                ++k;
            if (k <= 1)
                list[i++]->runBlock(x, count);
            else
            {
                kpm::dsp::runSections(list + i, k, x, count);
                i += k;
            }
        }
    }

private:
    IIRFilter* list[kMaxFilters];
    int n = 0;
};

// A cascade of IIRFilter stages run in table order, the one every family's
// models build their filter chains from. A stage redesigned with a glide
// runs through the gliding processing until the glide has landed on the new
// design (n + 1 samples), then through the plain one: from there on both give
// the same samples.
class StageCascade
{
public:
    // How the stages of a fresh build take their first sample.
    enum class Start
    {
        settled, // on their design
        gliding, // ramping in from zero over one sample, as a stage that never glided
    };

    // Builds every stage of the table at fs, replacing the previous ones
    // (allocates: call on the set-up path).
    void build(const StageTable& table, double fs, Start start = Start::settled);
    // Drops every stage; add() appends stages designed at fs.
    void reset(double fs);
    void add(int type, double freq, double q, double gainDb);

    int size() const { return static_cast<int>(stages.size()); }
    IIRFilter& stage(int i) { return stages[static_cast<std::size_t>(i)]; }
    IIRFilter& operator[](int i) { return stage(i); }

    // Glides stage i to a new design at the cascade's rate over n samples (n >= 1).
    void glide(int i, int type, double freq, double q, double gainDb, int n);
    // Redesigns stage i at once.
    void redesign(int i, int type, double freq, double q, double gainDb);
    void refresh(int i) { stage(i).refresh(); }

    // Every stage, gliding ones on their gliding coefficients.
    double process(double x)
    {
        process(x, 0, size());
        return x;
    }
    // Stages from .. to - 1, gliding ones on their gliding coefficients.
    void process(double& x, int from, int to)
    {
        IIRFilter* f = stages.data();
        int* left = glideLeft.data();
        for (int i = from; i < to; ++i)
        {
            if (left[i] > 0)
            {
                f[i].ipIirProcessing(&x);
                --left[i];
            }
            else
                f[i].iirProcessing(&x);
        }
    }
    // Stages from .. to - 1 on their fixed coefficients.
    void run(double& x, int from, int to)
    {
        IIRFilter* f = stages.data();
        for (int i = from; i < to; ++i)
            f[i].iirProcessing(&x);
    }
    void run(double& x) { run(x, 0, size()); }

    // The same over count consecutive samples: each run of neighbouring
    // sections in transposed direct form through one loop (see
    // SectionChain), a smoother on its own.
    void runEach(double* x, int count, int from, int to)
    {
        SectionChain chain;
        while (from < to)
        {
            chain.clear();
            from = addTo(chain, from, to);
            chain.run(x, count);
        }
    }
    // Adds stages from .. to - 1 (on their fixed coefficients) to chain, as
    // many as it takes; answers the first stage not added.
    int addTo(SectionChain& chain, int from, int to)
    {
        for (; from < to && !chain.full(); ++from)
            chain.add(stage(from));
        return from;
    }
    void runEach(double* x, int count) { runEach(x, count, 0, size()); }
    void processEach(double* x, int count, int from, int to)
    {
        IIRFilter* f = stages.data();
        int* left = glideLeft.data();
        if (settled(from, to))
        {
            runEach(x, count, from, to);
            return;
        }
        for (int i = from; i < to; ++i)
        {
            if (i + 1 < to && left[i] == 0 && left[i + 1] == 0 && pairs(f[i], f[i + 1]))
            {
                runSectionPair(f[i], f[i + 1], x, count);
                ++i;
                continue;
            }
            const int gliding = left[i] < count ? left[i] : count;
            if (gliding > 0)
            {
                f[i].rampBlock(x, gliding);
                left[i] -= gliding;
            }
            f[i].runBlock(x + gliding, count - gliding);
        }
    }
    // True when no stage from .. to - 1 is gliding: processEach is runEach.
    bool settled(int from, int to) const
    {
        for (int i = from; i < to; ++i)
            if (glideLeft[static_cast<std::size_t>(i)] > 0)
                return false;
        return true;
    }
    void processEach(double* x, int count) { processEach(x, count, 0, size()); }

private:
    // Two sections that can run in step: both in transposed direct form.
    static bool pairs(const IIRFilter& a, const IIRFilter& b) { return a.getForm() != 0 && b.getForm() != 0; }

    filterPrm_tag request(int type, double freq, double q, double gainDb) const;

    double rate = 44100.0;
    std::vector<IIRFilter> stages;
    // Samples until each stage's glide has landed.
    std::vector<int> glideLeft;
};

// Cascades (or stage ranges of them) and lone filters that run one after
// the other on the same count samples, in the order given:
//     CascadeRun(x, n).then(eq).fixed(revise).then(*dcFilter).run();
// While no range added with then() glides, everything runs as one
// SectionChain (at most kMaxFilters filters in all); else each then() range
// through processEach, each fixed() range through runEach and each filter
// through runBlock. fixed() ranges are not asked whether they glide: they
// run on their fixed coefficients either way. Allocates nothing.
class CascadeRun
{
public:
    static constexpr int kMaxParts = 8;

    CascadeRun(double* samples, int sampleCount)
        : x(samples)
        , count(sampleCount)
    {
    }

    CascadeRun& then(StageCascade& c) { return then(c, 0, c.size()); }
    CascadeRun& then(StageCascade& c, int from, int to) { return push(&c, nullptr, from, to, true); }
    CascadeRun& fixed(StageCascade& c) { return fixed(c, 0, c.size()); }
    CascadeRun& fixed(StageCascade& c, int from, int to) { return push(&c, nullptr, from, to, false); }
    CascadeRun& then(IIRFilter& f) { return push(nullptr, &f, 0, 0, false); }

    void run() const;

private:
    struct Part
    {
        StageCascade* cascade;
        IIRFilter* filter;
        int from, to;
        bool watched; // glides are asked for and followed (processEach)
    };

    CascadeRun& push(StageCascade* c, IIRFilter* f, int from, int to, bool watched)
    {
        assert(n < kMaxParts);
        parts[n++] = Part{c, f, from, to, watched};
        return *this;
    }

    double* x;
    int count;
    Part parts[kMaxParts];
    int n = 0;
};

// The DC blocker at the end of a chain: first-order high-pass at 20 Hz.
IIRFilter makeDcBlocker(double fs);
