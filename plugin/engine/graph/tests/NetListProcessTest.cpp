/*
 * Tests what NetList does to the sound: which buffers its items read and write, where channel
 * converters are put in, when the graph falls silent, and how its fades run. The tests feed
 * constant signals through FakeItems of known gain, so expected samples can be worked out by hand.
 * The gate reads 0 when the graph is open and 1 when it is closed; ipClose waits while another
 * thread processes the blocks that carry the fade, so the fade-out tests close from a second
 * thread.
 */
#include "GraphTestSupport.h"
#include "graph/NetList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using GraphTest::FakeItem;

namespace
{
// Two channels of input and output, each `frames` long.
struct Stereo
{
    // Left and right differ so that swapped or mixed channels show: a mono mix gives (1 + 3) / 2 =
    // 2. The outputs start at -99, so a graph that writes nothing cannot pass for a silent one.
    explicit Stereo(int frames, double left = 1.0, double right = 3.0)
        : inL(static_cast<size_t>(frames), left)
        , inR(static_cast<size_t>(frames), right)
        , outL(static_cast<size_t>(frames), -99.0)
        , outR(static_cast<size_t>(frames), -99.0)
    {
    }
    double* in[2] = {nullptr, nullptr};
    double* out[2] = {nullptr, nullptr};
    std::vector<double> inL, inR, outL, outR;

    // The pointers are set on each call, so they follow the vectors of this object even if it was
    // copied.
    double** input()
    {
        in[0] = inL.data();
        in[1] = inR.data();
        return in;
    }
    double** output()
    {
        out[0] = outL.data();
        out[1] = outR.data();
        return out;
    }
    void run(NetList& graph) { graph.processReplacing(input(), output(), static_cast<int>(inL.size())); }
};

// One signal per jack; in a stereo graph, such an item needs a converter on either side.
FakeItem::Shape mono()
{
    FakeItem::Shape shape;
    shape.inSignals = 1;
    shape.outSignals = 1;
    return shape;
}

class NetListProcess : public ::testing::Test
{
protected:
    void TearDown() override
    {
        graph->efx_clear(true);
        graph.reset();
    }

    FakeItem* add(FakeItem* item)
    {
        EXPECT_TRUE(graph->efx_insert(graph->efx_size(), item, true));
        return item;
    }

    std::unique_ptr<NetList> graph = std::make_unique<NetList>(nullptr);
};

TEST_F(NetListProcess, EmptyGraphCopiesInputToOutput)
{
    Stereo block(64);
    block.run(*graph);
    EXPECT_EQ(block.outL, block.inL);
    EXPECT_EQ(block.outR, block.inR);
}

TEST_F(NetListProcess, StereoItemWritesIntoTheCallersBuffers)
{
    FakeItem* item = add(new FakeItem("S", {}, 2.0));
    Stereo block(64);
    block.run(*graph);
    // Node 3 is the item at entry 1; node 1 is where a converter behind the input would sit.
    EXPECT_TRUE(graph->isNodeActive(3));
    EXPECT_FALSE(graph->isNodeActive(1)) << "no converter between stereo ends";
    // Comparing addresses, not samples, shows that the item wrote straight to the caller's memory
    // without a copy in between.
    EXPECT_EQ(item->lastOut[0], block.outL.data());
    EXPECT_EQ(item->lastOut[1], block.outR.data());
    EXPECT_EQ(block.outL, std::vector<double>(64, 2.0));
    EXPECT_EQ(block.outR, std::vector<double>(64, 6.0));
}

TEST_F(NetListProcess, MonoItemGetsConvertersAtBothEnds)
{
    add(new FakeItem("M", mono(), 1.0));
    // 2 stands for stereo to mono, on the link from the input, and 1 for mono to stereo, on the
    // link to the output. The converters then sit at nodes 1 and 4.
    EXPECT_EQ(graph->is_M2MorM2SorS2MorS2S(0, 0), 2);
    EXPECT_EQ(graph->is_M2MorM2SorS2MorS2S(1, 0), 1);
    EXPECT_EQ(graph->getNodeModule(1), &graph->getStereoToMono());
    EXPECT_EQ(graph->getNodeModule(4), &graph->getMonoToStereo());
    // The converters are modules that have to load; the sample values below mean nothing without
    // them.
    ASSERT_TRUE(TypeLib::isDspValid(&graph->getStereoToMono()));

    Stereo block(64);
    block.run(*graph);
    block.run(*graph); // past the converters' start-up ramp
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_NEAR(block.outL[static_cast<size_t>(i)], 2.0, 1e-12) << i;
        EXPECT_NEAR(block.outR[static_cast<size_t>(i)], 2.0, 1e-12) << i;
    }
}

// Each case breaks the path to the output in another way. The graph must overwrite the caller's
// -99 with zeros rather than leave the buffers alone or let the item's signal through.
TEST_F(NetListProcess, NetworksThatDoNotReachTheOutputAreSilent)
{
    struct Case
    {
        const char* name;
        FakeItem::Shape shape;
        bool unlink;
        bool mapFails;
    };
    FakeItem::Shape wildOut;
    wildOut.startOut[0] = 7; // beyond the node's output signals
    FakeItem::Shape wildIn;
    wildIn.inSignals = 2;
    wildIn.startIn[0] = 9;
    FakeItem::Shape negative;
    negative.startOut[0] = -3;
    // A bad start input signal is the odd one out: the map does not count as failed, yet the
    // output is still silent.
    const Case cases[] = {
        {"output unconnected", {}, true, true},
        {"start output signal out of range", wildOut, false, true},
        {"start input signal out of range", wildIn, false, false},
        {"negative start signal", negative, false, true},
    };
    for (const auto& c : cases)
    {
        graph->efx_clear(true);
        add(new FakeItem("X", c.shape, 2.0));
        if (c.unlink)
            graph->efx_deleteChain(1, 0);
        Stereo block(64);
        block.run(*graph);
        EXPECT_EQ(graph->isMapFailed(), c.mapFails) << c.name;
        EXPECT_EQ(block.outL, std::vector<double>(64, 0.0)) << c.name;
        EXPECT_EQ(block.outR, std::vector<double>(64, 0.0)) << c.name;
    }
}

TEST_F(NetListProcess, ItemWithoutModuleLeavesZerosBehindIt)
{
    GraphTest::TestOwner owner;
    auto* missing = new TypeLib("NoSuchModule", &owner, true, false);
    // The item can be inserted although its module is not valid; the graph must then give zeros,
    // not the unprocessed input.
    ASSERT_FALSE(TypeLib::isDspValid(missing));
    ASSERT_TRUE(graph->efx_insert(0, missing, true));
    Stereo block(64);
    block.run(*graph);
    EXPECT_EQ(block.outL, std::vector<double>(64, 0.0));
    EXPECT_EQ(block.outR, std::vector<double>(64, 0.0));
}

TEST_F(NetListProcess, InputSharedWithTheOutputIsReadUnprocessed)
{
    // S (entry 1) writes the graph output; T (entry 2) runs after it and
    // reads the graph input as its dry signal. Called in place, T must still
    // see the input, not S's output.
    FakeItem::Shape twoJacks;
    twoJacks.outJacks = 2;
    FakeItem::Shape dry;
    // T's in-jacks start at signals 0 and 2 with two signals each, so 4 is the first index behind
    // them.
    dry.dry = 4;
    FakeItem* s = add(new FakeItem("S", twoJacks, 2.0));
    FakeItem* t = add(new FakeItem("T", dry, 1.0));
    // S's jack 0 takes the output back from T, its jack 1 feeds T, and T feeds in-jack 1 of S. The
    // output therefore comes from S alone: 1 * 2 = 2.
    ASSERT_TRUE(graph->efx_chain(1, 0, 101, 0));
    ASSERT_TRUE(graph->efx_chain(1, 1, 2, 0));
    ASSERT_TRUE(graph->efx_chain(2, 0, 1, 1));

    std::vector<double> left(64, 1.0), right(64, 3.0);
    double* io[2] = {left.data(), right.data()};
    graph->processReplacing(io, io, 64);
    EXPECT_EQ(s->processed, 1);
    EXPECT_EQ(left, std::vector<double>(64, 2.0));
    EXPECT_EQ(t->lastDry, std::vector<double>(64, 1.0));
}

TEST_F(NetListProcess, CallsLongerThanTheBlockRunInPieces)
{
    graph->setBlockSize(64);
    FakeItem* item = add(new FakeItem("S", {}, 2.0));
    Stereo block(300);
    block.run(*graph);
    // 300 samples in blocks of 64 make four full pieces and one of 44.
    EXPECT_EQ(item->processed, 5);
    EXPECT_EQ(block.outL, std::vector<double>(300, 2.0));
    EXPECT_EQ(block.outR, std::vector<double>(300, 6.0));

    graph->setBlockSize(0);
    Stereo none(16);
    none.run(*graph);
    EXPECT_EQ(none.outL, std::vector<double>(16, 0.0)) << "without buffers the graph is silent";
}

TEST_F(NetListProcess, BypassAndMute)
{
    add(new FakeItem("S", {}, 2.0));
    const std::pair<NetList::BYPASS_STATE, double> cases[] = {
        {NetList::bypassNone, 2.0}, {NetList::bypassThrough, 1.0}, {NetList::bypassMute, 0.0}};
    for (const auto& [state, left] : cases)
    {
        graph->setBypassState(state);
        EXPECT_EQ(graph->getBypassState(), state);
        Stereo block(32);
        block.run(*graph);
        EXPECT_EQ(block.outL, std::vector<double>(32, left)) << state;
    }

    // The fades apply in bypass too.
    graph->setBypassState(NetList::bypassThrough);
    // With a wait of 0 the graph closes at once, without any block being processed.
    graph->ipClose(3.0, 0);
    graph->ipOpen(1.0); // 44 samples
    Stereo block(32);
    block.run(*graph);
    EXPECT_EQ(block.outL[0], 0.0);
    // Sample 31 of a 44-sample ramp is still below full level.
    EXPECT_LT(block.outL[31], 1.0);
}

// Nine blocks of 100 samples take the 705-sample ramp across block borders and leave 195 samples
// to show that it stays at full level.
TEST_F(NetListProcess, FadeInRampsInputAndOutputOverItsLength)
{
    graph->ipClose(3.0, 0);
    EXPECT_EQ(graph->getGate(), 1);
    Stereo closed(64);
    closed.run(*graph);
    EXPECT_EQ(closed.outL, std::vector<double>(64, 0.0));

    graph->ipOpen(16.0); // 705 samples at 44100 Hz
    EXPECT_EQ(graph->getGate(), 0);
    const int length = 705;
    std::vector<double> out;
    for (int b = 0; b < 9; ++b)
    {
        Stereo block(100);
        block.run(*graph);
        out.insert(out.end(), block.outL.begin(), block.outL.end());
    }
    for (int i = 0; i < length; ++i)
    {
        const double gain = static_cast<double>(i) / length;
        // The ramp is applied to the input and again to the output, so the empty graph passes its
        // input with the gain squared.
        ASSERT_NEAR(out[static_cast<size_t>(i)], gain * gain, 1e-12) << i;
    }
    for (size_t i = length; i < out.size(); ++i)
        ASSERT_EQ(out[i], 1.0) << i;

    graph->ipOpen(3.0);
    Stereo open(8);
    open.run(*graph);
    EXPECT_EQ(open.outL, std::vector<double>(8, 1.0)) << "ipOpen of an open graph does nothing";
}

TEST_F(NetListProcess, FadeOutCoversItsLengthWhileTheCloserWaits)
{
    // 3 ms at 44100 Hz: 132 samples, three blocks of 64. The closer may wait
    // far longer than the fade takes, so the fade ends by the blocks however
    // slowly they come, not by the wait running out.
    std::atomic<bool> closed{false};
    std::vector<double> out;
    std::thread closer(
        [&]
        {
            graph->ipClose(3.0, 10000);
            closed = true;
        });
    // Waits until the fade has been requested; the loop below then supplies blocks until ipClose
    // returns.
    while (graph->getGate() == 0 && !closed)
        std::this_thread::yield();
    while (!closed)
    {
        Stereo block(64);
        block.run(*graph);
        out.insert(out.end(), block.outL.begin(), block.outL.end());
    }
    // Joined before the first ASSERT: a failing one returns from the test, and destroying a thread
    // that is still joinable ends the process.
    closer.join();

    // Skips the samples at full level before the fade starts, so the check does not depend on
    // where in the blocks it begins.
    size_t first = 0;
    while (first < out.size() && out[first] == 1.0)
        ++first;
    ASSERT_LT(first, out.size());
    size_t ramp = 0;
    // Unlike the fade-in, the gain is applied once: sample n of the ramp is (131 - n) / 132. The
    // 132nd sample is 0 and ends the loop, which leaves 131 to count.
    for (size_t i = first; i < out.size() && out[i] > 0.0; ++i, ++ramp)
        ASSERT_NEAR(out[i], static_cast<double>(131 - ramp) / 132.0, 1e-12) << ramp;
    EXPECT_EQ(ramp, 131u) << "gains 131/132 down to 1/132";
    for (size_t i = first + ramp; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0);

    Stereo after(64);
    after.run(*graph);
    EXPECT_EQ(after.outL, std::vector<double>(64, 0.0)) << "closed until ipOpen";
    graph->ipClose(3.0, 50); // already closed: returns at once
    EXPECT_EQ(graph->getGate(), 1);
}

TEST_F(NetListProcess, AFadeThatFitsTheBlockEndsWithIt)
{
    graph->ipClose(1.0, 0); // closes at once
    // Opens without a ramp, so the block below starts at full level.
    graph->ipOpen(0.0);
    // 44 samples at 44100 Hz: the fade starts in this block and fits in it.
    std::thread closer([&] { graph->ipClose(1.0, 10000); });
    // The gate shows the fade's 44 samples once the request is in; a block processed earlier would
    // pass without a fade.
    while (graph->getGate() != 44)
        std::this_thread::yield();
    Stereo block(64);
    block.run(*graph);
    closer.join();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(block.outL[static_cast<size_t>(i)], 1.0) << i;
    // The fade is placed at the end of the block: it starts at 64 - 44 = 20 with gain 43/44 and
    // reaches 0 at sample 63.
    for (int i = 20; i < 64; ++i)
        EXPECT_NEAR(block.outL[static_cast<size_t>(i)], (63 - i) / 44.0, 1e-12) << i;
    EXPECT_EQ(graph->getGate(), 1);
}

TEST_F(NetListProcess, RateAndBlockSizeReachEveryItem)
{
    FakeItem* item = add(new FakeItem("S"));
    graph->setSampleRate(48000.0);
    graph->setBlockSize(256);
    EXPECT_EQ(item->sampleRate, 48000.0);
    EXPECT_EQ(item->blockSize, 256);
    EXPECT_EQ(graph->getBlockSize(), 256);
    graph->efx_buf_clear();
    // Exactly one clear: setting the rate and the block size must not clear the items as well.
    EXPECT_EQ(item->clears, 1);

    // Fade lengths follow the rate: 3 ms at 48000 Hz is 144 samples.
    graph->ipClose(3.0, 0);
    graph->ipOpen(3.0);
    Stereo block(256, 1.0, 1.0);
    // In bypass the output is the input with only the fade on it, so sample 143 is the last below
    // 1 and sample 144 the first at full level.
    graph->setBypassState(NetList::bypassThrough);
    block.run(*graph);
    EXPECT_LT(block.outL[143], 1.0);
    EXPECT_EQ(block.outL[144], 1.0);
}
} // namespace
