/*
 * Builds the patch chooser by asking the engine for a patch folder and bank, loading that bank's
 * names and laying them out column by column. The cell position is the only record of the choice,
 * converted to and from a patch index. OK marks the dialog as executed and then ends its modal
 * state.
 */
#include "KpmJuce_AssignPatch.h"

#include "KpmJuce_AssignerArt.h"
#include "controller/EditorEngineIF.h"

namespace
{
constexpr int kRows = 8;
constexpr int kColumns = 16;
} // namespace

KpmJuce_AssignPatch::KpmJuce_AssignPatch(EditorEngineIF* engine)
    : controller(engine)
{
    background = KPM_ASSIGNER_PICTURE(patchselect_no_png);
    okDown = KPM_ASSIGNER_PICTURE(ok02_png);
    okNormal = KPM_ASSIGNER_PICTURE(ok01_png);

    juce::String folder;
    const juce::StringArray* names = nullptr;
    if (controller != nullptr && controller->DirectCall(47, 0, 0, 0, &folder) != 0)
    {
        patches.folderSetFolder(folder);
        const int bank = controller->DirectCall(40, 0, 0, 0, nullptr);
        if (patches.bankSelect(bank))
            names = patches.patchGetList();
    }

    okButton.setImages(false, false, true, okNormal, 1.0f, juce::Colours::transparentBlack, {}, 1.0f,
                       juce::Colours::transparentBlack, okDown, 1.0f, juce::Colours::transparentBlack);
    okButton.setBounds(209, 180, 80, 30);
    okButton.setWantsKeyboardFocus(false);
    okButton.addListener(this);
    addAndMakeVisible(okButton);

    table.setBounds(35, 28, 242, 147);
    table.rows = kRows;
    table.columns = kColumns;
    table.vScrollShown = false;
    table.hScrollShown = true;
    table.setRowHeight(16, -1);
    table.setColWidth(121, -1);
    table.editable = false;
    table.draggable = false;
    table.calculate();
    // Without an engine, a folder or a selectable bank, names is null and the cells get no text.
    // Otherwise row 3 of column 2 takes entry 3 + 8 * 2 = 19.
    if (names != nullptr)
        for (int k = 0; k < kColumns; ++k)
            for (int r = 0; r < kRows; ++r)
                table.setTextAt(r, k, (*names)[r + kRows * k]);
    addAndMakeVisible(table);
    table.listener = this;
}

KpmJuce_AssignPatch::~KpmJuce_AssignPatch()
{
    table.listener = nullptr;
    okButton.removeListener(this);
}

// Index 20 goes to row 20 % 8 = 4 and column 20 / 8 = 2; getPatchIdx reverses it as 4 + 8 * 2. The
// two must change together.
void KpmJuce_AssignPatch::setPatchIdx(int i) { table.setCurrent(i % kRows, i / kRows, false); }

int KpmJuce_AssignPatch::getPatchIdx() const { return table.getCurrentRow() + kRows * table.getCurrentColumn(); }

void KpmJuce_AssignPatch::tableCellChanged(EditableTable* t, int, int)
{
    if (t != nullptr)
        t->scrollToFit();
}

void KpmJuce_AssignPatch::buttonClicked(juce::Button*)
{
    // Both branches end with result 0, so this flag is what tells OK from closing the window.
    executed = true;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(0);
    else
        exitModalState(0);
}

void KpmJuce_AssignPatch::paint(juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt(background, 0, 0);
}
