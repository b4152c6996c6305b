// A drive, a cabinet and a microphone on one floor of the engine's graph:
// the graph joins them without converters between the mono modules and
// plays exactly what the three bundles give when chained by hand.

#include "GraphTestSupport.h"
#include "ModuleHarness.h"
#include "graph/NetList.h"
#include "graph/TypeLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Fills a buffer with a sine of 110 Hz plus detune that starts at 0.0 under an envelope of 0.5 *
// exp(-4t). At frame 8192 (t = 0.186 s) the envelope is still about 0.24, so no block of the test
// is near silence.
std::vector<double> pluck(int frames, double detune)
{
    std::vector<double> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        // The fixed rate has to match the 44100 given to the graph and the modules, or the pitch
        // shifts.
        const double t = i / 44100.0;
        s[static_cast<size_t>(i)] = 0.5 * std::exp(-4.0 * t) * std::sin(2.0 * 3.14159265358979 * (110.0 + detune) * t);
    }
    return s;
}
} // namespace

TEST(MicChain, DriveCabinetAndMicrophoneThroughTheGraphMatchTheBundlesByHand)
{
    const int block = 256;
    GraphTest::TestOwner owner(block, 44100.0);
    NetList graph(&owner);
    graph.setSampleRate(owner.sampleRate);
    graph.setBlockSize(owner.blockSize);
    for (const char* type : {"Drive_01", "Cab_08", "Mic_01"})
    {
        auto* item = new TypeLib(type, &owner, true, false);
        ASSERT_TRUE(TypeLib::isDspValid(item)) << type;
        // Inserting at the current size appends, so the order stays drive, cabinet, microphone and
        // at(0) below is the drive.
        ASSERT_TRUE(graph.efx_insert(graph.efx_size(), item, true)) << type;
    }
    // Stereo to mono before the drive, mono to stereo after the microphone,
    // nothing in between.
    EXPECT_EQ(graph.getNodeModule(1), &graph.getStereoToMono());
    EXPECT_EQ(graph.getNodeModule(3), graph.at(0));
    EXPECT_FALSE(graph.isNodeActive(4));

    std::vector<std::unique_ptr<kpmtest::Module>> chain;
    // These are separate instances, with both converters spelled out, so their state is
    // independent of the graph's.
    for (const char* type : {"StToMono", "Drive_01", "Cab_08", "Mic_01", "MonoToSt"})
    {
        chain.push_back(kpmtest::Module::load(type));
        ASSERT_TRUE(chain.back() && chain.back()->object) << type;
        chain.back()->setup(block, 44100.0f);
    }

    const int frames = 8192;
    // The 0.7 Hz detune makes the channels differ, so a converter that ignored or misweighted one
    // of them would show.
    const std::vector<double> left = pluck(frames, 0.0), right = pluck(frames, 0.7);
    double energy = 0.0;
    // 8192 is 32 whole blocks of 256; a frame count that is no multiple of block would read past
    // the inputs' end.
    for (int done = 0; done < frames; done += block)
    {
        std::vector<double> inL(left.begin() + done, left.begin() + done + block);
        std::vector<double> inR(right.begin() + done, right.begin() + done + block);
        std::vector<double> outL(block), outR(block);
        double* in[2] = {inL.data(), inR.data()};
        double* out[2] = {outL.data(), outR.data()};
        graph.processReplacing(in, out, block);

        std::vector<double> mono(block), driven(block), cabinet(block), miked(block), byHandL(block), byHandR(block);
        double* a[2] = {inL.data(), inR.data()};
        double* b[1] = {mono.data()};
        double* c[1] = {driven.data()};
        double* d[1] = {cabinet.data()};
        double* e[1] = {miked.data()};
        double* f[2] = {byHandL.data(), byHandR.data()};
        // Each output feeds the next call, once per block, since the modules carry state between
        // blocks.
        chain[0]->process(a, b, block);
        chain[1]->process(b, c, block);
        chain[2]->process(c, d, block);
        chain[3]->process(d, e, block);
        chain[4]->process(e, f, block);
        // Compared without tolerance: even a rounding difference fails.
        ASSERT_EQ(outL, byHandL) << "block at " << done;
        ASSERT_EQ(outR, byHandR) << "block at " << done;
        for (double v : outL)
            energy += v * v;
    }
    // Two silent outputs would also compare equal, so this demands real signal.
    EXPECT_GT(energy, 1e-3);
    graph.efx_clear(true);
}
