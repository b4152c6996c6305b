#pragma once

// What the processor needs of the instance's controller and of its
// assignment model. Both are made for each instance through a factory, so the
// processor runs with the plain versions below until the real ones are
// installed.
#include "MultiInstance.h"
#include "graph/ItemOwner.h"
#include "patch/PatchGraph.h"

namespace juce
{
class AudioProcessorEditor;
}

#include <cstdint>
#include <functional>
#include <memory>

class DspMain;
struct InstanceData_Assigner;

// The instance controller as the processor sees it: the owner of the
// instance's graph items (its block size and internal rate), the listener the
// process-wide services call, and the few questions the audio road asks.
class InstControllerIF : public MultiInstanceListener, public ItemOwner
{
public:
    // DirectCall 0: whether the tuner is shown. Audio thread.
    virtual bool isTunerShown() = 0;
    // One MIDI event of the host's block, at its place in the block. Audio
    // thread.
    virtual void midiControlReceived(const std::uint8_t* data, int length) = 0;
    // A host automation value for the assigner. Any thread.
    virtual void automationControlReceived(const VendorIO::KPMRequest*) {}
};

// The assignment model as the processor sees it.
class AssignerIF : public PatchAssignments
{
public:
    virtual void patchSettingClear() = 0;
    virtual void globalSettingInput(const InstanceData_Assigner& data) = 0;
    virtual void globalSettingOutput(InstanceData_Assigner& data) = 0;
    virtual void updateAssignmentSinceFxRemoved() = 0;
};

// Answers for the processor's own state and passes hot-plug changes on; no
// tuner, MIDI control events are dropped.
class PlainInstController : public InstControllerIF
{
public:
    explicit PlainInstController(DspMain& processor)
        : dsp(processor)
    {
    }

    void multiInstanceCallback(MultiInstanceListenerEv event, int value) override;
    void outerControlReceived(VendorIO::KPMRequest*) override {}
    int getBlockSize() const override;
    double getSampleRate() const override;
    bool isTunerShown() override { return false; }
    void midiControlReceived(const std::uint8_t*, int) override {}

protected:
    DspMain& dsp;
};

// Holds no assignment: writes the empty section and keeps the section it is
// given as it is, so a patch keeps its assignments through a save.
class PlainAssigner : public AssignerIF
{
public:
    void patchSettingOutput(juce::MemoryBlock& out) override;
    void patchSettingInput(const juce::MemoryBlock& section) override { kept = section; }
    void patchSettingClear() override { kept.reset(); }
    void globalSettingInput(const InstanceData_Assigner&) override {}
    void globalSettingOutput(InstanceData_Assigner&) override {}
    void updateAssignmentSinceFxRemoved() override {}

private:
    juce::MemoryBlock kept;
};

struct InstancePartsFactory
{
    std::function<std::unique_ptr<InstControllerIF>(DspMain&)> makeController;
    std::function<std::unique_ptr<AssignerIF>(InstControllerIF&)> makeAssigner;
    // The editor of an initialised instance; none when not installed (the
    // processor then has no editor).
    std::function<juce::AudioProcessorEditor*(DspMain&)> makeEditor;

    // The factory every new processor uses; the plain parts when none is
    // installed.
    static void install(InstancePartsFactory factory);
    static InstancePartsFactory get();
};
