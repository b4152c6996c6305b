// Measures what each module bundle costs on the audio thread: nanoseconds per
// stereo sample and the share of real time it takes, for the host rates and
// block sizes the engine sees.
//
//   kpm_bench                 every bundle in the resources folder
//   kpm_bench OD1 OutStage    the named bundles
//   kpm_bench --quick ...     a short run (checks that the bench works)

#include "ModuleHarness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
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

double nsPerSample(const std::string& type, double rate, int block, double seconds)
{
    auto m = Module::load(type);
    if (!m || !m->object)
        return -1.0;
    m->setup(block, static_cast<float>(rate));
    // Switch everything on at mid settings so the whole chain runs.
    for (int p = 0; p < m->numParams; ++p)
        m->object->setParameter(p, p == 0 ? 1.0f : 0.5f);
    StereoBlock b(block);
    long phase = 0;
    for (int i = 0; i < 16; ++i)
    {
        fillSignal(b, block, rate, phase);
        m->process(b, block);
    }
    using clock = std::chrono::steady_clock;
    long samples = 0;
    std::chrono::duration<double> busy{0};
    const auto start = clock::now();
    while (clock::now() - start < std::chrono::duration<double>(seconds))
    {
        fillSignal(b, block, rate, phase);
        const auto t0 = clock::now();
        m->process(b, block);
        busy += clock::now() - t0;
        samples += block;
    }
    return samples > 0 ? busy.count() * 1e9 / static_cast<double>(samples) : -1.0;
}
} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    std::vector<std::string> types;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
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

    const double rates[] = {44100.0, 48000.0};
    const int blocks[] = {32, 64, 256, 4096};
    int failures = 0;
    std::printf("%-22s %8s %6s %12s %10s %12s\n", "module", "rate", "block", "ns/sample", "cpu %", "x realtime");
    for (const std::string& type : types)
        for (double rate : rates)
            for (int block : blocks)
            {
                const double ns = nsPerSample(type, rate, block, quick ? 0.01 : 0.25);
                if (ns < 0.0)
                {
                    std::printf("%-22s %8.0f %6d %14s\n", type.c_str(), rate, block, "not loadable");
                    ++failures;
                    continue;
                }
                // Share of one core at this rate, and how many times faster
                // than real time one core runs the module.
                const double load = ns * rate * 1e-9;
                std::printf("%-22s %8.0f %6d %12.2f %10.4f %12.1f\n", type.c_str(), rate, block, ns, load * 100.0,
                            1.0 / load);
            }
    // A bundle that does not load is a failed run (the smoke run in the test
    // script relies on it).
    return failures == 0 ? 0 : 1;
}
