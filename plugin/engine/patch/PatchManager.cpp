/*
 * Keeps an ordered list of the bank names in one folder and one loaded bank out of it.
 * folderSetFolder forgets the old state and rescans; the scan gathers the valid files, applies the
 * order file and ends in bankSelect, which loads the bank. List, index and loaded bank have to
 * agree, so a method that shifts entries notes the current bank's name first and finds the index
 * again from it. The patch methods hand their work to the loaded bank and fail without one. A
 * changed order or folder stays in memory until bankSaveOrder or folderSaveSetting writes it.
 */
#include "PatchManager.h"

#include "AppInfo.h"
#include "GlobalData.h"
#include "KException.h"
#include "KFileAccess.h"
#include "KPMUserName.h"
#include "KSettingsFile.h"
#include "KXMLLib.h"
#include "PatchChunk.h"

#include <algorithm>

// Read by _applyOrderFile as the fallback; bankSaveOrder writes the per-user file instead.
const char* const PatchManager::sharedOrderFileName = "KPMOrderInf.xml";

namespace
{
juce::String separator() { return juce::File::getSeparatorString(); }

// The exception is constructed but not thrown: that alone leaves the line in the log. Returning
// false lets the patch methods log and fail within one conditional expression.
bool reportUninitialised()
{
    KExceptionUnInit("Patch manager");
    return false;
}
} // namespace

juce::String PatchManager::orderFileName()
{
    return "KPMOrderInf_" + KPMUtilities::toPlainFileName(KPMUtilities::KPMGetUserName()) + ".xml";
}

bool PatchManager::makeEmptyPatchChunk(juce::MemoryBlock& out)
{
    return PatchChunk::encode(PatchRecord::makeEmpty(), out);
}

bool PatchManager::_hasFolder() const
{
    // juce::File expects an absolute path, so that test has to come before one is constructed.
    return juce::File::isAbsolutePath(bankFolder) && juce::File(bankFolder).isDirectory();
}

// Without a folder no path is made at all: a bank must never land in the root
// folder because the folder setting was empty.
juce::File PatchManager::_bankFile(const juce::String& name) const
{
    return juce::File::isAbsolutePath(bankFolder) ? juce::File(bankFolder + separator() + name + ".kpb") : juce::File();
}

juce::String PatchManager::_currentName() const { return _isInList(currentIndex) ? bankList[currentIndex] : ""; }

// After the list changed, the index follows the bank it named; a bank that is
// gone leaves none current.
void PatchManager::_followCurrent(const juce::String& name)
{
    // The loaded bank is kept while its name is still listed. With c current in a, b, c, removing
    // a moves the index from 2 to 1.
    currentIndex = name.isEmpty() ? -1 : bankList.indexOf(name);

    if (currentIndex < 0)
        currentBank.reset();
}

BankLib* PatchManager::_currentBank()
{
    // Both are tested because bankRename drops the loaded bank while the index still points at its
    // entry.
    if (currentIndex < 0 || currentBank == nullptr)
        return nullptr;

    return currentBank.get();
}

//==============================================================================
juce::String PatchManager::folderFileSetting()
{
    const auto stored = GlobalData::getInstance()->getSetting().BankFolder;

    if (stored.isNotEmpty() && juce::File::isAbsolutePath(stored) && juce::File(stored).isDirectory())
        return stored;

    return AppInfo::getDefaultFxPool(true);
}

bool PatchManager::folderLoadSetting() { return folderSetFolder(folderFileSetting()); }

bool PatchManager::folderSetFolder(const juce::String& folder)
{
    // Cleared before the scan, so no name from the previous folder is carried over and the first
    // bank in the new order becomes current.
    bankList.clear();
    currentIndex = -1;
    currentBank.reset();
    bankFolder = folder;
    return bankUpdateAndLoadOrder();
}

bool PatchManager::folderSaveSetting()
{
    auto* settings = GlobalData::getInstance();
    settings->getSetting().BankFolder = bankFolder;
    return settings->save();
}

//==============================================================================
bool PatchManager::bankUpdateAndLoadOrder()
{
    // A current bank whose file is gone gives way to the first bank.
    auto current = _currentName();

    // Backwards, because remove shifts the later entries down and a forward walk would skip the
    // one after each removal.
    for (int i = bankList.size(); --i >= 0;)
        if (!_bankFile(bankList[i]).existsAsFile())
            bankList.remove(i);

    if (!bankList.contains(current))
        current = {};

    juce::Array<juce::File> files;

    if (_hasFolder())
        files = juce::File(bankFolder).findChildFiles(juce::File::findFiles, false, "*.kpb");

    // findChildFiles promises no particular order. The comparison is case-sensitive, so B.kpb
    // comes before a.kpb.
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });

    for (auto& f : files)
    {
        const auto name = f.getFileNameWithoutExtension();

        // The list holds names without extension, so a file is taken only if its name leads back
        // to that same file. The validity check comes last and is skipped for banks already
        // listed.
        if (!bankList.contains(name) && _bankFile(name) == f && BankLib(f).isValid())
            bankList.add(name);
    }

    _applyOrderFile();

    // bankSelect would return false here, yet a folder without banks is a normal result, so the
    // state is reset by hand.
    if (bankList.isEmpty())
    {
        currentBank.reset();
        currentIndex = -1;
        return true;
    }

    // The index is looked up after the reordering. bankSelect then builds a new BankLib even for
    // the bank that stayed current.
    _followCurrent(current);
    return bankSelect(currentIndex < 0 ? 0 : currentIndex);
}

// Banks the order file names come first, in its order; the others follow in
// the order they had.
void PatchManager::_applyOrderFile()
{
    if (!_hasFolder())
        return;

    // The user's own file replaces the shared one as a whole; the two are not merged.
    auto file = juce::File(bankFolder + separator() + orderFileName());

    if (!file.existsAsFile())
        file = juce::File(bankFolder + separator() + sharedOrderFileName);

    if (!file.existsAsFile())
        return;

    KXMLDocument document(file);
    auto* list = document.search("BankList");

    // Also the way out for a file that cannot be parsed: the list keeps the order it had.
    if (list == nullptr)
        return;

    juce::StringArray ordered;

    // Entries are file names such as c.kpb. Going through juce::File strips the extension and any
    // folder part, which gives the form bankList uses.
    for (auto* path : list->getChildWithTagNameIterator("Path"))
        ordered.add(juce::File(bankFolder + separator() + path->getAllSubText()).getFileNameWithoutExtension());

    // Moving each hit to the front while walking backwards leaves them in file order. For the list
    // a, b, c and the entries b, gone, a: a goes to the front, gone is skipped, b goes to the
    // front, giving b, a, c.
    for (int i = ordered.size(); --i >= 0;)
    {
        const int at = bankList.indexOf(ordered[i]);

        if (at >= 0)
            bankList.move(at, 0);
    }
}

bool PatchManager::bankSaveOrder()
{
    juce::XmlElement root("BankOrderInf_Setting");
    // _applyOrderFile does not look at this count; it goes by the BankList entries.
    root.createNewChildElement("BankListNum")->addTextElement(juce::String(bankList.size()));
    auto* list = root.createNewChildElement("BankList");

    for (const auto& name : bankList)
        list->createNewChildElement("Path")->addTextElement(name + ".kpb");

    return _hasFolder() && KSettingsFile::write(root, juce::File(bankFolder + separator() + orderFileName()));
}

juce::String PatchManager::bankGetCurrentPath() const
{
    return _isInList(currentIndex) ? _bankFile(bankList[currentIndex]).getFullPathName() : juce::String();
}

bool PatchManager::bankSelect(int index)
{
    if (!_isInList(index))
        return false;

    auto file = _bankFile(bankList[index]);
    // Built aside and swapped in once it proves valid, so a failed select leaves the previous bank
    // and index in place.
    auto bank = std::make_unique<BankLib>(file);

    if (!bank->isValid())
        return false;

    currentBank = std::move(bank);
    currentIndex = index;
    return true;
}

bool PatchManager::bankSelect(const juce::String& path)
{
    // Only the file name counts; the folder part of the path is ignored.
    const int index = bankList.indexOf(juce::File(path).getFileNameWithoutExtension());
    return index >= 0 && bankSelect(index);
}

bool PatchManager::_addAndSelect(const juce::String& name)
{
    // The name may still be listed when its file was deleted by another manager and the name
    // became free again.
    if (!bankList.contains(name))
        bankList.add(name);

    return bankSelect(bankList.indexOf(name));
}

bool PatchManager::bankAddNew()
{
    juce::MemoryBlock empty;

    if (!_hasFolder() || !makeEmptyPatchChunk(empty))
        return false;

    juce::String name;

    // Takes the lowest free number, so gaps are filled first. A folder of that name blocks a
    // number too. The name is cleared after each number that is taken and ends up empty if none is
    // free.
    for (int n = 0; n < 100000000; ++n)
    {
        name = juce::String::formatted("%08d", n);

        if (!_bankFile(name).exists())
            break;

        name = {};
    }

    juce::OwnedArray<juce::MemoryBlock> chunks;

    for (int slot = 0; slot < BankLib::numSlots; ++slot)
        chunks.add(new juce::MemoryBlock(empty));

    if (name.isEmpty() || !BankLib::writeFile(_bankFile(name), chunks))
        return false;

    return _addAndSelect(name);
}

bool PatchManager::bankImport(const juce::String& path, int)
{
    juce::MemoryBlock data;

    if (!_hasFolder())
        return false;

    // With two null pointers parse only checks the data; names and chunks are read when the bank
    // is selected.
    if (!juce::File::isAbsolutePath(path) || !BankLib::readBankFile(juce::File(path), data) ||
        !BankLib::parse(data.getData(), data.getSize(), nullptr, nullptr))
    {
        KExceptionInvalidBankData().showErrorDialog();
        return false;
    }

    const auto base = juce::File(path).getFileNameWithoutExtension();
    auto name = base;

    // Tries A, then A_0000, A_0001 and so on. The suffix is set after the test, so A_0999 is
    // tested at n == 1000, the round that gives up.
    for (int n = 0; _bankFile(name).exists(); ++n)
    {
        if (n == 1000)
        {
            KExceptionAccessDenied().showErrorDialog();
            return false;
        }

        name = base + juce::String::formatted("_%04d", n);
    }

    // The bytes already read and checked are written, so the bank that lands
    // in the folder is exactly the one that was checked.
    if (!KFileAccess::replaceContent(_bankFile(name), data.getData(), data.getSize()))
    {
        KExceptionAccessDenied().showErrorDialog();
        return false;
    }

    return _addAndSelect(name);
}

bool PatchManager::bankExport(const juce::String& target, int bank)
{
    if (!_isInList(bank) || !juce::File::isAbsolutePath(target))
        return false;

    juce::MemoryBlock data;
    const auto source = _bankFile(bankList[bank]);

    // Copies the bytes the file holds on disk, not the state of the loaded bank.
    return KFileAccess::readUserFile(source, BankLib::maxFileSize, data) == KFileAccess::ReadStatus::ok &&
           KFileAccess::replaceContent(juce::File(target), data.getData(), data.getSize());
}

bool PatchManager::bankMove(int from, int to)
{
    if (!_isInList(from) || !_isInList(to))
        return false;

    // Has to be read before the move, while the index still fits the list.
    const auto current = _currentName();
    bankList.move(from, to);
    _followCurrent(current);
    return true;
}

bool PatchManager::bankRename(const juce::String& newName, int bank)
{
    // isPlainFileName keeps the bank inside the folder. The list test also refuses a bank's own
    // present name.
    if (!_isInList(bank) || !KPMUtilities::isPlainFileName(newName) || bankList.contains(newName))
        return false;

    const auto from = _bankFile(bankList[bank]);
    const auto to = _bankFile(newName);

    // On POSIX systems rename silently replaces an existing file, hence the test before it. The
    // list entry changes only after the file has its new name.
    if (to.exists() || std::rename(from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) != 0)
        return false;

    bankList.set(bank, newName);

    // The loaded bank knows its file by the old name.
    if (bank == currentIndex)
        currentBank.reset();

    // The renamed bank becomes the current one, even if another was current before.
    return bankSelect(bank);
}

bool PatchManager::bankDelete(int bank)
{
    if (!_isInList(bank))
        return false;

    const auto file = _bankFile(bankList[bank]);

    // A file that is already gone counts as deleted, so its entry can still leave the list.
    if (file.exists() && !file.deleteFile())
        return false;

    // Deleting the current bank must unload it even if the select below fails; otherwise a later
    // save could go to the deleted bank.
    const auto current = bank == currentIndex ? juce::String() : _currentName();
    bankList.remove(bank);
    _followCurrent(current);

    // The first bank becomes current whichever one was deleted. Its result is not passed on, since
    // the deletion itself has succeeded.
    if (!bankList.isEmpty())
        bankSelect(0);

    return true;
}

bool PatchManager::isBankValid(int bank)
{
    if (!_isInList(bank))
        return false;

    auto file = _bankFile(bankList[bank]);
    return BankLib(file).isValid();
}

//==============================================================================
const juce::StringArray* PatchManager::patchGetList()
{
    auto* bank = _currentBank();

    if (bank == nullptr)
    {
        reportUninitialised();
        return nullptr;
    }

    // Points into the loaded bank, so it must not be kept across a call that selects, renames or
    // deletes a bank.
    return &bank->getNames();
}

bool PatchManager::patchGetPatch(int slot, juce::MemoryBlock& out)
{
    auto* bank = _currentBank();
    return bank != nullptr ? bank->getData(slot, out) : reportUninitialised();
}

bool PatchManager::patchSavePatch(int slot, juce::MemoryBlock& chunk)
{
    auto* bank = _currentBank();
    return bank != nullptr ? bank->save(slot, chunk) : reportUninitialised();
}

bool PatchManager::patchRename(int slot, const juce::String& name)
{
    auto* bank = _currentBank();
    return bank != nullptr ? bank->rename(slot, name) : reportUninitialised();
}

bool PatchManager::patchMove(int from, int to)
{
    auto* bank = _currentBank();
    return bank != nullptr ? bank->move(from, to) : reportUninitialised();
}
