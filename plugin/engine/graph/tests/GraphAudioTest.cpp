// Graphs of the real bundles from the staged resources folder, run the way
// the processor runs them.

#include "GraphTestSupport.h"
#include "ModuleHarness.h"
#include "graph/NetList.h"
#include "graph/TypeLibStages.h"
#include "hosting/DspLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using GraphTest::TestOwner;

namespace
{
// A plucked-string-like test signal: decaying partials and a little noise,
// left and right slightly different.
std::vector<double> testSignal(int frames, int channel)
{
    std::vector<double> signal(static_cast<size_t>(frames));
    // The seed depends only on the channel, so each call for a channel repeats the same noise.
    // Tests rely on this to feed identical input to two chains.
    std::minstd_rand noise(7u + static_cast<unsigned>(channel));
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < frames; ++i)
    {
        // Time is counted at 44100 Hz whatever the host rate, so a run at 96000 Hz gets the same
        // sample values.
        const double t = i / 44100.0;
        // The envelope restarts every 0.25 s, or 11025 samples, and falls from 1 to about exp(-3)
        // = 0.05 in between.
        const double pluck = std::exp(-3.0 * std::fmod(t, 0.25) / 0.25);
        const double tone = 0.4 * std::sin(2 * pi * 110.0 * t) + 0.2 * std::sin(2 * pi * 220.5 * t + channel) +
                            0.1 * std::sin(2 * pi * 331.0 * t);
        // The noise is centred on zero and stays within about 0.005 either way, so the signal does
        // not die out completely between plucks.
        signal[static_cast<size_t>(i)] = pluck * tone + 0.01 * (static_cast<double>(noise()) / noise.max() - 0.5);
    }
    return signal;
}

// Every staged bundle that is not one of the fixed signal-path stages: the
// drives, amps and whatever else has landed, in name order.
std::vector<std::string> effectBundles()
{
    static const std::set<std::string> fixed = {"RateStageIn", "RateStageOut", "InStage",  "OutStage", "LevelMeter",
                                                "PatchGain",   "PickupSel",    "MonoToSt", "StToMono", "Tuner"};
    std::vector<std::string> types;
    for (const auto& entry : std::filesystem::directory_iterator(GraphTest::stagedResources()))
        if (entry.path().extension() == ".kpm" && fixed.count(entry.path().stem().string()) == 0)
            types.push_back(entry.path().stem().string());
    // Directory iteration has no defined order. Sorting gives every floor built from this list the
    // same chain, without which two runs could not be compared.
    std::sort(types.begin(), types.end());
    return types;
}

// Owns the graph's items and clears the graph before it goes.
struct Floor
{
    // The rate and block size are set before the first item goes in, so the graph already has them
    // when it takes the modules. The owner is kept by reference and must outlive the floor.
    Floor(TestOwner& o, const std::vector<std::string>& types)
        : owner(o)
    {
        graph->setSampleRate(o.sampleRate);
        graph->setBlockSize(o.blockSize);
        for (const auto& type : types)
            add(type);
    }
    ~Floor() { graph->efx_clear(true); }

    // Appends at the end of the chain. The graph owns the item once the insert succeeds; the
    // returned pointer is only for looking at it and dies with the graph's entry.
    TypeLib* add(const std::string& type)
    {
        auto* item = new TypeLib(type, &owner, true, false);
        EXPECT_TRUE(TypeLib::isDspValid(item)) << type;
        EXPECT_TRUE(graph->efx_insert(graph->efx_size(), item, true));
        return item;
    }

    // Declared before graph, whose initialiser takes the address of this reference.
    TestOwner& owner;
    std::unique_ptr<NetList> graph = std::make_unique<NetList>(&owner);
};

// The fixed stages around a floor, in the order of the processor's road;
// the rate stages sit at the host rate, the rest at the internal rate.
struct Road
{
    explicit Road(TestOwner& owner)
        : rateIn(&owner)
        , rateOut(&owner)
        , in(&owner)
        , out(&owner)
        , meter(&owner)
        , pickup(&owner)
        , patch(&owner)
    {
        // Both rate stages get the host rate first, because the internal rate can be read only
        // after the input stage has been told what it converts from.
        rateIn.setPseudoFreq(owner.sampleRate);
        rateOut.setPseudoFreq(owner.sampleRate);
        // The stages inside the rate stages run at the internal rate.
        const double internal = rateIn.getRealFreq();
        // The out and meter stages are missing here on purpose: run() calls them after the rate
        // has been brought back up, so they work at the host rate.
        in.setSampleRate(internal);
        pickup.setSampleRate(internal);
        patch.setSampleRate(internal);
        // The casts give the braced list one common pointer type; without them the loop could not
        // deduce it.
        for (TypeLib* stage : {static_cast<TypeLib*>(&rateIn), static_cast<TypeLib*>(&rateOut),
                               static_cast<TypeLib*>(&in), static_cast<TypeLib*>(&out), static_cast<TypeLib*>(&meter),
                               static_cast<TypeLib*>(&pickup), static_cast<TypeLib*>(&patch)})
            EXPECT_TRUE(TypeLib::isDspValid(stage)) << stage->getKey();
        // These scratch buffers hold one host block, so run() must not be given more than
        // owner.blockSize samples.
        rate[0].assign(static_cast<size_t>(owner.blockSize), 0.0);
        rate[1].assign(static_cast<size_t>(owner.blockSize), 0.0);
        out.setMaster(0.6f);
        // Done after setSampleRate, so the silent blocks that settle the level already run at the
        // internal rate.
        patch.setPatchLvAndForce(0.55f);
    }

    // In place on two channels of n host-rate samples.
    void run(NetList& floor, double** io, int n)
    {
        double* r[2] = {rate[0].data(), rate[1].data()};
        // Converts out of place: n host samples go from io to r, and the stage reports how many
        // internal samples m came out. That count is valid only until its next block.
        rateIn.processReplacing(io, r, n);
        const int m = rateIn.getPostSampleNum();
        // The phase belongs to the block just converted, so it is passed on for each block, before
        // rateOut runs.
        rateOut.setInterpolatePos(rateIn.getInterpolatePos());
        for (int c = 0; c < 2; ++c)
            std::copy(r[c], r[c] + m, io[c]);
        // From here to the patch level everything works in place on m internal samples, which can
        // differ from n when the host rate is converted.
        in.processReplacing(io, io, m);
        pickup.processReplacing(io, io, m);
        floor.processReplacing(io, io, m);
        patch.processReplacing(io, io, m);
        // Takes the host count n although io holds m internal samples: the output stage produces n
        // samples, and the phase set above tells it how they line up.
        rateOut.processReplacing(io, r, n);
        for (int c = 0; c < 2; ++c)
            std::copy(r[c], r[c] + n, io[c]);
        out.processReplacing(io, io, n);
        meter.processReplacing(io, io, n);
    }

    TypeLibFsChkIn rateIn;
    TypeLibFsChkOut rateOut;
    TypeLibInStage in;
    TypeLibOutStage out;
    TypeLibVU meter;
    TypeLibPUSel pickup;
    TypeLibPatchLv patch;
    std::vector<double> rate[2];
};

// Runs the signal through a fresh road and floor, cut into the given block
// sizes (repeating the last), and returns both output channels.
std::vector<double> runCut(double hostRate, const std::vector<int>& sizes, int frames)
{
    // The block size of 512 is the ceiling for every entry in sizes, since the road's buffers are
    // allocated from it.
    TestOwner owner(512, hostRate);
    Floor floor(owner, effectBundles());
    // Built before the floor gets its final rate, because the road's input stage is what
    // determines that rate.
    Road road(owner);
    // At a converting host rate the floor runs at the internal rate.
    floor.graph->setSampleRate(road.rateIn.getRealFreq());
    std::vector<double> left = testSignal(frames, 0), right = testSignal(frames, 1);
    size_t next = 0;
    for (int done = 0; done < frames;)
    {
        // With sizes {64, 100} and 16384 frames this gives 64, then 163 blocks of 100, then a last
        // block of 20, cut short so the signal is not overrun.
        const int n = std::min(sizes[std::min(next++, sizes.size() - 1)], frames - done);
        double* io[2] = {left.data() + done, right.data() + done};
        road.run(*floor.graph, io, n);
        done += n;
    }
    // The right channel is appended to the left, so index i stands for channel i / frames and
    // sample i % frames.
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

TEST(GraphAudio, DriveAndAmpChainGetsItsConverters)
{
    TestOwner owner;
    Floor floor(owner, {"Drive_01", "GtrAmp_01"});
    NetList& graph = *floor.graph;
    // The two items sit at nodes 3 and 6, and the converter places checked here are 1, 4 and 7.
    // The stereo input is narrowed before the drive and the mono amp output is widened after it,
    // while node 4 between them stays idle.
    EXPECT_EQ(graph.getNodeModule(1), &graph.getStereoToMono());
    EXPECT_EQ(graph.getNodeModule(3), graph.at(0));
    EXPECT_EQ(graph.getNodeModule(6), graph.at(1));
    EXPECT_EQ(graph.getNodeModule(7), &graph.getMonoToStereo());
    EXPECT_FALSE(graph.isNodeActive(4)) << "mono into mono needs no converter";

    std::vector<double> left = testSignal(4096, 0), right = testSignal(4096, 1);
    double energy = 0.0;
    for (int done = 0; done < 4096; done += 256)
    {
        double* in[2] = {left.data() + done, right.data() + done};
        std::vector<double> outL(256), outR(256);
        double* out[2] = {outL.data(), outR.data()};
        graph.processReplacing(in, out, 256);
        for (int i = 0; i < 256; ++i)
        {
            ASSERT_TRUE(std::isfinite(outL[static_cast<size_t>(i)]));
            ASSERT_EQ(outL[static_cast<size_t>(i)], outR[static_cast<size_t>(i)]) << "mono spread to both sides";
            energy += outL[static_cast<size_t>(i)] * outL[static_cast<size_t>(i)];
        }
    }
    // Silence would pass the finite and equal-sides checks above, so the output must also carry
    // some energy.
    EXPECT_GT(energy, 1e-3);
}

TEST(GraphAudio, LoaderAndHarnessGiveTheSameModules)
{
    // The same chain set up once through the engine's loader and wrappers
    // and once by hand through the test harness: identical audio.
    TestOwner owner(256, 44100.0);
    Floor floor(owner, {"Drive_02", "GtrAmp_04"});

    std::vector<std::unique_ptr<kpmtest::Module>> chain;
    // The converters are listed by hand because the graph inserts them by itself around mono
    // effects. Entry 1 is therefore the drive, which is item 0 in the graph.
    for (const char* type : {"StToMono", "Drive_02", "GtrAmp_04", "MonoToSt"})
    {
        chain.push_back(kpmtest::Module::load(type));
        ASSERT_NE(chain.back(), nullptr) << type;
        // Block size and rate must equal the owner's, or the modules would start from different
        // settings and the exact comparison would fail.
        chain.back()->setup(256, 44100.0f);
    }
    auto* engineDrive = static_cast<TypeLib*>(floor.graph->at(0));
    ASSERT_EQ(chain[1]->numParams, engineDrive->getPrmNum());
    for (int i = 0; i < chain[1]->numParams; ++i)
    {
        // PrmPropLib takes ownership of its record, so it gets a heap copy and the harness keeps
        // its own.
        auto record = std::make_unique<K_ParameterProperties>(chain[1]->properties[static_cast<size_t>(i)]);
        EXPECT_EQ(PrmPropLib(std::move(record)).getSteps(), engineDrive->getPrmMaxInt(i)) << i;
        EXPECT_EQ(chain[1]->object->getParameter(i), engineDrive->getModule()->getParameter(i)) << i;
    }

    std::vector<double> left = testSignal(2048, 0), right = testSignal(2048, 1);
    for (int done = 0; done < 2048; done += 256)
    {
        std::vector<double> inL(left.begin() + done, left.begin() + done + 256);
        std::vector<double> inR(right.begin() + done, right.begin() + done + 256);
        std::vector<double> outL(256), outR(256);
        double* in[2] = {inL.data(), inR.data()};
        double* out[2] = {outL.data(), outR.data()};
        // Writes to separate output buffers, which leaves inL and inR for the chain run by hand
        // below.
        floor.graph->processReplacing(in, out, 256);

        std::vector<double> mono(256), shaped(256), amp(256), byHandL(256), byHandR(256);
        double* a[2] = {inL.data(), inR.data()};
        double* b[1] = {mono.data()};
        double* c[1] = {shaped.data()};
        double* d[1] = {amp.data()};
        double* e[2] = {byHandL.data(), byHandR.data()};
        // Each module's output buffer is the next one's input. The modules carry state from block
        // to block, so both sides must see the same blocks in the same order.
        chain[0]->process(a, b, 256);
        chain[1]->process(b, c, 256);
        chain[2]->process(c, d, 256);
        chain[3]->process(d, e, 256);
        // Compares for exact equality with no tolerance: the same modules with the same settings
        // and input have to give the same numbers.
        ASSERT_EQ(outL, byHandL) << "block at " << done;
        ASSERT_EQ(outR, byHandR) << "block at " << done;
    }
}

TEST(GraphAudio, OutputDoesNotDependOnHowTheStreamIsCut)
{
    const int frames = 16384;
    // All the cuts, the reference included, begin with a block of 64, so they differ only in what
    // follows.
    std::vector<int> randomSizes{64};
    std::minstd_rand pick(2024u);
    // Draws sizes from 1 to 512, the largest block runCut allows, until together they cover the
    // whole signal. The seed is fixed, so a failure can be repeated.
    for (int total = 64; total < frames; total += randomSizes.back())
        randomSizes.push_back(1 + static_cast<int>(pick() % 512));

    for (double hostRate : {44100.0, 96000.0})
    {
        const std::vector<double> reference = runCut(hostRate, {64}, frames);
        double energy = 0.0;
        for (double x : reference)
        {
            ASSERT_TRUE(std::isfinite(x));
            energy += x * x;
        }
        // Guards against a comparison of silence with silence, and the next check against a floor
        // built from too few bundles.
        EXPECT_GT(energy, 1e-3) << hostRate;
        EXPECT_GE(effectBundles().size(), 13u) << "the drives and amps that exist";

        const std::pair<const char*, std::vector<int>> cuts[] = {
            {"64 then 96", {64, 96}}, {"64 then 100", {64, 100}}, {"64 then random 1..512", randomSizes}};
        for (const auto& [name, sizes] : cuts)
        {
            const std::vector<double> cut = runCut(hostRate, sizes, frames);
            // The sizes must match before the loop below indexes both vectors with one counter.
            ASSERT_EQ(cut.size(), reference.size());
            double worst = 0.0;
            size_t where = 0;
            for (size_t i = 0; i < cut.size(); ++i)
                if (std::fabs(cut[i] - reference[i]) > worst)
                {
                    worst = std::fabs(cut[i] - reference[i]);
                    where = i;
                }
            // Splits the index back into channel and sample: 16390 with 16384 frames is sample 6
            // of channel 1.
            EXPECT_LE(worst, 1e-12) << hostRate << " Hz, " << name << ": sample " << where % frames << " of channel "
                                    << where / frames;
        }
    }
}

TEST(GraphAudio, FadeOutRampsTheRealChainOverItsLength)
{
    // Two identical floors fed the same input; one fades out. The fade only
    // scales the output, so the ratio of the two is the ramp.
    for (const auto& [ms, length] : {std::pair<double, int>{3.0, 132}, {16.0, 705}})
    {
        // The expected lengths are whole samples at this rate: 3 ms is 132.3 samples and counts as
        // 132, 16 ms is 705.6 and counts as 705.
        TestOwner owner(64, 44100.0);
        Floor faded(owner, {"Drive_04", "GtrAmp_06"});
        Floor steady(owner, {"Drive_04", "GtrAmp_06"});
        std::vector<double> left = testSignal(44100, 0), right = testSignal(44100, 1);
        std::atomic<bool> closed{false};
        std::vector<double> ratio;
        auto block = [&](int at)
        {
            std::vector<double> aL(left.begin() + at, left.begin() + at + 64),
                aR(right.begin() + at, right.begin() + at + 64);
            // Copied before either graph runs, because both process in place and must start from
            // the same input.
            std::vector<double> bL = aL, bR = aR;
            double* a[2] = {aL.data(), aR.data()};
            double* b[2] = {bL.data(), bR.data()};
            faded.graph->processReplacing(a, a, 64);
            steady.graph->processReplacing(b, b, 64);
            // Dividing by a sample near zero says nothing about the gain. Such samples become NaN
            // rather than being left out, so that positions in ratio still count samples.
            for (int i = 0; i < 64; ++i)
                if (std::fabs(bL[static_cast<size_t>(i)]) > 1e-9)
                    ratio.push_back(aL[static_cast<size_t>(i)] / bL[static_cast<size_t>(i)]);
                else
                    ratio.push_back(std::nan(""));
        };
        int at = 0;
        // Twenty blocks, 1280 samples, run with both floors open, so the fade begins on a chain
        // already in motion.
        for (; at < 64 * 20; at += 64)
            block(at);
        const size_t start = ratio.size();
        // ipClose blocks until the fade has ended, and only processed blocks move the fade along,
        // so it needs a thread of its own while this one supplies them. Nothing before the join
        // may leave the test early, since destroying a running std::thread ends the program.
        std::thread closer(
            [&]
            {
                // Waits far longer than the fade takes: the blocks end it
                // however slowly they come.
                faded.graph->ipClose(ms, 10000);
                closed = true;
            });
        // No block may run until the close request is visible. The fade then starts on the first
        // sample of the next block, which is what makes index start the ramp's sample 0.
        while (faded.graph->getGate() == 0)
            std::this_thread::yield();
        for (; !closed && at + 64 <= 44100; at += 64)
            block(at);
        closer.join();
        // One more block after the fade has finished, to show that the output stays silent.
        block(at);

        // Gains (L - 1) / L down to 1 / L, then silence.
        int ramp = 0;
        for (size_t i = start; i < ratio.size(); ++i)
        {
            const int k = static_cast<int>(i - start);
            // For a length of 132, sample 0 expects 131/132, sample 130 expects 1/132, and sample
            // 131 onwards expects 0.
            const double expected = k < length - 1 ? static_cast<double>(length - 1 - k) / length : 0.0;
            if (std::isnan(ratio[i]))
                continue;
            ASSERT_NEAR(ratio[i], expected, 1e-9) << ms << " ms, sample " << k;
            ramp += expected > 0.0 ? 1 : 0;
        }
        // NaN samples are skipped above, so this makes sure that more than half of the ramp was
        // really compared.
        EXPECT_GT(ramp, length / 2) << ms << " ms";
        EXPECT_EQ(faded.graph->getGate(), 1);
    }
}

TEST(GraphAudio, LoaderWarmsUpTheInstalledBundlesOnItsThread)
{
    // Drops a loader left by an earlier test, so that the scan checked here is a new one.
    DspLoader::deleteInstance();
    DspLoader* loader = DspLoader::getInstance();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getThreadName(), "Dsp Module Loading Thread");
    ASSERT_TRUE(loader->waitForScan(20000));
    EXPECT_TRUE(loader->hasStarted());
    const size_t installed = loader->getCore().listBundles().size();
    EXPECT_GE(installed, 9u);
    // Equal counts mean the scan tried each listed bundle once, including any that failed to load.
    EXPECT_EQ(loader->getCore().triedCount(), installed);

    K_TypeBase* module = loader->create("GtrAmp_01");
    ASSERT_NE(module, nullptr);
    // Modules made directly by the loader belong to the caller, so each is given back here.
    FxInstance::dispose(module);
    K_TypeBase* tuner = loader->create("Tuner");
    EXPECT_NE(tuner, nullptr) << "the tuner stage's module is one of ours";
    FxInstance::dispose(tuner);
    EXPECT_EQ(loader->create("NoSuchStage"), nullptr);
    // Still the same count after two known types and an unknown one, so none of the requests led
    // to another load attempt.
    EXPECT_EQ(loader->getCore().triedCount(), installed) << "a request finds what the scan loaded";
}

TEST(GraphAudio, LoaderEditorAndAudioThreadsAtOnce)
{
    // A fresh loader scans on its own thread while a message thread edits a
    // playing floor around fades and an audio thread processes it.
    DspLoader::deleteInstance();
    ASSERT_NE(DspLoader::getInstance(), nullptr);

    TestOwner owner(128, 44100.0);
    Floor floor(owner, {});
    NetList& graph = *floor.graph;
    // These atomics are all the two threads share besides the graph: stop ends the audio loop,
    // finite carries its verdict and blocks paces the edits.
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            std::vector<double> left = testSignal(128, 0), right = testSignal(128, 1);
            while (!stop)
            {
                // Takes fresh copies for each block, because the graph overwrites its input and
                // would otherwise be fed its own output.
                std::vector<double> l = left, r = right;
                double* io[2] = {l.data(), r.data()};
                graph.processReplacing(io, io, 128);
                for (int i = 0; i < 128; ++i)
                    if (!std::isfinite(l[static_cast<size_t>(i)]) || !std::isfinite(r[static_cast<size_t>(i)]))
                        finite = false;
                ++blocks;
            }
        });

    const char* const types[] = {"Drive_01", "GtrAmp_01", "Drive_05", "Booster", "1959", "PatchGain"};
    std::minstd_rand pick(11u);
    // Each edit waits for a block processed since the one before, so the
    // edits and the blocks interleave however the threads are scheduled.
    for (int step = 0, seen = 0; step < 60; ++step, seen = blocks.load())
    {
        // In the first round seen is 0, so this waits for the first block; later it waits for one
        // finished since the last edit ended.
        while (blocks.load() == seen)
            std::this_thread::yield();
        // Each edit falls between a fade out and the fade in at the end of the loop, which
        // alternates between 3 and 16 ms.
        graph.ipClose(3.0, 50);
        const int size = graph.efx_size();
        switch (pick() % 4)
        {
        case 0:
        {
            auto* item = new TypeLib(types[pick() % 6], &owner, true, false);
            // The modulus size + 1 makes every position from 0 to the end possible. A refused item
            // was never taken by the graph, so it is released here.
            if (!graph.efx_insert(static_cast<int>(pick() % static_cast<unsigned>(size + 1)), item, true))
                item->release();
            break;
        }
        case 1:
            if (size > 0)
                graph.efx_delete(static_cast<int>(pick() % static_cast<unsigned>(size)), true, true);
            break;
        case 2:
            if (size > 1)
                graph.efx_move(0, size - 1);
            break;
        default:
            // The target entry is drawn from 1 to size, as entry 0 is the source of this link.
            graph.efx_chain(0, 0, size > 0 ? 1 + static_cast<int>(pick() % static_cast<unsigned>(size)) : 101, 0);
            break;
        }
        graph.ipOpen(step % 2 == 0 ? 3.0 : 16.0);
    }
    stop = true;
    // The join comes before finite is read and before the floor is destroyed, so no block can be
    // running while the graph is cleared.
    audio.join();
    EXPECT_TRUE(finite);
}

TEST(GraphAudio, AmpModelInsideTheFloorSoundsLikeItsChain)
{
    TestOwner owner(128, 44100.0);
    Floor flat(owner, {"GtrAmp_01", "Drive_02"});
    Floor nested(owner, {});
    // The model is itself a graph, filled like a floor and then inserted as a single item. From
    // that insert on the outer graph owns it, together with the effects inside.
    auto* model = new NetList(&owner);
    model->setKind(NetListItem::kindAmpModel);
    model->setBlockSize(128);
    for (const char* type : {"GtrAmp_01", "Drive_02"})
        ASSERT_TRUE(model->efx_insert(model->efx_size(), new TypeLib(type, &owner, true, false), true));
    ASSERT_TRUE(nested.graph->efx_insert(0, model, true));

    std::vector<double> left = testSignal(2048, 0), right = testSignal(2048, 1);
    for (int done = 0; done < 2048; done += 128)
    {
        std::vector<double> aL(left.begin() + done, left.begin() + done + 128);
        std::vector<double> aR(right.begin() + done, right.begin() + done + 128);
        std::vector<double> bL = aL, bR = aR;
        double* a[2] = {aL.data(), aR.data()};
        double* b[2] = {bL.data(), bR.data()};
        flat.graph->processReplacing(a, a, 128);
        nested.graph->processReplacing(b, b, 128);
        // Exact equality shows that the nesting adds no gain, delay or extra conversion to the
        // sound.
        ASSERT_EQ(aL, bL) << "block at " << done;
        ASSERT_EQ(aR, bR) << "block at " << done;
    }

    // An amp model runs even while its output is not wired.
    GraphTest::FakeItem* probe = new GraphTest::FakeItem("Probe");
    ASSERT_TRUE(model->efx_insert(0, probe, true));
    // Cuts the first output of entry 1, which is the model inserted at position 0; it occupies
    // node 3, the one checked next.
    ASSERT_TRUE(nested.graph->efx_deleteChain(1, 0));
    EXPECT_FALSE(nested.graph->isNodeActive(3));
    const int before = probe->processed;
    std::vector<double> l(128, 0.1), r(128, 0.1);
    double* io[2] = {l.data(), r.data()};
    nested.graph->processReplacing(io, io, 128);
    // The probe sits inside the model and counts its calls, so exactly one more shows that the
    // unwired model ran once for this block.
    EXPECT_EQ(probe->processed, before + 1);
}
} // namespace
