// Feeds arbitrary bytes to the plug-in's state chunk as a host restores it
// (setStateInformation): as they are, and behind the header of a real state
// as the body of a patch chunk whose header checks. An audio thread plays all
// along, as a host's does (a restore fades the patch out and waits for it):
// every sample must be finite, and the state the instance gives after a
// restore must restore to the same state.
#include "DspMain.h"
#include "controller/StateChunk.h"
#include "patch/fuzz/FuzzSupport.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int frames = 64;
DspMain* instance = nullptr;
juce::MemoryBlock freshHeader;
juce::File root;

// The instance's folders: a home, an install folder, a private runtime
// folder; nothing of the real user's. The install folder holds no module
// bundles (a fuzz tree's sanitizers do not build them): every item a chunk
// names is read and kept without sound, which is what the reader must cope
// with anyway.
void makeFolders()
{
    char pattern[] = "/tmp/kpm-state-fuzz-XXXXXX";

    if (mkdtemp(pattern) == nullptr)
        std::abort();

    root = juce::File(pattern);
    const auto home = root.getChildFile("home");
    const auto install = root.getChildFile("install");
    const auto runtime = root.getChildFile("run");

    if (!home.createDirectory().wasOk() || !install.getChildFile("resources").createDirectory().wasOk() ||
        !runtime.createDirectory().wasOk() || chmod(runtime.getFullPathName().toRawUTF8(), 0700) != 0)
        std::abort();

    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("KPM_INSTALL_DIR", install.getFullPathName().toRawUTF8(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    // Rendered as a headless host renders: the messages a hostile state
    // brings ("Invalid Patch Data.") go to the error log, not onto whatever
    // X server the run happens to see.
    unsetenv("DISPLAY");
}

void playAndCheck(DspMain& dsp)
{
    juce::AudioBuffer<float> block(2, frames);

    for (int i = 0; i < frames; ++i)
    {
        block.setSample(0, i, std::sin(0.05f * (float)i));
        block.setSample(1, i, std::cos(0.05f * (float)i));
    }

    juce::MidiBuffer midi;
    dsp.processBlock(block, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            if (!std::isfinite(block.getSample(c, i)))
                std::abort();
}

void restore(DspMain& dsp, const void* data, std::size_t size)
{
    dsp.setStateInformation(data, (int)size);
    // The controller's own messages, as the host's message loop would deliver them.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
}

std::atomic<bool> playing{true};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    makeFolders();
    juce::MessageManager::getInstance();
    instance = new DspMain();
    instance->prepareToPlay(48000.0, frames);

    juce::MemoryBlock state;
    instance->getStateInformation(state);

    if (state.getSize() < StateChunk::headerSize)
        std::abort();

    freshHeader.append(state.getData(), StateChunk::headerSize);

    static std::thread audio(
        []
        {
            while (playing.load())
                playAndCheck(*instance);
        });
    std::atexit(
        []
        {
            playing = false;
            audio.join();
            root.deleteRecursively();
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& dsp = *instance;
    restore(dsp, data, size);

    const auto body = withFittingHeader(data, size);
    juce::MemoryBlock behindHeader(freshHeader);
    behindHeader.append(body.data(), body.size());
    restore(dsp, behindHeader.getData(), behindHeader.getSize());

    juce::MemoryBlock first, second;
    dsp.getStateInformation(first);
    restore(dsp, first.getData(), first.getSize());
    dsp.getStateInformation(second);

    if (first != second)
        std::abort();

    return 0;
}
