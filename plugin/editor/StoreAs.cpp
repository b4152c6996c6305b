/*
 * Lets the user pick a bank and a patch slot from two tables and records whether the store button
 * was pressed. The constructor points the private browser at the engine's bank folder, copies the
 * engine's bank names into the rows and opens on the current bank. From then on a change in the
 * bank table goes through tableCellChanged to browse, which refills the patch names. The choice is
 * held by the tables themselves and is read from their current cells.
 */
#include "StoreAs.h"

#include "KpmEmbeddedArt.h"

namespace
{
constexpr int dcCurrentBank = 40;
constexpr int dcBankList = 42;
constexpr int dcBankFolder = 47;
constexpr int numPatches = 128;

juce::Image embedded(const char* data, int size) { return juce::ImageCache::getFromMemory(data, size); }
} // namespace

StoreAs::StoreAs(EditorEngineIF* engine)
    : controller(engine)
    , background(embedded(ResPatch::patch_storeas_bkgd_png, ResPatch::patch_storeas_bkgd_pngSize))
    , storeOff(embedded(ResPatch::patch_store_off_png, ResPatch::patch_store_off_pngSize))
    , storeOn(embedded(ResPatch::patch_store_on_png, ResPatch::patch_store_on_pngSize))
{
    juce::String folder;
    // This must come before the first browse, which looks banks up in the browser's own list.
    if (controller != nullptr && controller->DirectCall(dcBankFolder, 0, 0, 0, &folder) != 0 && folder.isNotEmpty())
        browser.folderSetFolder(folder);

    // With no hover picture the off picture stays, and an alpha threshold of 0 makes the whole
    // rectangle clickable.
    storeButton.setImages(false, false, false, storeOff, 1.0f, juce::Colours::transparentBlack, juce::Image(), 1.0f,
                          juce::Colours::transparentBlack, storeOn, 1.0f, juce::Colours::transparentBlack, 0.0f);
    storeButton.setBounds(201, 343, 80, 30);
    storeButton.addListener(this);
    addAndMakeVisible(storeButton);

    // The rows are the engine's banks, in the engine's order: the row goes
    // back to the engine as its bank index.
    const juce::StringArray* list = nullptr;
    // The names are copied, so the rows stay the same while the dialog is open, even if the
    // engine's list changes.
    if (controller != nullptr && controller->DirectCall(dcBankList, 0, 0, 0, &list) != 0 && list != nullptr)
        engineBanks = *list;
    bankTable.editable = false;
    bankTable.draggable = false;
    bankTable.setGrid({35, 38, 242, 106}, engineBanks.size(), 1, 16, 226, true, false);
    bankTable.setTextsDownColumns(&engineBanks);
    addAndMakeVisible(bankTable);
    bankTable.listener = this;

    patchTable.editable = false;
    patchTable.draggable = false;
    patchTable.setGrid({35, 188, 242, 147}, 8, numPatches / 8, 16, 121, false, true);
    addAndMakeVisible(patchTable);
    patchTable.listener = this;

    const int b = controller != nullptr ? controller->DirectCall(dcCurrentBank, 0, 0, 0, nullptr) : 0;
    bankTable.setCurrent(b, 0, false);
    browse(b);
}

StoreAs::~StoreAs()
{
    storeButton.removeListener(this);
    removeAllChildren();
}

void StoreAs::browse(int row)
{
    const auto name = row >= 0 && row < engineBanks.size() ? engineBanks[row] : juce::String();
    // The browser may order its banks differently, so a row is translated by name and never used
    // as an index there.
    const int index = name.isNotEmpty() ? browser.bankGetList().indexOf(name) : -1;
    // A bank that does not load leaves the names of the last one browsed:
    // an empty table would read as a bank of unnamed patches.
    if (index < 0 || !browser.bankSelect(index))
        return;
    if (const auto* names = browser.patchGetList())
        patchTable.setTextsDownColumns(names);
}

void StoreAs::setBankIdx(int bank) { bankTable.setCurrent(bank, 0, false); }

// Slots run down the columns, 8 to each: slot 19 is row 3, column 2, and getPatchIdx gets back 3 +
// 8 * 2 = 19.
void StoreAs::setPatchIdx(int index) { patchTable.setCurrent(index % 8, index / 8, false); }

int StoreAs::getBankIdx() const { return bankTable.getCurrentRow(); }

int StoreAs::getPatchIdx() const { return patchTable.getCurrentRow() + 8 * patchTable.getCurrentColumn(); }

void StoreAs::paint(juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt(background, 0, 0);
}

void StoreAs::buttonClicked(juce::Button* button)
{
    if (button != &storeButton)
        return;
    // The exit code of 0 says nothing about the choice; this flag is what marks it as confirmed.
    executed = true;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(0);
}

void StoreAs::tableCellChanged(EditableTable* table, int, int row)
{
    if (table == &bankTable)
        browse(row);
    bankTable.scrollToFit();
    patchTable.scrollToFit();
    repaint();
}
