#pragma once

// How the parts of the assignment panel talk to each other: the control
// surfaces and the two lists report up to the panel, the rows to their list.
// Machines are numbered as the assigner numbers them (0 the Q7v, 1 the
// K3.8v); a part without its owner reports machine 2, which names none.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class EditorEngineIF;

// What a drawn pedal or switch reports to its surface.
class Assigner_MachineCtrlListner
{
public:
    virtual ~Assigner_MachineCtrlListner() = default;
    // The switch's LED state after the press (release).
    virtual bool PushedSwitchImg(int switchIndex) = 0;
    virtual bool ReleasedSwitchImg(int switchIndex) = 0;
    virtual void MovedPedalImg(int value) = 0;
};

// What a surface reports to the panel. The answers are the assigner's LED
// states after the event (valid until the next call), or null.
class Assigner_MachineUIListner
{
public:
    virtual ~Assigner_MachineUIListner() = default;
    virtual const juce::Array<bool>* PushedSwitchImg(int switchIndex, int machine) = 0;
    virtual const juce::Array<bool>* ReleasedSwitchImg(int switchIndex, int machine) = 0;
    virtual void MovedPedalImg(int value, int machine) = 0;
};

// What a parameter row asks of its list.
class Assigner_UIListener
{
public:
    virtual ~Assigner_UIListener() = default;
    virtual juce::Image* GetAssignImage() = 0;
    virtual juce::Image* GetDeleteImage() = 0;
    virtual juce::Image* GetMinMaxBkgdImage() = 0;
    virtual juce::Image* GetMinButtonImage() = 0;
    virtual juce::Image* GetMaxButtonImage() = 0;
    virtual int GetMachineType() = 0;
    virtual void StartDraggingIcon() = 0;
    virtual void EndDraggingIcon() = 0;
};

// What a global-function row asks of its list.
class Assigner_GlobalSettingCtrlListener
{
public:
    virtual ~Assigner_GlobalSettingCtrlListener() = default;
    // Null when there is no such patch.
    virtual const juce::String* GetPatchName(int patch) = 0;
    virtual void SetGlobalSetting(int switchIndex, int function, int value) = 0;
    // The chosen patch, or -1.
    virtual int ShowDialogPatch() = 0;
};

// What the parameter list reports to the panel.
class Assigner_ParamListener
{
public:
    virtual ~Assigner_ParamListener() = default;
    // The parameter value the step now stands for.
    virtual int SetMin(int control, int slot, int step, int machine) = 0;
    virtual int SetMax(int control, int slot, int step, int machine) = 0;
    virtual void GetTargetName(int effectIndex, int type, juce::String& out) = 0;
    virtual void GetParamStr(int effectIndex, int type, int param, int value, juce::String& out) = 0;
    virtual void DeleteAssign(int control, int slot, int machine) = 0;
    virtual EditorEngineIF* GetInstController() = 0;
};

// What the global-function list reports to the panel.
class Assigner_GlobalSettingUIListener
{
public:
    virtual ~Assigner_GlobalSettingUIListener() = default;
    virtual const juce::String* GetPatchName(int patch) = 0;
    // cleared: set to -1 by the caller; receives the switch that lost its
    // function to this one.
    virtual void SetGlobalSetting(int switchIndex, int function, int value, int machine, int& cleared) = 0;
    virtual int ShowDialogPatch() = 0;
};
