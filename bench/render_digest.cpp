// Prints one digest per bundle of what it renders through a fixed session:
// three rates, knob sweeps with glides between blocks of changing length,
// program switches. A refactor meant to change no sample leaves every line
// as it was:
//   build/bench/kpm_render_digest > before.txt   (then again after, and diff)

#include "ModuleHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace kpmtest;

namespace
{
std::uint64_t render(const std::string& type, float rate)
{
    auto m = Module::load(type);
    if (!m || !m->object)
        return 0;
    m->setup(512, rate);
    const int ins = std::max(1, static_cast<int>(m->effect->numInputs));
    const int outs = std::max(1, static_cast<int>(m->effect->numOutputs));
    std::vector<std::vector<double>> in(8, std::vector<double>(4096)), out(8, std::vector<double>(4096));
    double* inp[8];
    double* outp[8];
    for (int c = 0; c < 8; ++c)
    {
        inp[c] = in[c].data();
        outp[c] = out[c].data();
    }
    SampleDigest d;
    long t = 0;
    const int lengths[] = {512, 1, 77, 512, 300, 4096, 64, 512};
    for (int round = 0; round < 48; ++round)
    {
        const int n = lengths[round % 8];
        for (int c = 0; c < ins; ++c)
            for (int i = 0; i < n; ++i)
            {
                const double s = static_cast<double>(t + i) / rate;
                in[c][i] =
                    (0.6 - 0.1 * c) * std::sin(2 * M_PI * (110.0 + 30 * c) * s) * std::exp(-3.0 * std::fmod(s, 0.7)) +
                    0.2 * std::sin(2 * M_PI * 2300.0 * s);
            }
        if (round % 6 == 3)
            for (int p = 0; p < m->numParams; ++p)
                m->object->setParameter(p, static_cast<float>(((round / 6 + 2 * p) % 11) / 10.0));
        if (round == 30 && m->effect->numPrograms > 1)
            m->object->setProgram(1);
        for (int c = 0; c < outs; ++c)
            std::fill(out[c].begin(), out[c].begin() + n, 0.0);
        m->process(inp, outp, n);
        for (int c = 0; c < outs; ++c)
            for (int i = 0; i < n; ++i)
                d.add(out[c][i]);
        for (int p = 0; p < m->numParams; ++p)
            d.add(m->object->getParameter(p));
        t += n;
    }
    return d.h;
}
} // namespace

int main()
{
    for (const std::string& type : builtBundles())
        for (float rate : {44100.0f, 48000.0f, 96000.0f})
            std::printf("%-14s %6.0f %016llx\n", type.c_str(), rate,
                        static_cast<unsigned long long>(render(type, rate)));
    return 0;
}
