#pragma once

// What an assignment row drags onto a control of the amplifier, cabinet or
// floor section: the control and slot it stands for, the machine, and the
// instance whose assigner takes the drop. The row that starts the drag owns
// it. Message thread only.
#include "KPMDragAndDrop.h"

class EditorEngineIF;
class TypeLib;

class AssignerDropComponent : public Kpm_DragAndDropComponent
{
public:
    AssignerDropComponent(juce::Component* source, int control, int slot, EditorEngineIF* controller, int machine);

    // The section under the drop calls it with the effect and the module
    // parameter of the control there. The row learns the outcome from the
    // engine's message; nothing without a target or a controller.
    virtual void Assigned(TypeLib* target, int param, bool isTap);

    // A section takes the drop only from a drag of its own instance: another
    // instance's effect must never reach this assigner.
    EditorEngineIF* getController() const { return controller; }
    int getControl() const { return control; }
    int getSlot() const { return slot; }
    int getMachine() const { return machine; }

private:
    EditorEngineIF* const controller;
    const int control;
    const int slot;
    const int machine;
};
