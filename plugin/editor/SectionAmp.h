#pragma once

// The amplifier pane: the frame the window places and refreshes; its
// content comes with the section's own work.
#include "KPMComponent.h"

class SectionAmp : public KPMComponent
{
public:
    explicit SectionAmp(EditorEngineIF* controller)
        : KPMComponent(controller)
    {
    }

    void updateStateAccordingToDSP() {}
    void drawChangedPrms() {}
    void updateTooltip() {}
};
