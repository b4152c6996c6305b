#pragma once

// The bank and patch manager panel: a list of the banks, the 128 patch
// names of the current bank, and the buttons for the bank folder, bank and
// patch files, storing and initialising. It keeps no model: every question
// and change goes to the engine, and the tables mirror its answers.
#include "EditableTable.h"
#include "KPMComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class SectionPatch : public KPMComponent, public juce::Button::Listener, public EditableTableListener
{
public:
    enum ButtonIndex
    {
        btnFolder,
        btnBankNew,
        btnBankDelete,
        btnBankImport,
        btnBankExport,
        btnPatchImport,
        btnPatchExport,
        btnStore,
        btnPatchNew,
        btnPatchDelete,
        btnStoreAs,
        numButtons
    };

    explicit SectionPatch(EditorEngineIF* controller);
    ~SectionPatch() override;

    // Everything anew from the engine.
    void updateBankPatch();

    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;

    bool tableCellWillChange(EditableTable* table, int column, int row) override;
    void tableCellChanged(EditableTable* table, int column, int row) override;
    bool tableCellWillChange(EditableTable* table, juce::String& newText, int column, int row) override;
    void tableCellDropped(EditableTable* table, int toColumn, int toRow, int fromColumn, int fromRow) override;

    EditableTable& getBankTable() { return bankTable; }
    EditableTable& getPatchTable() { return patchTable; }
    juce::ImageButton& getButton(ButtonIndex i) { return buttons[(size_t)i]; }

private:
    int _getCurrentDispBankIndex() const { return bankTable.getCurrentRow(); }
    int _getCurrentDispPatchIndex() const { return patchTable.getCurrentRow() + 8 * patchTable.getCurrentColumn(); }
    void _updateBankDispAndCalculate();
    void _updatePatchDisp();
    // True when the patch is unedited or the user confirmed. False also when
    // the panel went during the question: the caller must then return at
    // once.
    bool _askIfEdited();
    bool _changeBankAndPatch();
    // DirectCall 3 and a refresh, after an action the engine took.
    void markStoredAndRefresh();
    void storeAs();

    EditableTable bankTable;
    EditableTable patchTable;
    std::array<juce::ImageButton, numButtons> buttons;
    juce::Image background;
};
