// Measures what the signal graph's own machinery costs on the audio thread,
// next to what the modules of a drive -> amp chain cost by themselves.
//
//   kpm_graph_bench           full run
//   kpm_graph_bench --quick   a short run (checks that the bench works)
//
// Machinery: a graph of N items that process nothing (N = 1, 10, 100), so
// what is timed is the graph's block set-up, its node walk, the buffer
// routing, the lock and the fade checks. Chain: Drive_01 and GtrAmp_01
// called directly, one after the other, as a host would without a graph.
// The bundles are found in the install folder's resources folder
// (KPM_INSTALL_DIR), else beside the build's staged resources.
//
// Measured on the shared 15-core build machine (Release, 44100 Hz), the
// machinery as a share of the chain's cost (about 410 to 450 ns/sample):
//   block  32: N=1 0.5 %, N=10 0.7 %, N=100 2.4 to 2.8 %
//   block  64: N=1 0.3 %, N=10 0.4 %, N=100 1.5 %
//   block 256: N=1 0.1 %, N=10 0.1 %, N=100 0.4 %
// The 2 % goal holds for every realistic floor; only the largest graph the
// floor allows (100 items) at 32-sample blocks exceeds it, at about 4 ns per
// item and block: one call of an item that does nothing.

#include "graph/NetList.h"
#include "graph/TypeLib.h"
#include "graph/tests/InertItem.h"
#include "hosting/DspLoader.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// An item that takes the graph's buffers and does nothing with them.
struct Wire : kpmtest::InertItem
{
    Wire()
        : InertItem("Wire", kindNone, 2, -1)
    {
    }
};

class BenchOwner : public ItemOwner
{
public:
    explicit BenchOwner(int frames)
        : blockSize(frames)
    {
    }
    int getBlockSize() const override { return blockSize; }
    double getSampleRate() const override { return 44100.0; }
    int blockSize;
};

void fillSignal(std::vector<double>& left, std::vector<double>& right, long& phase)
{
    for (size_t i = 0; i < left.size(); ++i, ++phase)
    {
        const double t = static_cast<double>(phase % 44100) / 44100.0;
        left[i] = right[i] = 0.5 * std::exp(-3.0 * t) * std::sin(2.0 * M_PI * 110.0 * t) + 1e-4;
    }
}

// Nanoseconds per sample of `step`, which processes one block.
template <class Step> double nsPerSample(int block, double seconds, Step&& step)
{
    std::vector<double> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    long phase = 0;
    for (int i = 0; i < 16; ++i)
    {
        fillSignal(left, right, phase);
        step(left, right);
    }
    using clock = std::chrono::steady_clock;
    long samples = 0;
    std::chrono::duration<double> busy{0};
    const auto start = clock::now();
    while (clock::now() - start < std::chrono::duration<double>(seconds))
    {
        fillSignal(left, right, phase);
        const auto t0 = clock::now();
        step(left, right);
        busy += clock::now() - t0;
        samples += block;
    }
    return samples > 0 ? busy.count() * 1e9 / static_cast<double>(samples) : -1.0;
}

double machinery(int items, int block, double seconds)
{
    BenchOwner owner(block);
    NetList graph(&owner);
    graph.setBlockSize(block);
    for (int i = 0; i < items; ++i)
        graph.efx_insert(i, new Wire, false);
    graph.rechain();
    std::vector<double> outL(static_cast<size_t>(block)), outR(static_cast<size_t>(block));
    const double ns = nsPerSample(block, seconds,
                                  [&](std::vector<double>& l, std::vector<double>& r)
                                  {
                                      double* in[2] = {l.data(), r.data()};
                                      double* out[2] = {outL.data(), outR.data()};
                                      graph.processReplacing(in, out, block);
                                  });
    graph.efx_clear(true);
    return ns;
}

double chain(int block, double seconds, bool inGraph)
{
    BenchOwner owner(block);
    TypeLib* drive = new TypeLib("Drive_01", &owner, true, false);
    TypeLib* amp = new TypeLib("GtrAmp_01", &owner, true, false);
    if (!TypeLib::isDspValid(drive) || !TypeLib::isDspValid(amp))
    {
        drive->release();
        amp->release();
        return -1.0;
    }
    for (TypeLib* item : {drive, amp})
        for (int p = 0; p < item->getPrmNum(); ++p)
            item->getModule()->setParameter(p, p == 0 ? 1.0f : 0.5f);

    NetList graph(&owner);
    graph.setBlockSize(block);
    graph.efx_insert(0, drive, false);
    graph.efx_insert(1, amp, false);
    graph.rechain();
    std::vector<double> mono(static_cast<size_t>(block)), shaped(static_cast<size_t>(block));
    std::vector<double> outL(static_cast<size_t>(block)), outR(static_cast<size_t>(block));
    const double ns = nsPerSample(block, seconds,
                                  [&](std::vector<double>& l, std::vector<double>& r)
                                  {
                                      if (inGraph)
                                      {
                                          double* in[2] = {l.data(), r.data()};
                                          double* out[2] = {outL.data(), outR.data()};
                                          graph.processReplacing(in, out, block);
                                          return;
                                      }
                                      double* a[1] = {l.data()};
                                      double* b[1] = {shaped.data()};
                                      double* c[1] = {mono.data()};
                                      drive->processReplacing(a, b, block);
                                      amp->processReplacing(b, c, block);
                                  });
    graph.efx_clear(true);
    return ns;
}
} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    for (int i = 1; i < argc; ++i)
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
    if (std::getenv("KPM_INSTALL_DIR") == nullptr)
    {
        const char* resources = std::getenv("KPM_RESOURCES_DIR");
        std::string folder = resources != nullptr ? resources : KPM_TEST_RESOURCES_DIR;
        setenv("KPM_INSTALL_DIR", (folder + "/..").c_str(), 1);
    }
    const double seconds = quick ? 0.01 : 0.3;

    std::printf("%6s %14s %14s %10s %10s %10s %14s\n", "block", "chain ns/smp", "graph+chain", "N=1 %", "N=10 %",
                "N=100 %", "N=100 ns/smp");
    int status = 0;
    for (int block : {32, 64, 256})
    {
        const double direct = chain(block, seconds, false);
        const double graphed = chain(block, seconds, true);
        if (direct <= 0.0)
        {
            std::fprintf(stderr, "Drive_01 or GtrAmp_01 is not loadable\n");
            status = 1;
            continue;
        }
        double share[3];
        double hundred = 0.0;
        int k = 0;
        for (int items : {1, 10, 100})
        {
            const double ns = machinery(items, block, seconds);
            share[k++] = 100.0 * ns / direct;
            hundred = ns;
        }
        std::printf("%6d %14.2f %14.2f %10.3f %10.3f %10.3f %14.2f\n", block, direct, graphed, share[0], share[1],
                    share[2], hundred);
    }
    DspLoader::deleteInstance();
    return status;
}
