#pragma once

// The assignment tab of the editor's left pane: which pedal and switch of
// the two interfaces acts on which effect parameter and which foot switch
// runs a global function, for one interface (machine) at a time, with a
// picture of its pedal and switches that mirrors the hardware and can be
// played with the mouse. The model is the instance's assigner, fetched anew
// in every operation; without one (or without an engine) each operation does
// nothing. Message thread only.
#include "KPMComponent.h"
#include "KpmJuce_Machine.h"

#include <memory>

class Assigner;
class KpmJuce_AssignPatch;
class KpmJuce_PedalCalibrationDlg;
namespace VendorIO
{
class VendorIONative;
}

class SectionAssigner : public KPMComponent,
                        public juce::Button::Listener,
                        public Assigner_MachineUIListner,
                        public Assigner_ParamListener,
                        public Assigner_GlobalSettingUIListener
{
public:
    explicit SectionAssigner(EditorEngineIF* controller);
    // Ends a calibration or patch choice still running: its modal run stops,
    // the device leaves calibration mode and nothing touches this panel
    // afterwards.
    ~SectionAssigner() override;

    // The engine's notices.
    void UpdatePatch();
    void ChangedPatch() { UpdateMachine(); }
    void ChangedRTM(const ChangedRTMInfo* info);
    void ChangedAssign(int control, int slot);
    void ChangedCurrentInst(int current);
    // The shown machine does not follow the device once the panel is made.
    void ChangedMachine(int, int) {}
    void ChangedAssigment(void*) {}
    void Redraw() { repaint(); }

    void paint(juce::Graphics& g) override;
    void visibilityChanged() override {}
    void buttonClicked(juce::Button* button) override;

    // Assigner_MachineUIListner
    const juce::Array<bool>* PushedSwitchImg(int switchIndex, int machine) override;
    const juce::Array<bool>* ReleasedSwitchImg(int switchIndex, int machine) override;
    void MovedPedalImg(int value, int machine) override;

    // Assigner_ParamListener
    int SetMin(int control, int slot, int step, int machine) override;
    int SetMax(int control, int slot, int step, int machine) override;
    void GetTargetName(int effectIndex, int type, juce::String& out) override;
    void GetParamStr(int effectIndex, int type, int param, int value, juce::String& out) override;
    void DeleteAssign(int control, int slot, int machine) override;
    EditorEngineIF* GetInstController() override { return controller; }

    // Assigner_GlobalSettingUIListener
    const juce::String* GetPatchName(int patch) override;
    void SetGlobalSetting(int switchIndex, int function, int value, int machine, int& cleared) override;
    int ShowDialogPatch() override;

    void SetMachine(int machine);
    void ChangeMachine();
    void ChangeEnableConnect();
    void ChangeEnableMidi();
    void ChangeEnableGlobalSetting();
    void StartPedalCaribration();

    enum ButtonId
    {
        machineChangeButton = 0,
        connectButton,
        midiButton,
        calibrationButton
    };
    juce::DrawableButton* getButton(ButtonId id) const { return buttons[id].get(); }
    juce::ToggleButton* getGlobalSwitch() const { return globalSwitch.get(); }
    KpmJuce_MachineBase* getShownMachine() const { return shown; }
    // Whether the connect button shows the picture of the current instance.
    bool showsConnected() const { return connectedPicture; }
    // The dialog while it runs, else null.
    KpmJuce_PedalCalibrationDlg* getCalibrationDialog() const { return calibration.get(); }
    KpmJuce_AssignPatch* getPatchDialog() const { return patchDialog.get(); }

private:
    Assigner* assigner() const;
    VendorIO::VendorIONative* device() const;
    void InitCtrl();
    void InitMachines();
    void CheckAndSetMachine();
    void UpdateMachine();
    void SetConnectPicture();
    void ShowLedsFromAssigner();
    TypeLib* targetOf(int effectIndex, int type) const;

    KpmJuce_MachineBase* shown = nullptr;
    std::unique_ptr<KpmJuce_MachineK38v> machine1;
    std::unique_ptr<KpmJuce_MachineQ7v> machine0;
    std::unique_ptr<juce::DrawableButton> buttons[4];
    std::unique_ptr<juce::ToggleButton> globalSwitch;
    juce::Image background;
    juce::Image connect01, connect02;
    bool connectedPicture = false;
    std::unique_ptr<KpmJuce_PedalCalibrationDlg> calibration;
    std::unique_ptr<KpmJuce_AssignPatch> patchDialog;
    // What PushedSwitchImg and ReleasedSwitchImg answer.
    juce::Array<bool> leds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SectionAssigner)
};
