#pragma once

// The content of the store-as dialog: a bank and a patch slot chosen by
// name, confirmed with the store button. It stores nothing itself; its
// owner reads the choice. Banks are browsed in a private manager on the same
// folder, so the engine's loaded bank is never disturbed.
#include "EditableTable.h"
#include "controller/EditorEngineIF.h"
#include "patch/PatchManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

class StoreAs : public juce::Component, public juce::Button::Listener, public EditableTableListener
{
public:
    explicit StoreAs(EditorEngineIF* controller);
    ~StoreAs() override;

    void setBankIdx(int bank);
    void setPatchIdx(int index);
    // The row in the engine's bank list, and the patch slot.
    int getBankIdx() const;
    int getPatchIdx() const;
    bool isExecuted() const { return executed; }

    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;

    void tableCellChanged(EditableTable* table, int column, int row) override;
    bool tableCellWillChange(EditableTable*, juce::String&, int, int) override { return false; }
    bool tableCellWillChange(EditableTable* t, int column, int row) override
    {
        return EditableTableListener::tableCellWillChange(t, column, row);
    }
    void tableCellDropped(EditableTable*, int, int, int, int) override {}

    EditableTable& getBankTable() { return bankTable; }
    EditableTable& getPatchTable() { return patchTable; }
    juce::ImageButton& getStoreButton() { return storeButton; }

private:
    // Loads the bank of that row of the engine's list into the private
    // manager, found by its name; the patch cells show its names, or
    // nothing when it cannot be loaded.
    void browse(int row);

    EditorEngineIF* const controller;
    PatchManager browser;
    juce::StringArray engineBanks;
    EditableTable bankTable;
    EditableTable patchTable;
    juce::ImageButton storeButton;
    juce::Image background;
    juce::Image storeOff, storeOn;
    bool executed = false;
};
