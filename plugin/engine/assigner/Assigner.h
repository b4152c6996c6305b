#pragma once

// The assignment model of one plug-in instance: which pedal and switch of the
// two interfaces acts on which parameter of the current patch (up to five
// assignments each, with their own ranges), which foot switch runs a global
// function (patch and bank steps, a fixed patch, bypass, mute), the latched
// state of every switch and the LEDs of the second interface.
//
// Threads: control events reach it on the message thread only (the
// controller queues them from the audio, automation and device threads), as
// do the panel's edits and the LED timer. Patches are read and written on
// whatever thread loads or saves them (the host may do so from its own), so
// one lock guards the whole model. It is never taken while a patch's lock is
// held, and it is released before the host is told of a hardware value.
#include "AssignInfo.h"
#include "controller/ControllerPorts.h"
#include "processor/InstanceParts.h"

#include <juce_events/juce_events.h>

class InstController;

class Assigner : public AssignerIF, public ControlAssignerIF, private juce::Timer
{
public:
    // FSAssignerMachine
    enum FSAssignerMachine
    {
        machineQ7v = 0,
        machineK38v = 1
    };

    // EXT_CTRL_TYPE: where a control event comes from.
    enum EXT_CTRL_TYPE
    {
        extCtrlDevice = 0,
        extCtrlMidi = 1,
        extCtrlAutomation = 2
    };

    static constexpr int slotsPerControl = 6;
    static constexpr int controlsK38v = 7;
    static constexpr int controlsQ7v = 2;
    static constexpr int switchesK38v = 6; // the pedal switch and switches 1 to 5
    static constexpr int sectionSize = 1224;
    static constexpr int sectionQ7vOffset = 952;
    static constexpr int controlSize = 136;
    static constexpr int blinkMs = 50;

    // A null controller makes a scratch model that only writes empty
    // assignments.
    explicit Assigner(InstController* controller);
    ~Assigner() override;

    // Persistence.
    void patchSettingOutput(juce::MemoryBlock& out) override;
    void patchSettingInput(const juce::MemoryBlock& section) override;
    void patchSettingClear() override;
    void globalSettingInput(const InstanceData_Assigner& record) override;
    void globalSettingOutput(InstanceData_Assigner& record) override;
    // The host's state chunk carries no global functions: these two keep
    // everything as it is.
    void globalSettingInput(const juce::MemoryBlock&) {}
    void globalSettingOutput(juce::MemoryBlock&) {}
    // The record's thirteen words from the first 52 bytes of a block (as
    // far as the block reaches).
    static void Convert(InstanceData_Assigner& record, const juce::MemoryBlock& block);

    // Access for the assignment panel (message thread). The lists live as
    // long as the model; a patch change refills them in place.
    juce::OwnedArray<AssignInfo>* GetAssginInfo(int machine);
    juce::OwnedArray<GlobalSettingInfo>* GetGlobalSettingInfo(int machine);
    AssignInfo* GetAssignInfoOf(int machine, int control, int slot);
    GlobalSettingInfo* GetGSInfoOf(int machine, int switchNumber);
    AssignInfo* GetFirstAssignedInfoPrm(int machine, int control);
    bool IsSwitchPushed(int switchNumber, int machine);
    bool GetLedStatus(int machine, int switchNumber);
    int GetCurrentPatchIndex();
    int GetCurrentBankIndex();
    bool isGlobalEnabled();
    bool isMidiEnabled();
    bool isConnectEnabled();
    int getConnectedMachine();

    // Editing (message thread); all but the global functions mark the patch
    // edited.
    void SetNewAssign(TypeLib* target, int parameter, bool tap, int control, int slot, int machine);
    void DeleteAssign(int control, int slot, int machine);
    int SetStepMin(int control, int slot, int step, int machine);
    int SetStepMax(int control, int slot, int step, int machine);
    // clearedSwitch: the switch that lost its BYPASS or MUTE to this one, or
    // -1.
    void SetNewGlobalSetting(int machine, int switchNumber, int function, int extra, int& clearedSwitch);
    void UpdateChainIndex(bool removeMissing);
    void updateAssignmentSinceFxRemoved() override { UpdateChainIndex(true); }

    // Modes.
    bool ChangeEnableMidi();
    void ChangeEnableGlobalSetting();
    void ChangeEnableConnect(bool enable);
    void ChangedCurrentInst(int current) override;
    void ChangedMachineUI();
    void ChangedMachine(int deviceId, int value) override;
    void ChangedPatch() override {}

    // Events (message thread).
    void SendControl(const VendorIO::KPMRequest& request, int source) override;
    void ExecPedal(int machine, int value);
    void ExecSwitch(int machine, int switchNumber, int value);

private:
    void timerCallback() override;

    int _directCall(int code, int a = 0, int b = 0, void* io = nullptr);
    juce::OwnedArray<AssignInfo>& _list(int machine) { return machine == machineK38v ? infoK38v : infoQ7v; }
    void SetNewInfoArrayK38v();
    void SetNewInfoArrayQ7v();
    void _readMachine(int machine, const juce::MemoryBlock& section, int start);
    bool* _switchState(int machine, int switchNumber);
    GlobalSettingInfo* _functionInUse(int machine, int switchNumber);
    void _sendCtrlParam(const AssignInfo& info, int value);
    void _runGlobal(int machine, int switchNumber, const GlobalSettingInfo& function, bool on);
    void _selectPatch(int slot);
    void _selectBank(int step);
    void _applyBypass(int machine, int switchNumber, int function, bool on);
    void _updateLeds(int switchNumber, bool pressed, bool on);
    void _setLed(int switchNumber, bool on);
    void _sendLed(int switchNumber, bool on);
    void _sendAllLeds();
    void _resetSwitches();
    void _patchChangeReset(bool keeping);

    juce::CriticalSection lock;
    InstController* const controller;
    int connectedMachine = 2;
    juce::OwnedArray<AssignInfo> infoK38v;
    juce::OwnedArray<AssignInfo> infoQ7v;
    juce::OwnedArray<GlobalSettingInfo> gsK38v;
    juce::OwnedArray<GlobalSettingInfo> gsQ7v;
    bool switchK38v[switchesK38v] = {};
    bool switchQ7v[1] = {};
    bool ledK38v[switchesK38v] = {};
    bool globalEnabled = false;
    bool midiEnabled = false;
    bool connectEnabled = false;
    int blinkingLed = -1;
    double blinkStartMs = 0.0;
    int patchBeingLoaded = -1;

    JUCE_DECLARE_NON_COPYABLE(Assigner)
};
