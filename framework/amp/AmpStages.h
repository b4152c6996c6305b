#pragma once

#include "dsp/IIRFilter.h"

#include <cstddef>
#include <vector>

// A design request with the fields the amp models use; freq2 and freq3 stay 0.
inline filterPrm_tag stageRequest(int type, double freq, double q, double gain, double fs)
{
    filterPrm_tag prm{};
    prm.type = type;
    prm.freq = freq;
    prm.q = q;
    prm.gain = gain;
    prm.fs = fs;
    return prm;
}

// Starts a glide of f to a new design over n samples (n >= 1).
inline void glideTo(IIRFilter& f, int type, double freq, double q, double gain, double fs, int n)
{
    filterPrm_tag prm = stageRequest(type, freq, q, gain, fs);
    f.ipFDexcute(&prm, n);
}

// One group of stages (pre, post, eq, power, revise ...): one filter per row
// of the group's static tables, run in table order.
class StageGroup
{
public:
    // gain may be null: every stage is then designed flat (the tone stacks).
    void build(const int* num, const double* frq, const double* q, const double* gain, int count, double fs);

    IIRFilter& operator[](int i) { return filters[static_cast<std::size_t>(i)]; }
    int size() const { return static_cast<int>(filters.size()); }

    // Starts a glide of stage i to a new design over n samples (n >= 1).
    void glideTo(int i, int type, double freq, double q, double gain, double fs, int n)
    {
        ::glideTo((*this)[i], type, freq, q, gain, fs, n);
        // The glide reads positions 0 .. n; afterwards the gliding and the
        // plain run compute the same sample.
        glideLeft[static_cast<std::size_t>(i)] = n + 1;
    }

    // Stages from .. to - 1 on fixed coefficients.
    void run(double& x, int from, int to)
    {
        IIRFilter* f = filters.data();
        for (int i = from; i < to; ++i)
            f[i].iirProcessing(&x);
    }
    void run(double& x) { run(x, 0, size()); }

    // Stages from .. to - 1 on their gliding coefficients.
    void glide(double& x, int from, int to)
    {
        IIRFilter* f = filters.data();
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
    void glide(double& x) { glide(x, 0, size()); }

    // The same over count consecutive samples, one stage at a time.
    void runEach(double* x, int count, int from, int to)
    {
        IIRFilter* f = filters.data();
        for (int i = from; i < to; ++i)
            for (int r = 0; r < count; ++r)
                f[i].iirProcessing(&x[r]);
    }
    void runEach(double* x, int count) { runEach(x, count, 0, size()); }

    void glideEach(double* x, int count, int from, int to)
    {
        IIRFilter* f = filters.data();
        int* left = glideLeft.data();
        for (int i = from; i < to; ++i)
        {
            int r = 0;
            for (; r < count && left[i] > 0; ++r, --left[i])
                f[i].ipIirProcessing(&x[r]);
            for (; r < count; ++r)
                f[i].iirProcessing(&x[r]);
        }
    }
    void glideEach(double* x, int count) { glideEach(x, count, 0, size()); }

private:
    std::vector<IIRFilter> filters;
    std::vector<int> glideLeft;
};

// The DC blocker at the end of a chain: first-order high-pass at 20 Hz.
IIRFilter makeDcBlocker(double fs);
