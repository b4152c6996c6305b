#pragma once

// The signal strip: the frame the window places and refreshes; its
// content comes with the section's own work.
#include "KPMComponent.h"

class SectionSignal : public KPMComponent
{
public:
    explicit SectionSignal(EditorEngineIF* controller)
        : KPMComponent(controller)
    {
    }

    void updatePatch() {}
    void updateAll() {}
    void updateLogo() {}
};
