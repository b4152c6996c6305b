#pragma once

// A private install folder and home for the process, the staged bundles
// linked into its resources folder, and a JUCE message loop.
#include "DspMain.h"
#include "patch/PatchChunk.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace ProcessorTest
{
juce::File installFolder();

// Gives the process a new, empty home for its lifetime (so its own settings
// folder) and puts the previous one back after. The settings are read anew
// by the first instance after the last one ended, so a case that holds one
// of these around its instances sees none of the settings an earlier case
// saved.
class ScopedHome
{
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    juce::File home;
    juce::String previous;
};

// Runs the message loop for a while, so posted calls are delivered.
void pump(int ms);

// A controller whose answers the test chooses and which records the MIDI
// events it is handed, with the tuner module's counters at that moment.
class RecordingController : public PlainInstController
{
public:
    using PlainInstController::PlainInstController;

    struct MidiSeen
    {
        std::vector<std::uint8_t> bytes;
        int tunerCalls = 0;
        int lastSegment = 0;
    };

    bool isTunerShown() override { return tunerShown.load(); }
    void midiControlReceived(const std::uint8_t* data, int length) override;

    std::atomic<bool> tunerShown{false};
    std::vector<MidiSeen> midi;
};

// Installs a factory for the lifetime of the object; the processor's
// controller is then a RecordingController.
struct ScopedRecordingParts
{
    ScopedRecordingParts();
    ~ScopedRecordingParts();
};

RecordingController& recorderOf(DspMain& dsp);

// Makes the current patch drive -> amp model (amplifier, cabinet,
// microphone) of the bundles that exist, every parameter at its default;
// false when it could not be loaded.
bool loadDriveAmpPatch(DspMain& dsp);

// 20 ms windows of a plucked-string-like test signal, different on each
// channel.
void fillSignal(juce::AudioBuffer<float>& buffer, int startFrame, double rate);
// Runs the whole stream through the processor in blocks of the given sizes
// (repeated as needed) and returns the output, one vector per channel.
std::vector<std::vector<double>> render(DspMain& dsp, const juce::AudioBuffer<float>& input,
                                        const std::vector<int>& blockSizes);
} // namespace ProcessorTest
