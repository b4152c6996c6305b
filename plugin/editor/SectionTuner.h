#pragma once

// The tuner panel: the frame the window places and refreshes; its
// content comes with the section's own work.
#include "KPMComponent.h"

class SectionTuner : public KPMComponent
{
public:
    explicit SectionTuner(EditorEngineIF* controller)
        : KPMComponent(controller)
    {
    }

    void setFreq(float) {}
};
