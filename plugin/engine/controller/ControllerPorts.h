#pragma once

// What the controller needs of the parts that talk to it but are built
// elsewhere: the editor it informs and the assigner it hands control values
// to. Both are optional; without them the controller does what it can alone.
#include "InstContMes.h"
#include "device/VendorIO.h"

#include <juce_core/juce_core.h>

// The editor as the controller sees it. All calls on the message thread.
class InstEditorIF
{
public:
    virtual ~InstEditorIF() = default;
    virtual void _updateLayout(int layout) = 0;
    virtual void _updateTab(int tab, int requester) = 0;
    virtual void _tunerPitchUpdate(float frequency) = 0;
    virtual void _updateDispExcPatchMan() = 0;
    virtual void _updateDispPatchMan() = 0;
    virtual void _updateVUState() = 0;
    // False when the editor has no assigner panel.
    virtual bool _hasAssignerPanel() = 0;
    virtual void _assignerUpdatePatch() = 0;
    virtual void _assignerChangedRTM(const ChangedRTMInfo& info) = 0;
    virtual void _assignerChangedAssign(int first, int second) = 0;
    virtual void _assignerChangedCurrentInst(int value) = 0;
    virtual void _assignerChangedMachine(int machine, int value) = 0;
    virtual void _assignerChangedPatch() = 0;
    virtual void _repaintAmp() = 0;
    virtual void _repaintCab() = 0;
    virtual void _repaintFloor() = 0;
    virtual void _updateLogo() = 0;
    virtual void _updateAmpChangedPrms() = 0;
    virtual void _updateCabChangedPrms() = 0;
    virtual void _updateFloorChangedPrms() = 0;
    virtual void _updateTooltip() = 0;
    virtual void _disposableDragStart() = 0;
    virtual void _disposableDragEnd() = 0;
    virtual bool _keyToMdlName(const juce::String& key, juce::String& name) = 0;
};

// The assigner's control side. Called on the message thread only.
class ControlAssignerIF
{
public:
    virtual ~ControlAssignerIF() = default;
    // source: 0 interface, 1 MIDI, 2 host automation.
    virtual void SendControl(const VendorIO::KPMRequest& request, int source) = 0;
    virtual void ChangedCurrentInst(int value) = 0;
    virtual void ChangedMachine(int machine, int value) = 0;
    virtual void ChangedPatch() = 0;
};
