#pragma once

#include "BankLib.h"

#include <juce_core/juce_core.h>

#include <memory>

// The bank folder, its ordered list of banks and the bank that is loaded. One
// per plug-in instance (the store-as dialog and the assignment panel's patch
// chooser make their own). Message thread only; several managers may work on
// one folder, so every change to a bank file rereads it first (BankLib).
class PatchManager
{
public:
    PatchManager() = default;
    virtual ~PatchManager() = default;

    // The folder the global settings name when it is a folder, else the
    // user's default bank folder.
    juce::String folderFileSetting();
    bool folderLoadSetting();
    bool folderSetFolder(const juce::String& folder);
    const juce::String& folderGetFolder() const { return bankFolder; }
    // Stores the folder in the global settings; false when they could not be
    // written.
    bool folderSaveSetting();

    // Rescans the folder and applies the order file; keeps the current bank
    // current by name. True when a bank is selected or the folder holds none.
    bool bankUpdateAndLoadOrder();
    // Writes the order file; false when the write failed.
    bool bankSaveOrder();

    const juce::StringArray& bankGetList() const { return bankList; }
    int bankGetCurrentIndex() const { return currentIndex; }
    juce::String bankGetCurrentPath() const;

    bool bankSelect(int index);
    bool bankSelect(const juce::String& path);

    bool bankAddNew();
    bool bankImport(const juce::String& path, int unused = 0);
    bool bankExport(const juce::String& target, int bank);
    bool bankMove(int from, int to);
    bool bankRename(const juce::String& newName, int bank);
    bool bankDelete(int bank);
    bool isBankValid(int bank);

    // The current bank's 128 slot names, null without a current bank.
    const juce::StringArray* patchGetList();
    bool patchGetPatch(int slot, juce::MemoryBlock& out);
    bool patchSavePatch(int slot, juce::MemoryBlock& chunk);
    bool patchRename(int slot, const juce::String& name);
    bool patchMove(int from, int to);

    // "KPMOrderInf_" + the user's full name made fit for a file name + ".xml".
    static juce::String orderFileName();
    static const char* const sharedOrderFileName;

    // The first chunk of an empty patch, as every slot of a new bank holds it.
    static bool makeEmptyPatchChunk(juce::MemoryBlock& out);

private:
    bool _hasFolder() const;
    juce::File _bankFile(const juce::String& name) const;
    bool _isInList(int index) const { return index >= 0 && index < bankList.size(); }
    BankLib* _currentBank();
    juce::String _currentName() const;
    void _followCurrent(const juce::String& name);
    void _applyOrderFile();
    bool _addAndSelect(const juce::String& name);

    juce::String bankFolder;
    juce::StringArray bankList;
    int currentIndex = -1;
    std::unique_ptr<BankLib> currentBank;

    JUCE_DECLARE_NON_COPYABLE(PatchManager)
};
