#pragma once

// The effect catalog panel: the frame the window places and refreshes; its
// content comes with the section's own work.
#include "KPMComponent.h"

class SectionCatalog : public KPMComponent
{
public:
    explicit SectionCatalog(EditorEngineIF* controller)
        : KPMComponent(controller)
    {
    }

    // The display name of an effect type key; null when no page has it.
    const juce::String* GetModuleName(const juce::String&) const { return nullptr; }
};
