#pragma once

// The base of every editor section: a component that knows its instance's
// engine and whether the stored (original) or the edited (current) patch is
// shown.
#include "controller/EditorEngineIF.h"
#include "processor/DspMain.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KPMComponent : public juce::Component
{
public:
    explicit KPMComponent(EditorEngineIF* controller);
    ~KPMComponent() override = default;

    // Only stores the state; sections that show it differently add theirs.
    virtual void setCurOrg(CUR_ORG_STATE state) { curOrg = state; }
    CUR_ORG_STATE getCurOrg() const { return curOrg; }

    // The frame every section without a background of its own shows.
    void paint(juce::Graphics& g) override;

protected:
    // Null for a section made without an engine; every use checks.
    EditorEngineIF* const controller;
    // Sends a DirectCall when there is an engine; refused (0) otherwise.
    int directCall(int code, int a = 0, int b = 0, int c = 0, void* io = nullptr) const;
    CUR_ORG_STATE curOrg = curOrgCurrent;
};
