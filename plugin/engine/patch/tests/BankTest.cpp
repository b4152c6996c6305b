/*
 * Runs PatchManager and BankLib on real files and checks both the state in memory and the bytes on
 * disk. The fixture gives each test its own folder, opens the error log and collects dialog
 * messages, so a test can tell a failure that is only logged from one shown to the user. Banks are
 * put together in memory, written to the folder and picked up by a scan. Failures are brought
 * about by real means: damaged bytes, folders in place of files, a file size limit, symbolic links
 * and a lock held while a child process saves.
 */
#include "BankLib.h"
#include "EngineTestSupport.h"
#include "KErrorLog.h"
#include "KException.h"
#include "KFileAccess.h"
#include "KPMUserName.h"
#include "PatchManager.h"
#include "PatchTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace PatchTest;

namespace
{
// Outside the fixture because recordDialog is a free function with no fixture to store into; SetUp
// empties it before each test.
juce::StringArray dialogs;

void recordDialog(const juce::String& message) { dialogs.add(message); }

class BankTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders are reset before the log is opened. A test that resets them midway opens the
        // log again as well.
        EngineTest::resetFolders();
        KErrorLog::open();
        dialogs.clear();
        KException::setDialogFunction(recordDialog);
        // Named after the running test, so the tests in this fixture do not share a bank folder.
        folder = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    void TearDown() override
    {
        // Unhooked so that recordDialog is not called outside these tests.
        KException::setDialogFunction(nullptr);
        KErrorLog::close();
    }

    juce::File bankFile(const juce::String& name) const { return folder.getChildFile(name + ".kpb"); }

    // A bank whose slot s holds a patch named "<tag> s".
    Bytes namedBank(const juce::String& tag) const
    {
        // Room for the length word, which is filled in last because the size is known only after
        // all 128 chunks are in. The distinct slot names tell a test which bank and slot it is
        // reading.
        Bytes bank(4, 0);

        for (int s = 0; s < 128; ++s)
        {
            const auto chunk = encode(sampleRecord(tag + " " + juce::String(s)));
            bank.insert(bank.end(), chunk.begin(), chunk.end());
        }

        put32(bank, 0, (std::uint32_t)bank.size());
        return bank;
    }

    void writeBank(const juce::String& name, const Bytes& bytes) const
    {
        // An ASSERT in a helper leaves only the helper; the test is marked as failed but runs on.
        ASSERT_TRUE(writeFile(bankFile(name), bytes));
    }

    juce::StringArray scan(PatchManager& manager) const
    {
        // EXPECT rather than ASSERT, because an ASSERT macro needs a function that returns void.
        EXPECT_TRUE(manager.folderSetFolder(folder.getFullPathName()));
        return manager.bankGetList();
    }

    juce::File folder;
};

juce::StringArray names(std::initializer_list<const char*> list)
{
    juce::StringArray a;

    for (auto* s : list)
        a.add(s);

    return a;
}

// Makes every write beyond the given size fail the way a full disk does, for
// as long as the object lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write return an error instead, so this has to happen before the limit is
        // lowered.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered, so the destructor may raise it again without special
        // rights.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        // In the reverse order of the constructor: the limit is lifted before the old handler
        // returns, so no write in between can meet the default action.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};
} // namespace

TEST_F(BankTest, EmptyFolderHasNoBankAndNoCurrentBank)
{
    PatchManager manager;
    EXPECT_TRUE(scan(manager).isEmpty());
    EXPECT_EQ(manager.bankGetCurrentIndex(), -1);
    EXPECT_EQ(manager.bankGetCurrentPath(), "");
    EXPECT_EQ(manager.patchGetList(), nullptr);

    juce::MemoryBlock out;
    auto chunk = toBlock(emptyChunk());
    // Without a current bank neither call may reach a file. Both must return false and leave the
    // log line checked below.
    EXPECT_FALSE(manager.patchGetPatch(0, out));
    EXPECT_FALSE(manager.patchSavePatch(0, chunk));
    EXPECT_TRUE(EngineTest::logHasLine("Patch manager is not initialized.")) << EngineTest::readLog();
    EXPECT_TRUE(dialogs.isEmpty()) << "an uninitialised manager is only logged";
}

TEST_F(BankTest, NewBanksAreNumberedAndFillGapsFirst)
{
    PatchManager manager;
    scan(manager);

    ASSERT_TRUE(manager.bankAddNew());
    ASSERT_TRUE(manager.bankAddNew());
    // The newest bank is appended and selected, hence index 1 after two additions.
    EXPECT_EQ(manager.bankGetList(), names({"00000000", "00000001"}));
    EXPECT_EQ(manager.bankGetCurrentIndex(), 1);

    // The file: length word, then 128 copies of the empty patch's chunk.
    const auto bytes = readFile(bankFile("00000000"));
    EXPECT_EQ(bytes, bankOf(emptyChunk()));
    ASSERT_NE(manager.patchGetList(), nullptr);
    EXPECT_EQ((*manager.patchGetList())[127], "No Name");

    // Frees the lowest number. The next new bank takes 00000000 again but goes to the end of the
    // list, so the list is not sorted by name and the current index is 1.
    ASSERT_TRUE(manager.bankDelete(0));
    EXPECT_FALSE(bankFile("00000000").exists());
    ASSERT_TRUE(manager.bankAddNew());
    EXPECT_EQ(manager.bankGetList(), names({"00000001", "00000000"}));
    EXPECT_EQ(manager.bankGetCurrentIndex(), 1);
}

TEST_F(BankTest, ScanListsOnlyWholeValidBanks)
{
    const auto good = bankOf(emptyChunk());

    // Each variant below breaks the bank in its own way. These first two change nothing but the
    // length word, by one byte down and one byte up.
    auto lengthOff = good;
    put32(lengthOff, 0, (std::uint32_t)good.size() - 1);
    auto lengthLong = good;
    put32(lengthLong, 0, (std::uint32_t)good.size() + 1);
    auto cut = good;
    cut.resize(good.size() - 1);
    // Corrected to the shorter size, so that the cut last chunk is what has to be noticed and not
    // the length word.
    put32(cut, 0, (std::uint32_t)cut.size());
    auto badCrc = good;
    // One flipped bit in the last chunk: the sizes all still fit, and only the CRC can show it.
    badCrc[good.size() - 1] ^= 1;
    auto trailing = good;
    trailing.insert(trailing.end(), {1, 2, 3});
    // Again the length word agrees with the file, leaving the three extra bytes as the one thing
    // wrong.
    put32(trailing, 0, (std::uint32_t)trailing.size());

    writeBank("good", good);
    writeBank("lengthOff", lengthOff);
    writeBank("lengthLong", lengthLong);
    writeBank("cut", cut);
    writeBank("badCrc", badCrc);
    writeBank("trailing", trailing);
    writeBank("empty", {});
    // Valid bank bytes under another extension must not be picked up.
    ASSERT_TRUE(writeFile(folder.getChildFile("other.bin"), good));

    PatchManager manager;
    auto list = scan(manager);
    list.sort(false);
    EXPECT_EQ(list, names({"good"})) << "bytes after the 128th chunk would be lost at the next save";
    EXPECT_TRUE(dialogs.isEmpty()) << "a scan leaves bad files out silently";
}

TEST_F(BankTest, OrderFileRestoresTheOrderAndNewBanksFollow)
{
    for (auto* name : {"a", "b", "c"})
        writeBank(name, bankOf(emptyChunk()));

    {
        // This manager is gone at the end of the block, so the order can reach the later one only
        // through the file.
        PatchManager manager;
        EXPECT_EQ(scan(manager), names({"a", "b", "c"}));
        // The moves turn a, b, c into c, a, b and then into c, b, a.
        ASSERT_TRUE(manager.bankMove(2, 0));
        ASSERT_TRUE(manager.bankMove(2, 1));
        ASSERT_EQ(manager.bankGetList(), names({"c", "b", "a"}));
        ASSERT_TRUE(manager.bankSaveOrder());
    }

    const auto orderFile = folder.getChildFile(PatchManager::orderFileName());
    ASSERT_TRUE(orderFile.existsAsFile());
    const auto xml = juce::parseXML(orderFile);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "BankOrderInf_Setting");
    EXPECT_EQ(xml->getChildElementAllSubText("BankListNum", {}), "3");
    ASSERT_NE(xml->getChildByName("BankList"), nullptr);
    EXPECT_EQ(xml->getChildByName("BankList")->getChildElement(0)->getAllSubText(), "c.kpb");

    // By file name 0new would come first. Its place at the end shows that banks in the order file
    // go ahead of all others.
    writeBank("0new", bankOf(emptyChunk()));
    ASSERT_TRUE(bankFile("a").deleteFile());

    PatchManager fresh;
    EXPECT_EQ(scan(fresh), names({"c", "b", "0new"})) << "a listed bank that is gone has no effect";
}

TEST_F(BankTest, SharedOrderFileIsReadWhenTheUsersCopyIsMissing)
{
    for (auto* name : {"a", "b", "c"})
        writeBank(name, bankOf(emptyChunk()));

    const auto shared = folder.getChildFile(PatchManager::sharedOrderFileName);
    // c is not named and gone has no file, so b and a come first and c follows.
    ASSERT_TRUE(shared.replaceWithText("<BankOrderInf_Setting><BankList><Path>b.kpb</Path><Path>gone.kpb</Path>"
                                       "<Path>a.kpb</Path></BankList></BankOrderInf_Setting>"));
    PatchManager manager;
    EXPECT_EQ(scan(manager), names({"b", "a", "c"}));

    ASSERT_TRUE(shared.replaceWithText("<BankOrderInf_Setting><BankList>"));
    // folderSetFolder empties the list before it scans, so the order from the first scan cannot
    // linger; what appears is plain file name order.
    EXPECT_EQ(scan(manager), names({"a", "b", "c"})) << "a file that cannot be parsed is ignored";
}

TEST_F(BankTest, OrderFileNameCarriesAPlainUserName)
{
    const auto fileName = PatchManager::orderFileName();
    EXPECT_TRUE(fileName.startsWith("KPMOrderInf_"));
    EXPECT_TRUE(fileName.endsWith(".xml"));
    EXPECT_TRUE(KPMUtilities::isPlainFileName(fileName));

    // Separators and control characters turn into underscores; of the two dots only the leading
    // one does. The second check in the loop makes sure the complete order file name is acceptable
    // as well.
    struct Case
    {
        const char* given;
        const char* plain;
    } const cases[] = {
        {"Ann Smith", "Ann Smith"},
        {"a/b\\c", "a_b_c"},
        {"..", "_."},
        {"tab\there", "tab_here"},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ(KPMUtilities::toPlainFileName(c.given), c.plain) << c.given;
        EXPECT_TRUE(KPMUtilities::isPlainFileName("KPMOrderInf_" + KPMUtilities::toPlainFileName(c.given)));
    }
}

TEST_F(BankTest, ImportAvoidsNameClashesAndRefusesInvalidBanks)
{
    const auto source = freshFolder("ImportSource").getChildFile("A.kpb");
    const auto bytes = namedBank("imported");
    ASSERT_TRUE(writeFile(source, bytes));
    // Takes the name A beforehand, so both imports below have to move on to a suffix.
    writeBank("A", bankOf(emptyChunk()));

    PatchManager manager;
    scan(manager);
    ASSERT_TRUE(manager.bankImport(source.getFullPathName()));
    ASSERT_TRUE(manager.bankImport(source.getFullPathName()));
    EXPECT_EQ(manager.bankGetList(), names({"A", "A_0000", "A_0001"}));
    // The imported file must match its source byte for byte, not merely hold the same patches.
    EXPECT_EQ(readFile(bankFile("A_0000")), bytes);
    EXPECT_EQ(manager.bankGetCurrentIndex(), 2);
    EXPECT_EQ((*manager.patchGetList())[5], "imported 5");

    auto broken = bytes;
    // The length word is now one too high and the last chunk is cut short.
    broken.pop_back();
    ASSERT_TRUE(writeFile(source, broken));
    EXPECT_FALSE(manager.bankImport(source.getFullPathName()));
    EXPECT_EQ(dialogs, names({"Invalid Bank Data."}));
    // Still the three banks from before: a refused import adds nothing to the list.
    EXPECT_EQ(manager.bankGetList().size(), 3);

    // Every name up to B_0999 taken (any file counts): the import gives up.
    ASSERT_TRUE(writeFile(source, bytes));
    const auto clashing = source.getSiblingFile("B.kpb");
    ASSERT_TRUE(source.copyFileTo(clashing));
    ASSERT_TRUE(bankFile("B").create().wasOk());

    // Empty files will do, since bankImport asks only whether a name exists. B and B_0000 to
    // B_0999 make 1001 names, all that it tries.
    for (int n = 0; n < 1000; ++n)
        ASSERT_TRUE(bankFile("B" + juce::String::formatted("_%04d", n)).create().wasOk());

    dialogs.clear();
    EXPECT_FALSE(manager.bankImport(clashing.getFullPathName()));
    EXPECT_EQ(dialogs, names({"File Access Denied."}));
    EXPECT_EQ(manager.bankGetList().size(), 3);
}

TEST_F(BankTest, CurrentBankStaysTheSameBankWhenOthersGoAway)
{
    for (auto* name : {"a", "b", "c"})
        writeBank(name, namedBank(name));

    PatchManager manager;
    scan(manager);
    ASSERT_TRUE(manager.bankSelect(2));

    // Another instance deleted a bank listed before the current one.
    ASSERT_TRUE(bankFile("a").deleteFile());
    ASSERT_TRUE(manager.bankUpdateAndLoadOrder());
    EXPECT_EQ(manager.bankGetList(), names({"b", "c"}));
    // c moves from 2 to 1 when a goes. An index kept as a number would now be outside the list of
    // two.
    EXPECT_EQ(manager.bankGetCurrentIndex(), 1);
    EXPECT_EQ((*manager.patchGetList())[0], "c 0");

    auto chunk = toBlock(encode(sampleRecord("stored")));
    // Saving shows that the loaded bank is c too: slot 3 must change in that file and stay as it
    // was in b.
    ASSERT_TRUE(manager.patchSavePatch(3, chunk));
    auto c = bankFile("c");
    auto b = bankFile("b");
    EXPECT_EQ(BankLib(c).getNames()[3], "stored");
    EXPECT_EQ(BankLib(b).getNames()[3], "b 3");

    // The current bank itself is gone: the first bank takes over.
    ASSERT_TRUE(bankFile("c").deleteFile());
    // Nothing was selected by hand here; the rescan drops the missing bank and loads b on its own.
    ASSERT_TRUE(manager.bankUpdateAndLoadOrder());
    EXPECT_EQ(manager.bankGetCurrentIndex(), 0);
    EXPECT_EQ((*manager.patchGetList())[0], "b 0");
}

TEST_F(BankTest, DeletingTheLastBankLeavesNoneCurrent)
{
    writeBank("only", bankOf(emptyChunk()));
    PatchManager manager;
    scan(manager);
    ASSERT_EQ(manager.bankGetCurrentIndex(), 0);

    EXPECT_FALSE(manager.bankDelete(1)) << "an index equal to the list size is outside it";
    ASSERT_TRUE(manager.bankDelete(0));
    EXPECT_EQ(manager.bankGetCurrentIndex(), -1);
    EXPECT_EQ(manager.patchGetList(), nullptr);

    auto chunk = toBlock(emptyChunk());
    // The chunk is valid, so the refusal can only come from there being no current bank.
    EXPECT_FALSE(manager.patchSavePatch(0, chunk));
    EXPECT_FALSE(bankFile("only").exists()) << "a save after the delete must not bring the bank back";
}

TEST_F(BankTest, IndexChecksRefuseTheListSize)
{
    for (auto* name : {"a", "b"})
        writeBank(name, bankOf(emptyChunk()));

    PatchManager manager;
    scan(manager);

    // Two banks give the indices 0 and 1, so 2 is the first one outside. A check against the size
    // with "greater than" would let it through.
    EXPECT_FALSE(manager.bankSelect(2));
    EXPECT_FALSE(manager.bankSelect(-1));
    EXPECT_FALSE(manager.bankMove(0, 2));
    EXPECT_FALSE(manager.bankMove(2, 0));
    EXPECT_FALSE(manager.isBankValid(2));
    EXPECT_FALSE(manager.bankExport(folder.getChildFile("x.kpb").getFullPathName(), 2));
    // None of the refused calls may have changed the order.
    EXPECT_EQ(manager.bankGetList(), names({"a", "b"}));

    ASSERT_TRUE(manager.bankSelect(1));
    ASSERT_TRUE(manager.bankMove(1, 0));
    EXPECT_EQ(manager.bankGetCurrentIndex(), 0) << "the current index follows its bank";
    EXPECT_TRUE(manager.isBankValid(1));
}

TEST_F(BankTest, RenameTakesOnlyPlainFileNames)
{
    writeBank("a", namedBank("a"));
    writeBank("b", bankOf(emptyChunk()));
    PatchManager manager;
    scan(manager);

    // b is a plain file name but belongs to the other bank. Names with separators could lead out
    // of the bank folder or into a folder below it.
    for (auto* refused : {"", "..", ".", "../escape", "sub/name", "back\\slash", ".hidden", "b", "new\nline"})
    {
        EXPECT_FALSE(manager.bankRename(refused, 0)) << refused;
        EXPECT_TRUE(bankFile("a").existsAsFile()) << refused;
    }

    // Where "../escape" would have put the bank if it had been joined to the folder path.
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("escape.kpb").exists());
    EXPECT_EQ(manager.bankGetList(), names({"a", "b"}));

    ASSERT_TRUE(manager.bankRename("My Bank", 0));
    EXPECT_EQ(manager.bankGetList(), names({"My Bank", "b"}));
    EXPECT_FALSE(bankFile("a").exists());
    EXPECT_EQ(manager.bankGetCurrentIndex(), 0);
    // The slot name shows that the bank was loaded again from the renamed file with its contents
    // unchanged.
    EXPECT_EQ((*manager.patchGetList())[1], "a 1");
    EXPECT_EQ(manager.bankGetCurrentPath(), bankFile("My Bank").getFullPathName());
}

TEST_F(BankTest, ExportCopiesTheBankFile)
{
    writeBank("a", namedBank("a"));
    PatchManager manager;
    scan(manager);

    const auto target = freshFolder("ExportTarget").getChildFile("copy.kpb");
    ASSERT_TRUE(manager.bankExport(target.getFullPathName(), 0));
    EXPECT_EQ(readFile(target), readFile(bankFile("a")));

    // A target that cannot be written is a failure, not a success.
    const auto blocked = freshFolder("ExportBlocked").getChildFile("taken.kpb");
    // A folder in the target's place stops the write even for root, whom read-only permissions
    // would not hold back.
    ASSERT_TRUE(blocked.createDirectory().wasOk());
    EXPECT_FALSE(manager.bankExport(blocked.getFullPathName(), 0));
}

TEST_F(BankTest, SlotOperationsKeepTheFileConsistent)
{
    writeBank("a", namedBank("a"));
    auto file = bankFile("a");
    BankLib bank(file);
    ASSERT_TRUE(bank.isValid());

    // A patch name may have 24 characters; 25 are refused, not shortened.
    EXPECT_FALSE(bank.rename(0, juce::String::repeatedString("x", 25)));
    ASSERT_TRUE(bank.rename(0, juce::String::repeatedString("y", 24)));
    // Moving slot 0 to the end shifts all others down by one: "a 1" lands in slot 0 and "a 127" in
    // slot 126.
    ASSERT_TRUE(bank.move(0, 127));

    // A second object reads the file afresh, so comparing the two name lists shows that memory and
    // file agree.
    BankLib reread(file);
    ASSERT_TRUE(reread.isValid());
    EXPECT_EQ(reread.getNames()[127], juce::String::repeatedString("y", 24));
    EXPECT_EQ(reread.getNames()[0], "a 1");
    EXPECT_EQ(reread.getNames()[126], "a 127");
    EXPECT_EQ(reread.getNames(), bank.getNames());

    juce::MemoryBlock out;
    ASSERT_TRUE(reread.getData(127, out));
    PatchRecord record;
    ASSERT_TRUE(PatchChunk::decode(out.getData(), out.getSize(), record)) << "a renamed chunk still checks";
    EXPECT_FALSE(reread.getData(128, out));
    EXPECT_FALSE(bank.move(0, 128));
    EXPECT_FALSE(bank.rename(-1, "x"));

    // A chunk is stored as exactly its own bytes, whatever follows it.
    auto chunk = encode(sampleRecord("stored"));
    // Copied before the three extra bytes are added: this is what the slot must hold after the
    // save.
    const auto stored = chunk;
    chunk.insert(chunk.end(), {9, 9, 9});
    auto block = toBlock(chunk);
    ASSERT_TRUE(bank.save(5, block));
    out.reset();
    ASSERT_TRUE(BankLib(file).getData(5, out));
    EXPECT_EQ(toBytes(out), stored);
}

TEST_F(BankTest, InvalidChunkIsRefusedAndChangesNothing)
{
    writeBank("a", namedBank("a"));
    auto file = bankFile("a");
    const auto before = readFile(file);
    BankLib bank(file);

    auto chunk = encode(sampleRecord("bad"));
    // Damages the body and leaves the header alone, so the CRC no longer matches.
    chunk.back() ^= 1;
    auto block = toBlock(chunk);
    EXPECT_FALSE(bank.save(3, block));
    EXPECT_EQ(dialogs, names({"Invalid Patch Data."}));
    // The refused name must not show up in memory either, or the list would differ from the file.
    EXPECT_EQ(bank.getNames()[3], "a 3");
    EXPECT_EQ(readFile(file), before);
}

TEST_F(BankTest, TwoManagersOnOneFolderKeepEachOthersChanges)
{
    writeBank("a", namedBank("a"));
    // Both load the bank before either one writes, so the second save starts from names and chunks
    // that are out of date. Writing them out whole would undo the first save.
    PatchManager first, second;
    scan(first);
    scan(second);

    auto one = toBlock(encode(sampleRecord("from first")));
    auto two = toBlock(encode(sampleRecord("from second")));
    ASSERT_TRUE(first.patchSavePatch(1, one));
    ASSERT_TRUE(second.patchSavePatch(2, two));
    ASSERT_TRUE(first.patchRename(3, "renamed"));

    auto file = bankFile("a");
    BankLib bank(file);
    EXPECT_EQ(bank.getNames()[1], "from first");
    EXPECT_EQ(bank.getNames()[2], "from second");
    EXPECT_EQ(bank.getNames()[3], "renamed");
    // Its rename reread the file first, which is how the first manager came to know the other's
    // patch.
    EXPECT_EQ((*first.patchGetList())[2], "from second");
}

TEST_F(BankTest, FailedWriteLeavesTheOldBankFileIntact)
{
    writeBank("a", namedBank("a"));
    auto file = bankFile("a");
    const auto before = readFile(file);
    // The bank must be larger than the limit set below, or the writes would succeed and nothing
    // would be tested.
    ASSERT_GT(before.size(), 64u * 1024);

    PatchManager manager;
    scan(manager);
    auto chunk = toBlock(encode(sampleRecord("lost")));

    {
        // Lives only to the end of this block, so that the checks afterwards run without the
        // limit.
        const FileSizeLimit fullDisk(64 * 1024);
        EXPECT_FALSE(manager.patchSavePatch(0, chunk));
        EXPECT_FALSE(manager.patchRename(1, "lost"));
        EXPECT_FALSE(manager.patchMove(0, 1));
        EXPECT_FALSE(manager.bankAddNew());
    }

    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ((*manager.patchGetList())[0], "a 0") << "memory keeps what the file holds";
    EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false).size(),
              1);
    // Temporary files start with a dot, so the count that leaves out hidden files could not reveal
    // them.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, false).size(), 1)
        << "no temporary file is left behind";
    // The bank that could not be written must not have been added to the list.
    EXPECT_EQ(manager.bankGetList(), names({"a"}));
}

TEST_F(BankTest, FailedOrderAndSettingWritesReportFailure)
{
    writeBank("a", bankOf(emptyChunk()));
    PatchManager manager;
    scan(manager);

    // A folder where the order file should be makes its write fail.
    ASSERT_TRUE(folder.getChildFile(PatchManager::orderFileName()).createDirectory().wasOk());
    EXPECT_FALSE(manager.bankSaveOrder());

    // The same for the settings file.
    ASSERT_TRUE(EngineTest::userSettingFolder().getChildFile("GlobalSetting.xml").createDirectory().wasOk());
    EXPECT_FALSE(manager.folderSaveSetting());
    // Clears the folder that blocked the settings file, so the same save must now succeed.
    EngineTest::resetFolders();
    KErrorLog::open();
    EXPECT_TRUE(manager.folderSaveSetting());

    PatchManager other;
    // A different manager finds the folder, so it was stored in the global settings and not just
    // in the first manager.
    EXPECT_EQ(other.folderFileSetting(), folder.getFullPathName());
}

TEST_F(BankTest, ChunkAfterThe128thMakesTheBankInvalidAndTheFileStaysAsItWas)
{
    auto bytes = namedBank("full");
    const auto extra = encode(sampleRecord("extra"));
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    // The length word is right and the 129th chunk is whole, so the number of chunks is the only
    // thing wrong.
    put32(bytes, 0, (std::uint32_t)bytes.size());
    writeBank("Long", bytes);
    writeBank("Plain", namedBank("plain"));

    auto file = bankFile("Long");
    BankLib bank(file);
    EXPECT_FALSE(bank.isValid());
    auto chunk = toBlock(encode(sampleRecord("new")));
    // A valid chunk for a valid slot: it is refused because of the bank it would go into.
    EXPECT_FALSE(bank.save(0, chunk));

    PatchManager manager;
    EXPECT_EQ(scan(manager), names({"Plain"}));
    EXPECT_FALSE(manager.bankImport(file.getFullPathName()));
    // Exactly one dialog, from the import. The refused save and the scan show none.
    EXPECT_EQ(dialogs, names({"Invalid Bank Data."}));
    EXPECT_EQ(readFile(file), bytes);
}

TEST_F(BankTest, SaveKeepsTheFilesModeAndOwnerAndWritesThroughALink)
{
    writeBank("Private", namedBank("private"));
    const auto target = freshFolder("LinkedBankTarget").getChildFile("Real.kpb");
    ASSERT_TRUE(writeFile(target, namedBank("linked")));
    // The link lies in the bank folder and its target in another, so a save that replaced the link
    // would leave the target unchanged.
    ASSERT_EQ(symlink(target.getFullPathName().toRawUTF8(), bankFile("Linked").getFullPathName().toRawUTF8()), 0);
    // Two different modes, so that one fixed mode given to every saved file would be noticed.
    ASSERT_EQ(chmod(bankFile("Private").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ(chmod(target.getFullPathName().toRawUTF8(), 0640), 0);

    // A user allowed to give files away (root, in CI) keeps their owner too.
    struct stat before
    {
    };
    ASSERT_EQ(stat(target.getFullPathName().toRawUTF8(), &before), 0);
    uid_t linkedOwner = before.st_uid;
    // Without root rights, or if chown fails, the owner expected later is the one the file already
    // had.
    if (geteuid() == 0 && chown(target.getFullPathName().toRawUTF8(), 65534, before.st_gid) == 0)
        linkedOwner = 65534;

    struct Case
    {
        const char* bank;
        juce::File written;
        mode_t mode;
        uid_t owner;
    } const cases[] = {
        {"Private", bankFile("Private"), 0600, geteuid()},
        {"Linked", target, 0640, linkedOwner},
    };

    for (const auto& c : cases)
    {
        auto file = bankFile(c.bank);
        BankLib bank(file);
        ASSERT_TRUE(bank.isValid()) << c.bank;
        ASSERT_TRUE(bank.rename(7, "renamed")) << c.bank;

        struct stat info
        {
        };
        ASSERT_EQ(stat(c.written.getFullPathName().toRawUTF8(), &info), 0);
        // The mask drops the file type and leaves the permission, set-id and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, c.mode) << c.bank;
        EXPECT_EQ(info.st_uid, c.owner) << c.bank;
        auto reread = c.written;
        EXPECT_EQ(BankLib(reread).getNames()[7], "renamed") << c.bank;
    }

    // Renaming a new file over the link's own path would have turned it into an ordinary file.
    EXPECT_TRUE(bankFile("Linked").isSymbolicLink());
    // The target's folder must hold nothing but the target: no temporary file may stay there.
    EXPECT_EQ(target.getParentDirectory().findChildFiles(juce::File::findFilesAndDirectories, false, "*").size(), 1);
}

TEST_F(BankTest, SaveIntoALinkToNothingIsRefused)
{
    const auto gone = folder.getChildFile("gone.kpb");
    // The target is never created, so the link leads nowhere. The write must neither create that
    // file nor put an ordinary file in the link's place.
    ASSERT_EQ(symlink(gone.getFullPathName().toRawUTF8(), bankFile("Dangling").getFullPathName().toRawUTF8()), 0);
    const char data[] = "content";
    EXPECT_FALSE(KFileAccess::replaceContent(bankFile("Dangling"), data, sizeof data));
    EXPECT_FALSE(gone.exists());
    EXPECT_TRUE(bankFile("Dangling").isSymbolicLink());
}

TEST_F(BankTest, StaleTemporariesGoAtTheNextSaveAndALiveOneStays)
{
    writeBank("A", namedBank("a"));
    // Left over from bank B although A is the one saved: the clean-up covers other banks'
    // temporaries too. The third name merely resembles one and has to survive.
    const auto stale = folder.getChildFile(".B.kpb_temp1a2b3c.part");
    const auto live = folder.getChildFile(".A.kpb_temp7f00.part");
    const auto foreign = folder.getChildFile(".notes_tempfile.part");

    for (const auto& f : {stale, live, foreign})
        ASSERT_TRUE(writeFile(f, Bytes(16, 1)));

    // A save in another process still writing its temporary holds its lock.
    const int held = open(live.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE(held, 0);
    // An flock lock belongs to the open file, not to the process. The child's own open of this
    // path is a separate one, so it meets the lock even though it inherited this descriptor.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const pid_t child = fork();

    if (child == 0)
    {
        auto file = bankFile("A");
        BankLib bank(file);
        // _exit skips the exit handlers and buffered output copied from the parent; the exit
        // status carries the result back.
        _exit(bank.rename(0, "saved") ? 0 : 1);
    }

    int status = 0;
    waitpid(child, &status, 0);
    // Closing releases the lock, so it has to wait until the child has finished its save.
    close(held);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(stale.exists());
    EXPECT_TRUE(live.exists());
    EXPECT_TRUE(foreign.exists());

    // None of the save's own temporaries is left behind.
    const auto left = folder.findChildFiles(juce::File::findFiles, false, ".*.part");
    // The two are the live and the foreign file.
    EXPECT_EQ(left.size(), 2);
}
