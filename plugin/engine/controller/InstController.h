#pragma once

// The hub between one plug-in instance's engine and everything that talks to
// it: the editor asks and commands through DirectCall and hears about changes
// through messages; control values from the interface, MIDI and host
// automation are queued and handed to the assigner on the message thread.
#include "ControlQueue.h"
#include "ControllerPorts.h"
#include "EditorEngineIF.h"
#include "InstContMes.h"
#include "graph/TunerLib.h"
#include "processor/DspMain.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

// The DirectCall codes; the numbers are the editor's.
enum InstContMesTypeDirect
{
    dcTunerVisible = 0,
    dcSetEdited = 1,
    dcNoOp = 2,
    dcClearEdited = 3,
    dcIsEdited = 4,
    dcLastCode = 74
};

class InstController : public juce::MessageListener,
                       public PlainInstController,
                       public EditorEngineIF,
                       private juce::Timer
{
public:
    explicit InstController(DspMain& owner);
    ~InstController() override;

    int DirectCall(int code, int a, int b, int c, void* io) override;

    // Delivery of a message made with new; owned by the delivery from then on.
    void RequestKPM(InstContMesBase* message) override;
    static void* UIThreadPort(void* message);
    void UIThreadExec(InstContMesBase* message);
    void handleMessage(const juce::Message& message) override;

    // MultiInstanceListener
    void multiInstanceCallback(MultiInstanceListenerEv event, int value) override;
    void outerControlReceived(VendorIO::KPMRequest* request) override;

    // The three control entry points. Any thread; nothing waits and nothing
    // is allocated: the value is queued for the message thread.
    void midiControlReceived(const std::uint8_t* data, int length) override;
    void automationControlReceived(const VendorIO::KPMRequest* request);

    // DirectCall 0, read by the audio thread each segment: a flag the editor
    // sets, so the audio thread never touches the editor object.
    bool isTunerShown() override { return tunerVisible.load(std::memory_order_relaxed); }
    void setTunerVisible(bool visible) override { tunerVisible.store(visible, std::memory_order_relaxed); }

    // A module's pitch reading; audio thread. Only the newest reading counts,
    // so it is kept in one slot and posted from the message thread.
    void tunerPitchDetected(float frequency);
    void postTunerPitch(float frequency) override { tunerPitchDetected(frequency); }
    // The pitch last posted by the tuner stage, delivered or not.
    float getPostedPitch() const { return pendingPitch.load(std::memory_order_relaxed); }
    // A module changed a parameter itself; audio thread, queued likewise.
    void postUpdateUIFromDSP(TypeLib* item, int parameter) override;

    // The editor registers itself while it is open (message thread).
    void setEditor(InstEditorIF* newEditor) override { editor = newEditor; }
    InstEditorIF* getEditor() const { return editor; }

    // Hands queued control values and the newest pitch reading on; the
    // message thread runs it every few milliseconds.
    void deliverPending();

    TunerLib* getTunerLib() override { return &tuner; }
    DspMain& getOwner() { return dsp; }

    static constexpr int deliveryIntervalMs = 5;

private:
    void timerCallback() override { deliverPending(); }
    ControlAssignerIF* controlAssigner() const;
    void post(InstContMesBase* message) { RequestKPM(message); }
    void tellHost();
    void followMovedSlot(int from, int to);
    int applyExternalCtrl(const void* io);
    // The drop of an amplifier, cabinet or microphone type (code 5).
    int dropAmpPart(int flags, const juce::String* key);
    void reloadPatchList();

    TunerLib tuner;
    std::atomic<bool> tunerVisible{false};
    InstEditorIF* editor = nullptr;
    ControlQueue<256> controls;
    struct UIUpdate
    {
        TypeLib* item = nullptr;
        int parameter = 0;
        int kind = 0;
    };
    ControlQueue<64, UIUpdate> uiUpdates;
    std::atomic<float> pendingPitch{0.0f};
    std::atomic<bool> pitchPending{false};

    JUCE_DECLARE_NON_COPYABLE(InstController)
};

// The record the assigner hands to DirectCall 70.
struct ExternalCtrl
{
    int kind = 0; // 0 bank change, 1 patch change, 2 parameter change
    TypeLib* target = nullptr;
    int parameter = 0;
    int value = 0;
    bool tap = false;
    bool temporary = false;
};

// The record of DirectCall 69: a module key and the display name found for it.
struct ModuleInf
{
    juce::String key;
    juce::String name;
};
