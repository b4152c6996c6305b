/*
 * Carries an assignment row's control, slot and machine through a drag, and on the drop passes
 * them with the target to the assigner that the engine returns.
 */
#include "AssignerDropComponent.h"

#include "assigner/Assigner.h"
#include "controller/EditorEngineIF.h"

AssignerDropComponent::AssignerDropComponent(juce::Component* source, int controlIndex, int slotIndex,
                                             EditorEngineIF* engine, int machineType)
    : Kpm_DragAndDropComponent(source)
    , controller(engine)
    , control(controlIndex)
    , slot(slotIndex)
    , machine(machineType)
{
    description = KPMDnD::fromAssigner;
}

void AssignerDropComponent::Assigned(TypeLib* target, int param, bool isTap)
{
    if (controller == nullptr || target == nullptr)
        return;
    AssignerIF* model = nullptr;
    if (controller->DirectCall(67, 0, 0, 0, &model) == 0)
        return;
    // The cast gives null for a null model as well, so this one test covers both cases.
    if (auto* assigner = dynamic_cast<Assigner*>(model))
        assigner->SetNewAssign(target, param, isTap, control, slot, machine);
}
