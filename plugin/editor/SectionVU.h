#pragma once

// The VU section: the frame the window places and refreshes; its
// content comes with the section's own work.
#include "KPMComponent.h"

class SectionVU : public KPMComponent
{
public:
    explicit SectionVU(EditorEngineIF* controller)
        : KPMComponent(controller)
    {
    }

    void updateStateAccordingToDSP() {}
};
