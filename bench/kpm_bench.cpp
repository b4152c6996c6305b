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
//   kpm_bench --kernel --knobs Type
//                             the same, then one block after each knob
//                             move: what bench/callgrind-worst.sh counts
//                             block by block (kpm_bench_block)
//   kpm_bench --worst Type    the kernel's session with knob moves seven
//                             times: each block's least thread CPU time,
//                             the worst and the median of them
//   kpm_bench Type@19=0       parameter 19 set to 0 after the mid settings
//                             (a channel of a multi-channel amp); the
//                             multi-channel amps named alone run once per
//                             channel
//   kpm_bench A+B@3=1+C       a chain: the modules one after another on the
//                             same block, each stage's outputs the next
//                             one's inputs (a mono output feeds both)

#include "ModuleHarness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace kpmtest;

namespace
{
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

// One run: a bundle and the parameters set after the mid settings.
struct Run
{
    std::string type;
    std::vector<std::pair<int, float>> settings;
    std::string label;
};

// "Type@index=value@index=value".
Run parseRun(const std::string& arg)
{
    Run r;
    r.label = arg;
    const size_t at = arg.find('@');
    r.type = arg.substr(0, at);
    for (size_t pos = at; pos != std::string::npos;)
    {
        const size_t next = arg.find('@', pos + 1);
        const std::string item = arg.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        const size_t eq = item.find('=');
        if (eq != std::string::npos)
            r.settings.emplace_back(std::atoi(item.substr(0, eq).c_str()),
                                    static_cast<float>(std::atof(item.substr(eq + 1).c_str())));
        pos = next;
    }
    return r;
}

// The channels of the multi-channel amps, each its own run.
std::vector<Run> channelRuns(const std::string& type)
{
    struct Channel
    {
        const char* type;
        const char* name;
        std::vector<std::pair<int, float>> settings;
    };
    static const Channel channels[] = {
        {"MultiAmp_01", "CLEAN", {{19, 0.0f}}},
        {"MultiAmp_01", "VINTAGE", {{19, 0.5f}}},
        {"MultiAmp_01", "MODERN", {{19, 1.0f}}},
        {"MultiAmp_02", "clean", {{8, 0.0f}, {9, 0.0f}}},
        {"MultiAmp_02", "crunch", {{8, 0.0f}, {9, 1.0f}}},
        {"MultiAmp_02", "lead", {{8, 1.0f}}},
        {"MultiAmp_03", "CHANNEL1", {{1, 0.0f}, {7, 1.0f}}},
        {"MultiAmp_03", "CHANNEL2", {{1, 0.5f}, {7, 1.0f}}},
        {"MultiAmp_03", "CHANNEL3", {{1, 1.0f}, {7, 1.0f}}},
        {"MultiAmp_04", "CLEAN", {{8, 1.0f}}},
        {"MultiAmp_04", "DRIVE", {{8, 0.0f}}},
    };
    std::vector<Run> runs;
    for (const Channel& c : channels)
        if (type == c.type)
            runs.push_back({type, c.settings, type + "/" + c.name});
    if (runs.empty())
        runs.push_back({type, {}, type});
    return runs;
}

// "A+B@3=1+C": the runs of a chain's stages; one stage for a lone module.
std::vector<Run> chainStages(const std::string& arg)
{
    std::vector<Run> stages;
    for (size_t pos = 0;;)
    {
        const size_t plus = arg.find('+', pos);
        stages.push_back(parseRun(arg.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos)));
        if (plus == std::string::npos)
            return stages;
        pos = plus + 1;
    }
}

// The modules of one run: a lone module, or a chain's stages in order.
struct Rig
{
    std::vector<Run> runs;
    std::vector<std::unique_ptr<Module>> stages;

    // Every stage in turn on the block; counted is called for each stage.
    template <typename Step> void process(StereoBlock& b, int frames, Step&& counted)
    {
        for (size_t k = 0; k < stages.size(); ++k)
        {
            if (k > 0)
            {
                const bool stereo = stages[k - 1]->effect->numOutputs > 1;
                std::copy_n(b.outLeft.begin(), frames, b.left.begin());
                std::copy_n((stereo ? b.outRight : b.outLeft).begin(), frames, b.right.begin());
            }
            counted(stages[k].get(), frames);
        }
    }
    void process(StereoBlock& b, int frames)
    {
        process(b, frames, [&b](Module* m, int n) { m->process(b, n); });
    }
};

// Loads the modules, switches everything on at mid settings so the whole
// chain runs, applies the runs' settings and lets them settle for 16 blocks.
std::unique_ptr<Rig> prepared(const Run& run, double rate, int block, StereoBlock& b, long& phase)
{
    auto rig = std::make_unique<Rig>();
    rig->runs = run.type.find('+') == std::string::npos ? std::vector<Run>{run} : chainStages(run.label);
    for (const Run& stage : rig->runs)
    {
        auto m = Module::load(stage.type);
        if (!m || !m->object)
            return nullptr;
        m->setup(block, static_cast<float>(rate));
        for (int p = 0; p < m->numParams; ++p)
            m->object->setParameter(p, p == 0 ? 1.0f : 0.5f);
        for (const auto& s : stage.settings)
            m->object->setParameter(s.first, s.second);
        rig->stages.push_back(std::move(m));
    }
    for (int i = 0; i < 16; ++i)
    {
        fillSignal(b, block, rate, phase);
        rig->process(b, block);
    }
    return rig;
}

struct Timing
{
    double nsPerSample = -1.0;
    double worstShare = 0.0;    // the slowest block's time over the block's period
    double worstCpuShare = 0.0; // the same in the thread's own CPU time, knob moves included
};

// The calling thread's CPU time: what a block costs without the time the
// scheduler gave to other processes, so the worst block can be judged on a
// busy machine.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Blocks after a knob move redesign filters and start glides: the worst
// case a player turning knobs makes. Every knob but On/Off and the run's
// own settings moves in turn (a chain's stages one after another), one block
// after each move, processed by `processBlock`; then On/Off goes off and on,
// each for kSwitchBlocks blocks (longer than any switch fade).
constexpr int kSwitchBlocks = 40;
template <typename ProcessBlock>
void moveKnobs(Rig& m, StereoBlock& b, int block, double rate, long& phase, ProcessBlock&& processBlock)
{
    for (size_t k = 0; k < m.stages.size(); ++k)
    {
        K_TypeBase* object = m.stages[k]->object;
        const int numParams = m.stages[k]->numParams;
        const auto& settings = m.runs[k].settings;
        for (int i = 0; i < 4 * numParams; ++i)
        {
            const int p = 1 + i % std::max(1, numParams - 1);
            const bool fixed = std::any_of(settings.begin(), settings.end(),
                                           [p](const std::pair<int, float>& s) { return s.first == p; });
            if (p < numParams && !fixed)
                object->setParameter(p, (i / std::max(1, numParams - 1)) % 2 == 0 ? 0.2f : 0.8f);
            fillSignal(b, block, rate, phase);
            processBlock();
        }
        // Switched off and on again: the fades, and what a module clears
        // once its fade-out has ended, count too.
        for (const float onOff : {0.0f, 1.0f})
        {
            object->setParameter(0, onOff);
            for (int i = 0; i < kSwitchBlocks; ++i)
            {
                fillSignal(b, block, rate, phase);
                processBlock();
            }
        }
    }
}

Timing measure(const Run& run, double rate, int block, double seconds)
{
    StereoBlock b(block);
    long phase = 0;
    auto m = prepared(run, rate, block, b, phase);
    if (!m)
        return {};
    using clock = std::chrono::steady_clock;
    long samples = 0;
    std::chrono::duration<double> busy{0}, worst{0};
    double worstCpu = 0.0;
    const auto start = clock::now();
    while (clock::now() - start < std::chrono::duration<double>(seconds))
    {
        fillSignal(b, block, rate, phase);
        const double c0 = threadSeconds();
        const auto t0 = clock::now();
        m->process(b, block);
        const std::chrono::duration<double> took = clock::now() - t0;
        worstCpu = std::max(worstCpu, threadSeconds() - c0);
        busy += took;
        worst = std::max(worst, took);
        samples += block;
    }
    // The knob-move blocks count only for the worst.
    moveKnobs(*m, b, block, rate, phase,
              [&]
              {
                  const double c0 = threadSeconds();
                  m->process(b, block);
                  worstCpu = std::max(worstCpu, threadSeconds() - c0);
              });
    Timing t;
    if (samples > 0)
    {
        t.nsPerSample = busy.count() * 1e9 / static_cast<double>(samples);
        t.worstShare = worst.count() * rate / block;
        t.worstCpuShare = worstCpu * rate / block;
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

// One whole block of a run (every stage of a chain): bench/callgrind-worst.sh
// counts each call of it on its own.
extern "C" __attribute__((noinline, noclone)) void kpm_bench_block(Rig* rig, StereoBlock* b, int frames)
{
    rig->process(*b, frames, [b](Module* stage, int n) { kpm_bench_process_block(stage, b, n); });
}

namespace
{
// A kernel run's rate and block length.
constexpr double kKernelRate = 48000.0;
constexpr int kKernelFrames = 64;

// The counted session of a kernel run: one second of steady blocks, then
// (with knobs) one block after each knob move; `block` runs each block of it.
template <typename Block> void session(Rig& rig, StereoBlock& b, long& phase, bool knobs, Block&& block)
{
    for (int i = 0; i < static_cast<int>(kKernelRate) / kKernelFrames; ++i)
    {
        fillSignal(b, kKernelFrames, kKernelRate, phase);
        block();
    }
    if (knobs)
        moveKnobs(rig, b, kKernelFrames, kKernelRate, phase, block);
}

int kernel(const std::vector<Run>& runs, bool knobs)
{
    int failures = 0;
    for (const Run& run : runs)
    {
        StereoBlock b(kKernelFrames);
        long phase = 0;
        auto m = prepared(run, kKernelRate, kKernelFrames, b, phase);
        if (!m)
        {
            std::printf("%s not loadable\n", run.label.c_str());
            ++failures;
            continue;
        }
        session(*m, b, phase, knobs, [&] { kpm_bench_block(m.get(), &b, kKernelFrames); });
        std::printf("%s %d samples\n", run.label.c_str(),
                    static_cast<int>(kKernelRate) / kKernelFrames * kKernelFrames);
    }
    return failures == 0 ? 0 : 1;
}

// The worst block in the thread's own CPU time, told apart from what a busy
// machine adds: the kernel's session with knob moves runs `repeats` times
// from a fresh load, each block's time is the least it took in any of them
// (interruptions and cold caches differ from run to run; a block's own work
// does not), and the worst of those is reported with the median block.
int worstBlocks(const std::vector<Run>& runs, int repeats)
{
    int failures = 0;
    const double period = kKernelFrames / kKernelRate;
    std::printf("%-22s %14s %14s %12s %12s\n", "module", "worst blk us", "median blk us", "worst cpu %", "at block");
    for (const Run& run : runs)
    {
        std::vector<double> least;
        bool loaded = true;
        for (int r = 0; r < repeats && loaded; ++r)
        {
            StereoBlock b(kKernelFrames);
            long phase = 0;
            auto m = prepared(run, kKernelRate, kKernelFrames, b, phase);
            if (!m)
            {
                loaded = false;
                break;
            }
            size_t k = 0;
            session(*m, b, phase, true,
                    [&]
                    {
                        const double c0 = threadSeconds();
                        m->process(b, kKernelFrames);
                        const double took = threadSeconds() - c0;
                        if (k == least.size())
                            least.push_back(took);
                        else
                            least[k] = std::min(least[k], took);
                        ++k;
                    });
        }
        if (!loaded || least.empty())
        {
            std::printf("%-22s %14s\n", run.label.c_str(), "not loadable");
            ++failures;
            continue;
        }
        const auto worst = std::max_element(least.begin(), least.end());
        std::vector<double> sorted = least;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        std::printf("%-22s %14.2f %14.2f %12.2f %12ld\n", run.label.c_str(), *worst * 1e6,
                    sorted[sorted.size() / 2] * 1e6, *worst / period * 100.0, static_cast<long>(worst - least.begin()));
    }
    return failures == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    bool quick = false, kernelOnly = false, knobs = false, worst = false;
    std::vector<std::string> types;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--kernel") == 0)
            kernelOnly = true;
        else if (std::strcmp(argv[i], "--knobs") == 0)
            knobs = true;
        else if (std::strcmp(argv[i], "--worst") == 0)
            worst = true;
        else
            types.emplace_back(argv[i]);
    }
    if (types.empty())
        types = builtBundles();
    if (types.empty())
    {
        std::fprintf(stderr, "no bundles found in %s\n", resourcesDir().c_str());
        return 1;
    }
    std::vector<Run> runs;
    for (const std::string& arg : types)
    {
        if (arg.find('+') != std::string::npos)
            runs.push_back({arg, {}, arg});
        else if (arg.find('@') != std::string::npos)
            runs.push_back(parseRun(arg));
        else
            for (Run& r : channelRuns(arg))
                runs.push_back(std::move(r));
    }
    if (kernelOnly)
        return kernel(runs, knobs);
    if (worst)
        return worstBlocks(runs, quick ? 1 : 7);

    const double rates[] = {44100.0, 48000.0};
    const int blocks[] = {32, 64, 256, 4096};
    int failures = 0;
    std::printf("%-22s %8s %6s %12s %10s %12s %12s %12s\n", "module", "rate", "block", "ns/sample", "cpu %",
                "x realtime", "worst blk %", "worst cpu %");
    for (const Run& run : runs)
        for (double rate : rates)
            for (int block : blocks)
            {
                const char* label = run.label.c_str();
                const Timing timing = measure(run, rate, block, quick ? 0.01 : 0.25);
                const double ns = timing.nsPerSample;
                if (ns < 0.0)
                {
                    std::printf("%-22s %8.0f %6d %14s\n", label, rate, block, "not loadable");
                    ++failures;
                    continue;
                }
                // Share of one core at this rate, and how many times faster
                // than real time one core runs the module; the slowest
                // single block as a share of its period (what a deadline
                // sees, scheduling hiccups included), and the slowest in
                // the thread's own CPU time with knob moves (what the
                // module itself costs at worst).
                const double load = ns * rate * 1e-9;
                std::printf("%-22s %8.0f %6d %12.2f %10.4f %12.1f %12.2f %12.2f\n", label, rate, block, ns,
                            load * 100.0, 1.0 / load, timing.worstShare * 100.0, timing.worstCpuShare * 100.0);
            }
    // A bundle that does not load is a failed run (the smoke run in the test
    // script relies on it).
    return failures == 0 ? 0 : 1;
}
