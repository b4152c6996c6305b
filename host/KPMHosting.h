#pragma once

// What the host needs of JUCE's plug-in hosting beyond JUCE itself: the
// hosted plug-in's native handle, the plug-in's own state chunk, the effect
// calls that connect and disconnect it, and a tempo on the graph. The host's
// answers to the plug-in's general requests are in KPMHostCallback.h, and
// the device reopen in KPMAudioDevice.h.
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace KPMHosting
{
// The hosted VST plug-in's effect record (AEffect*); null for the graph's
// I/O nodes and for anything that is not a plug-in instance.
void* getNativeHandle(juce::AudioProcessor* processor);

// Largest state the host keeps; a larger one is neither saved nor read.
constexpr juce::int64 maxStateBytes = 64 * 1024 * 1024;

// The plug-in's whole state exactly as its get-chunk request (index 0)
// hands it out; empty when there is none or it is larger than maxStateBytes.
juce::MemoryBlock getChunk(void* effect);
// Hands the bytes to the set-chunk request (index 0); false for an empty
// block or no effect.
bool setChunk(void* effect, const juce::MemoryBlock& state);

// The effect calls; every one of them is a no-op for a null effect.
void open(void* effect);
void setMains(void* effect, bool on);
void startProcess(void* effect);
void stopProcess(void* effect);
} // namespace KPMHosting

// The graph's play head: it gives the hosted plug-in its tempo. Not
// playing, at position 0, in 4/4; the tempo is the BPM window's.
// What the BPM window sets: written on the message thread, read on the audio thread.
class KPMTempo
{
public:
    virtual ~KPMTempo() = default;
    virtual double getTempo() const noexcept = 0;
    virtual void setTempo(double bpm) noexcept = 0;
};

// The tempo is the play head's own, so reopening the device or preparing
// the graph again keeps the user's tempo.
class KPMPlayHead : public juce::AudioPlayHead, public KPMTempo
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    double getTempo() const noexcept override { return tempo.load(); }
    // Tempos that are not finite or not above 0 are refused.
    void setTempo(double bpm) noexcept override;

private:
    std::atomic<double> tempo{120.0};
};
