// Cost of one filter section per sample: IIRFilter::iirProcessing with fixed
// coefficients and ipIirProcessing in the middle of a glide, for a few design
// types. Run by hand on a Release build:
//   build-release/bench/kpm_dsp_bench [--quick]

#include "dsp/IIRFilter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
struct Design
{
    const char* name;
    int type;
};

constexpr Design kDesigns[] = {{"0 first-order low-pass", 0},
                               {"2 Butterworth low-pass", 2},
                               {"6 resonant low-pass", 6},
                               {"10 peaking", 10},
                               {"13 smoother", 13}};

volatile double sink;

template <typename Step> double nsPerSample(IIRFilter& f, long samples, Step step)
{
    double acc = 0.0;
    double x = 0.25;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < samples; ++i)
    {
        double s = x;
        step(f, &s);
        acc += s;
        x = -x * 0.999 + 1e-3; // keeps the input moving without a table
    }
    const auto end = std::chrono::steady_clock::now();
    sink = acc;
    return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(samples);
}
} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const long samples = quick ? 100000L : 20000000L;
    std::printf("%-26s %14s %14s\n", "type", "iir ns/smp", "glide ns/smp");
    for (const Design& d : kDesigns)
    {
        filterPrm_tag from{d.type, 800.0, 300.0, 3000.0, 0.9, 4.0, 48000.0};
        filterPrm_tag to{d.type, 2400.0, 500.0, 6000.0, 2.0, -6.0, 48000.0};
        IIRFilter plain(&from);
        const double iir = nsPerSample(plain, samples, [](IIRFilter& f, double* s) { f.iirProcessing(s); });
        IIRFilter gliding(&from);
        // Longer than the run, so every sample is mid-glide.
        gliding.ipFDexcute(&to, static_cast<int>(samples + 1));
        const double glide = nsPerSample(gliding, samples, [](IIRFilter& f, double* s) { f.ipIirProcessing(s); });
        std::printf("%-26s %14.2f %14.2f\n", d.name, iir, glide);
    }
    return 0;
}
