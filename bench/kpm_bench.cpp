// Measures what each module bundle costs on the audio thread: nanoseconds per
// stereo sample and the share of real time it takes, for the host rates and
// block sizes the engine sees.
//
//   kpm_bench                 every bundle in the resources folder
//   kpm_bench OD1 OutStage    the named bundles
//   kpm_bench --quick ...     a short run (checks that the bench works)
//   kpm_bench --kernel Type   one second at 48 kHz in blocks of 64 and no
//                             timing: what bench/callgrind.sh counts the
//                             instructions of (kpm_bench_process_block)

#include "ModuleHarness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

using namespace kpmtest;

namespace
{
std::vector<std::string> allBundles()
{
    std::vector<std::string> types;
    if (DIR* dir = opendir(resourcesDir().c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".kpm") == 0)
                types.push_back(name.substr(0, name.size() - 4));
        }
        closedir(dir);
    }
    std::sort(types.begin(), types.end());
    return types;
}

// Guitar-like test signal: a decaying pluck repeated, never silent.
void fillSignal(StereoBlock& b, int n, double rate, long& phase)
{
    for (int i = 0; i < n; ++i, ++phase)
    {
        const double t = static_cast<double>(phase % static_cast<long>(rate)) / rate;
        const double v = 0.5 * std::exp(-3.0 * t) * std::sin(2.0 * M_PI * 110.0 * t) + 1e-4;
        b.left[static_cast<size_t>(i)] = v;
        b.right[static_cast<size_t>(i)] = v;
    }
}

// Loads the module, switches everything on at mid settings so the whole
// chain runs, and lets it settle for 16 blocks.
std::unique_ptr<Module> prepared(const std::string& type, double rate, int block, StereoBlock& b, long& phase)
{
    auto m = Module::load(type);
    if (!m || !m->object)
        return nullptr;
    m->setup(block, static_cast<float>(rate));
    for (int p = 0; p < m->numParams; ++p)
        m->object->setParameter(p, p == 0 ? 1.0f : 0.5f);
    for (int i = 0; i < 16; ++i)
    {
        fillSignal(b, block, rate, phase);
        m->process(b, block);
    }
    return m;
}

struct Timing
{
    double nsPerSample = -1.0;
    double worstShare = 0.0; // the slowest block's time over the block's period
};

Timing measure(const std::string& type, double rate, int block, double seconds)
{
    StereoBlock b(block);
    long phase = 0;
    auto m = prepared(type, rate, block, b, phase);
    if (!m)
        return {};
    using clock = std::chrono::steady_clock;
    long samples = 0;
    std::chrono::duration<double> busy{0}, worst{0};
    const auto start = clock::now();
    while (clock::now() - start < std::chrono::duration<double>(seconds))
    {
        fillSignal(b, block, rate, phase);
        const auto t0 = clock::now();
        m->process(b, block);
        const std::chrono::duration<double> took = clock::now() - t0;
        busy += took;
        worst = std::max(worst, took);
        samples += block;
    }
    Timing t;
    if (samples > 0)
    {
        t.nsPerSample = busy.count() * 1e9 / static_cast<double>(samples);
        t.worstShare = worst.count() * rate / block;
    }
    return t;
}
} // namespace

// The counted part of a kernel run: callgrind collects inside this function
// only, so the signal's own cost stays out of the figure.
extern "C" __attribute__((noinline, noclone)) void kpm_bench_process_block(Module* m, StereoBlock* b, int frames)
{
    m->process(*b, frames);
}

namespace
{
int kernel(const std::vector<std::string>& types)
{
    const double rate = 48000.0;
    const int block = 64;
    int failures = 0;
    for (const std::string& type : types)
    {
        StereoBlock b(block);
        long phase = 0;
        auto m = prepared(type, rate, block, b, phase);
        if (!m)
        {
            std::printf("%s not loadable\n", type.c_str());
            ++failures;
            continue;
        }
        for (int i = 0; i < static_cast<int>(rate) / block; ++i)
        {
            fillSignal(b, block, rate, phase);
            kpm_bench_process_block(m.get(), &b, block);
        }
        std::printf("%s %d samples\n", type.c_str(), static_cast<int>(rate) / block * block);
    }
    return failures == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    bool quick = false, kernelOnly = false;
    std::vector<std::string> types;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--kernel") == 0)
            kernelOnly = true;
        else
            types.emplace_back(argv[i]);
    }
    if (types.empty())
        types = allBundles();
    if (types.empty())
    {
        std::fprintf(stderr, "no bundles found in %s\n", resourcesDir().c_str());
        return 1;
    }
    if (kernelOnly)
        return kernel(types);

    const double rates[] = {44100.0, 48000.0};
    const int blocks[] = {32, 64, 256, 4096};
    int failures = 0;
    std::printf("%-22s %8s %6s %12s %10s %12s %12s\n", "module", "rate", "block", "ns/sample", "cpu %", "x realtime",
                "worst blk %");
    for (const std::string& type : types)
        for (double rate : rates)
            for (int block : blocks)
            {
                const Timing timing = measure(type, rate, block, quick ? 0.01 : 0.25);
                const double ns = timing.nsPerSample;
                if (ns < 0.0)
                {
                    std::printf("%-22s %8.0f %6d %14s\n", type.c_str(), rate, block, "not loadable");
                    ++failures;
                    continue;
                }
                // Share of one core at this rate, and how many times faster
                // than real time one core runs the module; the slowest
                // single block as a share of its period (what a deadline
                // sees, scheduling hiccups included).
                const double load = ns * rate * 1e-9;
                std::printf("%-22s %8.0f %6d %12.2f %10.4f %12.1f %12.2f\n", type.c_str(), rate, block, ns,
                            load * 100.0, 1.0 / load, timing.worstShare * 100.0);
            }
    // A bundle that does not load is a failed run (the smoke run in the test
    // script relies on it).
    return failures == 0 ? 0 : 1;
}
