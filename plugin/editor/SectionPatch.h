#pragma once

// The bank and patch manager panel: the frame the window places and refreshes; its
// content comes with the section's own work.
#include "KPMComponent.h"

class SectionPatch : public KPMComponent
{
public:
    explicit SectionPatch(EditorEngineIF* controller)
        : KPMComponent(controller)
    {
    }

    void updateBankPatch() {}
};
