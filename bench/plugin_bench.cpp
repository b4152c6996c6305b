// Measures the plug-in's processor as a host drives it: 10 s of 48 kHz
// stereo plucked-string audio through DspMain, with a drive -> amp patch of
// the bundles that exist and with an empty patch (the engine's own cost).
//
//   kpm_plugin_bench            full run
//   kpm_plugin_bench --quick    one short run (checks that the bench works)

#include "processor/DspMain.h"

#include "hosting/DspLoader.h"
#include "processor/tests/ChainPatch.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// Karplus-Strong strings: a new note every 250 ms on alternating strings,
// a little different on the right channel.
juce::AudioBuffer<float> pluckedStrings(int frames)
{
    juce::AudioBuffer<float> out(2, frames);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const double notes[] = {82.41, 110.0, 146.83, 196.0, 246.94, 329.63};
    std::vector<float> line;
    size_t at = 0;
    for (int i = 0; i < frames; ++i)
    {
        if (i % (int)(rate / 4) == 0)
        {
            line.assign((size_t)(rate / notes[(i / (int)(rate / 4)) % 6]), 0.0f);
            for (auto& x : line)
                x = 0.5f * noise(random);
            at = 0;
        }
        const size_t next = (at + 1) % line.size();
        const float y = line[at];
        line[at] = 0.996f * 0.5f * (line[at] + line[next]);
        at = next;
        out.setSample(0, i, y);
        out.setSample(1, i, 0.9f * y);
    }
    return out;
}

struct Result
{
    double cpuSeconds = 0.0;
    double worstBlockShare = 0.0;
};

Result render(const juce::AudioBuffer<float>& input, int block, bool withPatch)
{
    DspMain dsp;
    dsp.prepareToPlay(rate, block);
    if (withPatch && !ChainPatch::loadDriveAmp(dsp))
        std::fprintf(stderr, "the drive -> amp patch did not load: its bundles are missing\n");
    // The loader's scan of every bundle runs once when the services start;
    // a host meets it only in its first seconds.
    if (auto* loader = DspLoader::getInstance())
        loader->waitForScan(10000);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    Result result;
    const double period = block / rate;
    for (int done = 0; done + block <= input.getNumSamples(); done += block)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, input, c, done, block);
        const auto start = std::chrono::steady_clock::now();
        dsp.processBlock(buffer, midi);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.cpuSeconds += took;
        // The first blocks carry the start-up fades and cache misses.
        if (done >= 8 * block || done >= 4096)
            result.worstBlockShare = std::max(result.worstBlockShare, took / period);
    }
    return result;
}

juce::File stagedBundles()
{
    const char* staged = std::getenv("KPM_RESOURCES_DIR");
    return juce::File(staged != nullptr ? staged : KPM_TEST_RESOURCES_DIR);
}

const char* const fixedStages[] = {"RateStageIn", "RateStageOut", "InStage",  "OutStage",
                                   "LevelMeter",  "PickupSel",    "PatchGain"};

// Takes the fixed stages' bundles out of the install folder or puts them
// back; without them the processor runs its bare road.
void setFixedStages(const juce::File& resources, bool present)
{
    for (const char* type : fixedStages)
    {
        const auto link = resources.getChildFile(juce::String(type) + ".kpm");
        if (present)
            stagedBundles().getChildFile(link.getFileName()).createSymbolicLink(link, true);
        else
            link.deleteFile();
    }
}

juce::File makeInstallFolder()
{
    // A private install folder whose resources are the built bundles, and a
    // private home, so the bench never touches the user's settings.
    auto root = juce::File::createTempFile("kpm-plugin-bench");
    root.createDirectory();
    root.getChildFile("home").createDirectory();
    const auto resources = root.getChildFile("install/resources");
    resources.createDirectory();
    for (const auto& bundle : stagedBundles().findChildFiles(juce::File::findFiles, false, "*.kpm"))
        bundle.createSymbolicLink(resources.getChildFile(bundle.getFileName()), true);
    setenv("HOME", root.getChildFile("home").getFullPathName().toRawUTF8(), 1);
    setenv("KPM_INSTALL_DIR", root.getChildFile("install").getFullPathName().toRawUTF8(), 1);
    return root;
}
} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const auto root = makeInstallFolder();
    juce::MessageManager::getInstance();
    {
        const double seconds = quick ? 0.5 : 10.0;
        const auto input = pluckedStrings((int)(seconds * rate));
        std::printf("KPMPlugin processor, %.1f s of 48 kHz stereo plucked strings\n", seconds);
        std::printf("patch: drive -> amp model; empty: the empty patch with the fixed stages; bare: the empty\n"
                    "patch without the fixed stages' bundles (the engine's own road). Shares of one core\n"
                    "and of the drive -> amp patch's cost.\n\n");
        std::printf("%6s  %10s  %13s  %12s  %12s  %13s  %13s\n", "block", "patch RTx", "worst block %", "empty % core",
                    "bare % core", "empty % patch", "bare % patch");
        const auto resources = root.getChildFile("install/resources");
        const int blocks[] = {32, 64, 256, 1024};
        for (int block : blocks)
        {
            const Result patch = render(input, block, true);
            const Result empty = render(input, block, false);
            setFixedStages(resources, false);
            const Result bare = render(input, block, false);
            setFixedStages(resources, true);
            std::printf("%6d  %10.1f  %13.2f  %12.3f  %12.3f  %13.2f  %13.2f\n", block, seconds / patch.cpuSeconds,
                        100.0 * patch.worstBlockShare, 100.0 * empty.cpuSeconds / seconds,
                        100.0 * bare.cpuSeconds / seconds, 100.0 * empty.cpuSeconds / patch.cpuSeconds,
                        100.0 * bare.cpuSeconds / patch.cpuSeconds);
            if (quick)
                break;
        }
    }
    juce::MessageManager::deleteInstance();
    root.deleteRecursively();
    return 0;
}
