#pragma once

// The assignment panel: the frame the window places and refreshes; its
// content comes with the section's own work.
#include "KPMComponent.h"

class SectionAssigner : public KPMComponent
{
public:
    explicit SectionAssigner(EditorEngineIF* controller)
        : KPMComponent(controller)
    {
    }

    void UpdatePatch() {}
    void ChangedRTM(const ChangedRTMInfo*) {}
    void ChangedAssign(int, int) {}
    int ChangedCurrentInst(int) { return 0; }
    int ChangedMachine(int, int) { return 0; }
    int ChangedPatch() { return 0; }
};
