#pragma once

// "Patch Select": the current bank's 128 patches in a table of 8 rows and 16
// columns (two columns shown at a time), for the PATCH function of a foot
// switch. It reads the names with a patch manager of its own. No cancel
// button: closing the window leaves it not executed. Message thread only.
#include "EditableTable.h"
#include "patch/PatchManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

class EditorEngineIF;

class KpmJuce_AssignPatch : public juce::Component, public juce::Button::Listener, public EditableTableListener
{
public:
    static constexpr int width = 309;
    static constexpr int height = 241;

    explicit KpmJuce_AssignPatch(EditorEngineIF* controller);
    ~KpmJuce_AssignPatch() override;

    // Selects cell (i mod 8, i / 8) without telling anybody.
    void setPatchIdx(int i);
    int getPatchIdx() const;
    bool isExecuted() const { return executed; }
    int getBankIdx() const { return 0; }
    void setBankIdx(int) {}

    void tableCellChanged(EditableTable* table, int column, int row) override;
    bool tableCellWillChange(EditableTable*, juce::String&, int, int) override { return false; }
    void tableCellDropped(EditableTable*, int, int, int, int) override {}
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;

    EditableTable& getTable() { return table; }
    juce::Button& getOkButton() { return okButton; }

private:
    EditorEngineIF* const controller;
    PatchManager patches;
    EditableTable table;
    juce::ImageButton okButton;
    juce::Image background, okDown, okNormal;
    bool executed = false;
};
