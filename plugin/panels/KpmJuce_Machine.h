#pragma once

// One interface as the assignment panel shows it: its parameter list, its
// global-function list and its control surface, and how the assigner's
// changes reach them. Message thread only.
#include "KpmJuce_AssignUI.h"
#include "KpmJuce_MachineUI.h"

#include <memory>

class Assigner;

// The assigner's LED states of the K3.8v, switch index first to last.
juce::Array<bool> assignerLedStates(Assigner& assigner);

class KpmJuce_MachineBase
{
public:
    KpmJuce_MachineBase(Assigner_ParamListener* param, Assigner_GlobalSettingUIListener* global,
                        Assigner_MachineUIListner* machineUI);
    virtual ~KpmJuce_MachineBase();

    virtual int GetType() const = 0;
    virtual void InitUI() = 0;
    virtual void UpdateUIByPatch(Assigner& assigner);
    virtual void UpdateUIByChunk(Assigner&) {}
    virtual void UpdateUIByRTM(Assigner& assigner, const ChangedRTMInfo& info) = 0;
    virtual void UpdateUIByAssign(Assigner& assigner, int control, int slot);
    // Shows the three parts in parent at their places, or takes them out.
    virtual void Visible(bool show, juce::Component& parent);
    virtual void SetSwitchLed(int, bool) {}
    virtual void SetSwitchLeds(const juce::Array<bool>*) {}
    virtual void Draw(juce::Graphics&) {}

    KpmJuce_AssignUIParam* getParamList() const { return paramList.get(); }
    KpmJuce_AssignUIGlobalSetting* getGlobalList() const { return globalList.get(); }
    KpmJuce_MachineUI* getSurface() const { return surface.get(); }

protected:
    Assigner_ParamListener* const paramListener;
    Assigner_GlobalSettingUIListener* const globalListener;
    Assigner_MachineUIListner* const machineListener;
    std::unique_ptr<KpmJuce_AssignUIParam> paramList;
    std::unique_ptr<KpmJuce_AssignUIGlobalSetting> globalList;
    std::unique_ptr<KpmJuce_MachineUI> surface;
};

class KpmJuce_MachineQ7v : public KpmJuce_MachineBase
{
public:
    KpmJuce_MachineQ7v(Assigner_ParamListener* param, Assigner_GlobalSettingUIListener* global,
                       Assigner_MachineUIListner* machineUI);
    int GetType() const override { return 0; }
    void InitUI() override;
    void UpdateUIByRTM(Assigner& assigner, const ChangedRTMInfo& info) override;
};

class KpmJuce_MachineK38v : public KpmJuce_MachineBase
{
public:
    KpmJuce_MachineK38v(Assigner_ParamListener* param, Assigner_GlobalSettingUIListener* global,
                        Assigner_MachineUIListner* machineUI);
    int GetType() const override { return 1; }
    void InitUI() override;
    void UpdateUIByRTM(Assigner& assigner, const ChangedRTMInfo& info) override;
    void SetSwitchLed(int switchIndex, bool on) override;
    void SetSwitchLeds(const juce::Array<bool>* leds) override;
};
