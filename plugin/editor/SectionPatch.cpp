/*
 * Shows the banks and the current bank's patches in two tables and turns selections, renames,
 * drags and button clicks into numbered requests to the engine. Lists, current indices and the
 * edited state are read back through directCall, while the displayed bank and patch are taken from
 * the table selection. tableCellWillChange can veto a selection and tableCellChanged sends it on.
 * Apart from the two store buttons, a button asks about unsaved edits before it acts. After most
 * accepted actions markStoredAndRefresh clears the edited mark and rereads both tables.
 */
#include "SectionPatch.h"

#include "KException.h"
#include "KPMUtilities.h"
#include "KpmEmbeddedArt.h"
#include "StoreAs.h"

namespace
{
// Request numbers for directCall. For actions such as dcStore or dcRenameBank the code takes zero
// as refused and any other answer as done; dcCurrentBank and dcCurrentPatch answer with an index
// instead.
constexpr int dcMarkEdited = 1;
constexpr int dcMarkStored = 3;
constexpr int dcIsEdited = 4;
constexpr int dcCurrentBank = 40;
constexpr int dcCurrentPatch = 41;
constexpr int dcBankList = 42;
constexpr int dcPatchList = 43;
constexpr int dcSelect = 44;
constexpr int dcMoveBank = 45;
constexpr int dcMovePatch = 46;
constexpr int dcRenameBank = 48;
constexpr int dcRenamePatch = 49;
constexpr int dcStore = 50;
constexpr int dcSetFolder = 51;
constexpr int dcImportPatch = 52;
constexpr int dcExportPatch = 53;
constexpr int dcImportBank = 54;
constexpr int dcExportBank = 55;
constexpr int dcNewPatch = 56;
constexpr int dcInitPatch = 57;
constexpr int dcNewBank = 58;
constexpr int dcDeleteBank = 59;
constexpr int dcBankUsable = 60;
constexpr int numPatches = 128;

juce::Image embedded(const char* data, int size) { return juce::ImageCache::getFromMemory(data, size); }

struct ButtonSpec
{
    const char *off, *on;
    int offSize, onSize;
    juce::Rectangle<int> rect;
};

#define KPM_PAIR(name)                                                                                                 \
    ResPatch::name##_off_png, ResPatch::name##_on_png, ResPatch::name##_off_pngSize, ResPatch::name##_on_pngSize
// Indexed by ButtonIndex, so the rows must stay in the order of that enum. A swapped row would put
// one button's pictures and place on another button's action.
const ButtonSpec buttonSpecs[SectionPatch::numButtons] = {
    {KPM_PAIR(folder), {255, 16, 57, 20}},        {KPM_PAIR(bank_new), {60, 154, 57, 20}},
    {KPM_PAIR(bank_delete), {122, 154, 57, 20}},  {KPM_PAIR(bank_import), {184, 154, 57, 20}},
    {KPM_PAIR(bank_export), {246, 154, 57, 20}},  {KPM_PAIR(patch_import), {80, 348, 72, 20}},
    {KPM_PAIR(patch_export), {155, 348, 72, 20}}, {KPM_PAIR(patch_store), {230, 348, 72, 20}},
    {KPM_PAIR(patch_new), {80, 371, 72, 20}},     {KPM_PAIR(patch_delete), {155, 371, 72, 20}},
    {KPM_PAIR(patch_storeas), {230, 371, 72, 20}}};
#undef KPM_PAIR

} // namespace

SectionPatch::SectionPatch(EditorEngineIF* engine)
    : KPMComponent(engine)
    , background(embedded(ResPatch::patch_bkgd_png, ResPatch::patch_bkgd_pngSize))
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto& b = buttons[(size_t)i];
        const auto& s = buttonSpecs[i];
        // The null middle image is the mouse-over one, for which ImageButton falls back to the
        // normal picture. The final 0.0f is the alpha threshold for hits: the whole rectangle
        // takes clicks, transparent pixels too.
        b.setImages(false, false, false, embedded(s.off, s.offSize), 1.0f, juce::Colours::transparentBlack,
                    juce::Image(), 1.0f, juce::Colours::transparentBlack, embedded(s.on, s.onSize), 1.0f,
                    juce::Colours::transparentBlack, 0.0f);
        b.setBounds(s.rect);
        b.setWantsKeyboardFocus(false);
        b.addListener(this);
        addAndMakeVisible(b);
    }
    _updateBankDispAndCalculate();
    addAndMakeVisible(bankTable);
    bankTable.listener = this;

    // Eight rows by 16 columns hold the 128 patches, filled down each column, so patch = row + 8 *
    // column, as in _getCurrentDispPatchIndex.
    patchTable.setGrid({50, 191, 244, 147}, 8, numPatches / 8, 16, 122, false, true);
    _updatePatchDisp();
    addAndMakeVisible(patchTable);
    patchTable.listener = this;

    updateBankPatch();
    setWantsKeyboardFocus(true);
}

SectionPatch::~SectionPatch()
{
    for (auto& b : buttons)
        b.removeListener(this);
    removeAllChildren();
}

void SectionPatch::_updateBankDispAndCalculate()
{
    const juce::StringArray* list = nullptr;
    // The list is borrowed: it is read through a const pointer and not deleted here. A refused
    // call sets it back to null, whatever was written to it.
    if (directCall(dcBankList, 0, 0, 0, &list) == 0)
        list = nullptr;
    // Without a list the table still gets eight rows.
    const int count = list != nullptr ? list->size() : 8;
    // Six rows of 16 pixels take 96 of the 107 pixels of height, but a seventh needs 112. From
    // seven banks on there is a scroll bar, and the cells give up 16 of their 244 pixels for it.
    const bool bar = list != nullptr && count >= 7;
    bankTable.setGrid({50, 41, 244, 107}, count, 1, 16, bar ? 228 : 244, bar, false);
    bankTable.setTextsDownColumns(list);
    bankTable.scrollToFit();
}

void SectionPatch::_updatePatchDisp()
{
    const juce::StringArray* list = nullptr;
    if (directCall(dcPatchList, 0, 0, 0, &list) == 0)
        list = nullptr;
    patchTable.setTextsDownColumns(list);
}

void SectionPatch::updateBankPatch()
{
    // The grid must have its new row count before the current bank is set in it, because banks may
    // have been added or removed since the last refresh.
    _updateBankDispAndCalculate();
    bankTable.setCurrent(directCall(dcCurrentBank), 0, false);
    _updatePatchDisp();
    const int p = directCall(dcCurrentPatch);
    // Patch 19 goes to row 3 of column 2, since 19 = 3 + 8 * 2. A negative answer leaves the
    // selected cell as it was.
    if (p >= 0)
        patchTable.setCurrent(p % 8, p / 8, false);
    bankTable.scrollToFit();
    patchTable.scrollToFit();
    repaint();
}

void SectionPatch::paint(juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt(background, 0, 0);
}

bool SectionPatch::_askIfEdited()
{
    if (directCall(dcIsEdited) == 0)
        return true;
    // The question is modal and messages are still handled while it is open, so the panel can be
    // deleted meanwhile. The safe pointer then turns null, and it is a local, so testing it
    // touches no member.
    juce::Component::SafePointer<SectionPatch> self(this);
    const bool ok = KPMUtilities::KMessageBoxOkCancel("Patch has been edited. Are you sure?", this);
    return ok && self != nullptr;
}

bool SectionPatch::tableCellWillChange(EditableTable* table, int, int row)
{
    // Remembered before the question: the user agrees to drop the edits of this patch, not of one
    // that became current while the dialog was open.
    const int bank = directCall(dcCurrentBank), patch = directCall(dcCurrentPatch);
    juce::Component::SafePointer<SectionPatch> self(this);
    if (!_askIfEdited())
        return false;
    // Another instance or the hardware changed the selection meanwhile.
    if (directCall(dcCurrentBank) != bank || directCall(dcCurrentPatch) != patch)
        return false;
    // The bank table has one column, so its row is the bank index. An unusable bank is refused
    // with an error dialog, and the selection does not move.
    if (table == &bankTable && directCall(dcBankUsable, row) == 0)
    {
        KExceptionAccessDenied().showErrorDialog();
        return false;
    }
    return self != nullptr;
}

// Sends the bank and patch selected in the tables. True means the engine took them and the edited
// mark is cleared; false means both tables were set back to the engine's own selection.
bool SectionPatch::_changeBankAndPatch()
{
    bankTable.scrollToFit();
    patchTable.scrollToFit();
    if (directCall(dcSelect, _getCurrentDispBankIndex(), _getCurrentDispPatchIndex()) != 0)
    {
        directCall(dcMarkStored);
        return true;
    }
    // The tables show what the engine has, not a choice it did not take: a
    // following store or rename would act on another slot.
    updateBankPatch();
    return false;
}

void SectionPatch::tableCellChanged(EditableTable* table, int, int)
{
    if (table == &bankTable)
    {
        // A new bank opens on its first patch. This must come before _changeBankAndPatch, which
        // reads the patch index from the table and would otherwise send the position left over
        // from the old bank.
        patchTable.setCurrent(0, 0, false);
        // After a refusal updateBankPatch has already reread the names, so they are fetched here
        // on success only.
        if (_changeBankAndPatch())
            _updatePatchDisp();
        repaint();
    }
    else if (table == &patchTable)
        _changeBankAndPatch();
}

// The answer decides whether the typed name is accepted; an empty name is turned down without
// asking the engine. A bank rename sends no index, a patch rename sends the cell's patch number.
bool SectionPatch::tableCellWillChange(EditableTable* table, juce::String& newText, int column, int row)
{
    if (newText.isEmpty())
        return false;
    if (table == &bankTable)
        return directCall(dcRenameBank, 0, 0, 0, &newText) != 0;
    if (table == &patchTable)
        return directCall(dcRenamePatch, row + 8 * column, 0, 0, &newText) != 0;
    return false;
}

// The engine moves the slot first, and only if it agrees are the names shifted in the table, so a
// refused drop leaves the display as it was.
void SectionPatch::tableCellDropped(EditableTable* table, int toColumn, int toRow, int fromColumn, int fromRow)
{
    if (table == &bankTable)
    {
        if (directCall(dcMoveBank, fromRow, toRow) == 0)
            return;
    }
    else if (table == &patchTable)
    {
        if (directCall(dcMovePatch, fromRow + 8 * fromColumn, toRow + 8 * toColumn) == 0)
            return;
    }
    else
        return;
    const int rows = table->rows;
    const int from = rows * fromColumn + fromRow, to = rows * toColumn + toRow;
    const auto at = [rows, table](int n) { return table->getTextAt(n % rows, n / rows); };
    const auto put = [rows, table](int n, const juce::String& t) { table->setTextAt(n % rows, n / rows, t); };
    // Kept aside because the first step of either loop overwrites this slot.
    const auto moved = at(from);
    // Each loop starts at the emptied slot and works towards the target, so a name is copied
    // before it is overwritten. Moving 5 to 2 does 5 = 4, 4 = 3, 3 = 2 and then 2 = moved; moving
    // 2 to 5 does 2 = 3, 3 = 4, 4 = 5 and then 5 = moved.
    if (from >= to)
        for (int n = from; n > to; --n)
            put(n, at(n - 1));
    else
        for (int n = from; n < to; ++n)
            put(n, at(n + 1));
    put(to, moved);
    table->setCurrent(toRow, toColumn, false);
}

void SectionPatch::markStoredAndRefresh()
{
    directCall(dcMarkStored);
    updateBankPatch();
}

void SectionPatch::buttonClicked(juce::Button* button)
{
    int which = -1;
    for (int i = 0; i < numButtons; ++i)
        if (button == &buttons[(size_t)i])
            which = i;
    const auto cwd = juce::File::getCurrentWorkingDirectory().getFullPathName();
    juce::String path;
    switch (which)
    {
    case btnFolder:
    {
        if (!_askIfEdited())
            return;
        const auto start = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName() +
                           juce::File::getSeparatorString() + "OVIX" + juce::File::getSeparatorString() + "KPM" +
                           juce::File::getSeparatorString() + "fxbanks";
        if (!KPMUtilities::KFileDialogFolder(start, path, this))
            return;
        if (directCall(dcSetFolder, 0, 0, 0, &path) != 0)
            markStoredAndRefresh();
        return;
    }
    case btnBankNew:
        if (!_askIfEdited())
            return;
        if (directCall(dcNewBank) != 0)
            markStoredAndRefresh();
        return;
    case btnBankDelete:
        // The row count is tested first, so the last remaining bank cannot be deleted and the user
        // is not asked about it.
        if (bankTable.rows < 2 || !_askIfEdited())
            return;
        if (directCall(dcDeleteBank, _getCurrentDispBankIndex()) != 0)
            markStoredAndRefresh();
        return;
    case btnBankImport:
        // The question comes first and short-circuits: if it returns false the panel may be gone,
        // and the file dialog must not be opened with it as parent.
        if (!_askIfEdited() || !KPMUtilities::KFileDialogOpen({}, "kpb", path, this))
            return;
        if (directCall(dcImportBank, 0, 0, 0, &path) != 0)
            markStoredAndRefresh();
        return;
    case btnBankExport:
    {
        if (!_askIfEdited())
            return;
        // Imported names may hold characters no file name can.
        const auto name = juce::File::createLegalFileName(bankTable.getTextAt(_getCurrentDispBankIndex(), 0) + ".kpb");
        if (!KPMUtilities::KFileDialogSave(cwd + juce::File::getSeparatorString() + name, "kpb", path, this))
            return;
        directCall(dcExportBank, 0, 0, 0, &path);
        return;
    }
    case btnPatchImport:
        if (!_askIfEdited() || !KPMUtilities::KFileDialogOpen({}, "kpp", path, this))
            return;
        if (directCall(dcImportPatch, _getCurrentDispBankIndex(), _getCurrentDispPatchIndex(), 0, &path) != 0)
            markStoredAndRefresh();
        return;
    case btnPatchExport:
    {
        if (!_askIfEdited())
            return;
        // The index is split into row and column again here because getTextAt wants a cell. A name
        // such as "A/B" loses its slash, which would otherwise read as a folder in the path.
        const auto name = juce::File::createLegalFileName(
            patchTable.getTextAt(patchTable.getCurrentRow(), patchTable.getCurrentColumn()) + ".kpp");
        if (!KPMUtilities::KFileDialogSave(cwd + juce::File::getSeparatorString() + name, "kpp", path, this))
            return;
        directCall(dcExportPatch, _getCurrentDispPatchIndex(), 0, 0, &path);
        return;
    }
    case btnStore:
        // A failed store (read-only folder, full disk) keeps the edited
        // mark, so the next selection still asks before dropping the edits.
        if (directCall(dcStore, _getCurrentDispBankIndex(), _getCurrentDispPatchIndex()) != 0)
            markStoredAndRefresh();
        return;
    case btnPatchNew:
        if (!_askIfEdited())
            return;
        // The new patch is marked edited and not stored, so leaving it brings up the question.
        directCall(dcNewPatch);
        directCall(dcMarkEdited);
        return;
    case btnPatchDelete:
        if (!_askIfEdited())
            return;
        directCall(dcInitPatch);
        updateBankPatch();
        return;
    case btnStoreAs:
        storeAs();
        return;
    default:
        return;
    }
}

void SectionPatch::storeAs()
{
    // The dialog lives on this stack frame and runs modally. If the panel is deleted meanwhile,
    // the function must leave without touching a member.
    juce::Component::SafePointer<SectionPatch> self(this);
    StoreAs dialog(controller);
    dialog.setBankIdx(_getCurrentDispBankIndex());
    dialog.setPatchIdx(_getCurrentDispPatchIndex());
    dialog.setBounds(0, 0, 309, 400);
    dialog.setVisible(true);
    KPMUtilities::KShowModalDialog("Storing Patches", &dialog, this);
    if (self == nullptr)
        return;
    // Stores to the slot chosen in the dialog, which may differ from the displayed one. A
    // cancelled or refused store skips the refresh and keeps the edited mark.
    if (dialog.isExecuted() && directCall(dcStore, dialog.getBankIdx(), dialog.getPatchIdx()) != 0)
        markStoredAndRefresh();
    toFront(true);
}
