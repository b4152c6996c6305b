#pragma once

// The plug-in's audio processor: one instance of the plug-in, with its
// controller, its two patches (the stored one of the selected bank slot and
// the edited copy), its assignment model, its bank manager and the fixed
// stages around the patch.
#include "InstanceParts.h"
#include "controller/HostPipe.h"
#include "graph/NetList.h"
#include "graph/TypeLibStages.h"
#include "patch/FxChain.h"
#include "patch/Patch.h"
#include "patch/PatchManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// CUR_ORG_STATE
enum CUR_ORG_STATE
{
    curOrgCurrent = 0,
    curOrgOriginal = 1
};

class DspMain : public juce::AudioProcessor, private HostPipeLink::Listener
{
public:
    // Throws std::runtime_error("Multiple Instance not allowed.") when another
    // process runs instances of the plug-in.
    DspMain();
    ~DspMain() override;

    static constexpr const char* multipleInstanceText = "Multiple Instance not allowed.";
    static constexpr const char* unsupportedRateText = "This Sampling Freqency is not supported.";
    static constexpr const char* invalidPatchText = "Invalid Patch Data.";
    static constexpr const char* pipeName = "KPM_HOST_PLUGIN_CONNECTION";
    static constexpr int lockTimeoutMs = 10;
    static constexpr int pipeTimeoutMs = 100;
    static constexpr double switchFadeMs = 3.0;
    static constexpr int switchWaitMs = 50;

    // Where messages for the user go. Always called on the message thread;
    // the default shows a message box titled "KPM Plug-in".
    static void setMessagePresenter(std::function<void(const juce::String&)> presenter);

    // juce::AudioProcessor
    const juce::String getName() const override { return "Ovix KPM Plugin"; }
    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override;
    // After _initIfNot; null when the engine did not initialise.
    juce::AudioProcessorEditor* createEditor() override;
    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override { return patchIndex; }
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& block) override;
    void setStateInformation(const void* data, int size) override;

    // The nine host parameters that mirror the interfaces' pedals and
    // switches. Any thread.
    static constexpr int numHostParameters = 9;
    static constexpr int numPrograms = 128;
    float getHostParameter(int index) const;
    void setHostParameter(int index, float value);
    static juce::String getHostParameterName(int index);
    juce::String getHostParameterText(int index) const;

    // Called by the instance controller (message thread).
    bool _initIfNot();
    void _switchOrgCur(int state);
    void _newBuf(int state);
    bool _setOriginal(int index);
    bool _setProgram(int index);
    bool _storeAs(int bank, int index);
    bool _storeAsFromFile(int bank, int index, const juce::File& file);
    void _copyChain(FxChain& chain, int state);
    void _copyFloor(FxChain& chain, int state);
    void _setPatchLv(int value);
    int _getPatchLv();
    void _setPuSel(int value);
    int _getPuSel();
    void _setBypassState(NetList::BYPASS_STATE state);
    int _getBypassState();
    int _getVUDispDBMin();
    void _updateAssignmentSinceFxRemoved();
    void _ipOpen(double ms);
    void _ipClose(double ms, int wait);
    float getMaster();
    void setMaster(float value);
    void updateConnection();

    // The instance's own values, which its modules are set up with.
    int getInstanceBlockSize() const { return blockSize.load(std::memory_order_relaxed); }
    double getInternalRate() const { return internalRate.load(std::memory_order_relaxed); }

    // Read-only views for the controller and tests.
    bool isInitialised() const { return initialised.load(); }
    int getPatchIndex() const { return patchIndex; }
    void _setPatchIndex(int index) { patchIndex = index; }
    // A hardware value shown to the host as its parameter (DirectCall 74).
    void automate(const VendorIO::KPMRequest& request);
    int getInputSource() const { return inputSource.load(); }
    void setInputSource(int source);
    bool isEdited() const { return edited; }
    // Set when the standalone host answered the pipe's inquiry.
    bool isInsideOwnHost() const { return insideOwnHost.load(); }
    bool isPipeConnected() const { return pipeConnected.load(); }
    void setEdited(bool value) { edited = value; }
    Patch* getActivePatch() const { return activePatch.load(); }
    Patch* getCurrentPatch() const { return currentPatch.get(); }
    Patch* getOriginalPatch() const { return originalPatch.get(); }
    int getActiveState() const { return activePatch.load() == originalPatch.get() ? curOrgOriginal : curOrgCurrent; }
    InstControllerIF* getController() const { return controller.get(); }
    AssignerIF* getAssigner() const { return assigner.get(); }
    PatchManager& getPatchManager() { return patchManager; }
    TypeLibOutStage* getOutStage() const { return outStage.get(); }
    TypeLibInStage* getInStage() const { return inStage.get(); }
    TypeLibVU* getLevelMeter() const { return levelMeter.get(); }
    TypeLibTuner* getTunerStage() const { return tunerStage.get(); }

    // A new patch on the real signal graph, owned by this instance.
    std::unique_ptr<Patch> makePatch();

private:
    void connectionMade() override;
    void connectionLost() override {}
    void messageReceived(const juce::MemoryBlock& message) override;

    void _localProc(double** in, double** out, int n);
    void _updateFreqIfNeeded(double hostRate);
    void _updateBlockIfNeeded(int n);
    void _updateTimeInf();
    void _loadStoredSlot();
    static void _present(const juce::String& text);
    // A stored patch (bank slot or host state) that does not decode.
    static void _reportInvalidPatch();
    void _fadeIn(Patch* patch, double ms);
    bool _connectPipe();

    std::atomic<bool> initialised{false};
    bool lockHeld = false;
    bool interfaceConnected = false;
    std::unique_ptr<InstControllerIF> controller;
    bool registered = false;
    std::atomic<bool> pipeConnected{false};
    HostPipeLink pipeLink{*this};
    juce::CriticalSection initLock;
    std::atomic<int> blockSize{0};
    std::atomic<double> internalRate{44100.0};
    double hostRate = 44100.0;

    std::atomic<Patch*> activePatch{nullptr};
    std::unique_ptr<Patch> originalPatch;
    std::unique_ptr<Patch> currentPatch;
    std::unique_ptr<TypeLibFsChkIn> rateIn;
    std::unique_ptr<TypeLibFsChkOut> rateOut;
    std::unique_ptr<TypeLibInStage> inStage;
    std::unique_ptr<TypeLibOutStage> outStage;
    std::unique_ptr<TypeLibTuner> tunerStage;
    std::unique_ptr<TypeLibVU> levelMeter;
    std::unique_ptr<AssignerIF> assigner;
    std::atomic<int> inputSource{2};
    float masterLevel = 0.5f;
    bool slotLoaded = false;

    std::vector<double> work[2];
    std::vector<double> rate[2];
    int capacity = 0;

    PatchManager patchManager;
    int patchIndex = 0;
    bool edited = false;

    std::atomic<float> hostParameters[numHostParameters] = {};
    std::atomic<bool> forwardingHardware{false};
    std::atomic<bool> insideOwnHost{false};
    void _addHostParameters();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DspMain)
};
