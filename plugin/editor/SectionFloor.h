#pragma once

// The floor editor: the frame the window places and refreshes; its
// content comes with the section's own work.
#include "KPMComponent.h"

class SectionFloor : public KPMComponent
{
public:
    explicit SectionFloor(EditorEngineIF* controller)
        : KPMComponent(controller)
    {
    }

    void updateStateAccordingToDSP() {}
    void drawChangedPrms() {}
    void updateTooltip() {}
    void disposableDragStart() {}
    void disposableDragEnd() {}
};
