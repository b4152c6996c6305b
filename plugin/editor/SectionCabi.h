#pragma once

// The cabinet pane: the frame the window places and refreshes; its
// content comes with the section's own work.
#include "KPMComponent.h"

class SectionCabi : public KPMComponent
{
public:
    explicit SectionCabi(EditorEngineIF* controller)
        : KPMComponent(controller)
    {
    }

    void updateStateAccordingToDSP() {}
    void drawChangedPrms() {}
    void updateTooltip() {}
};
