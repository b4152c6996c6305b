// Paths a user may pick by mistake, or be handed on purpose, given to every
// reader of user-chosen files: each must end at once with its message, never
// block on a FIFO or read a device without end. The whole program runs under
// a ctest timeout, so a reader that hangs fails instead of stalling CI.
#include "BankLib.h"
#include "EngineTestSupport.h"
#include "KErrorLog.h"
#include "KException.h"
#include "KFileAccess.h"
#include "KXMLLib.h"
#include "PatchFile.h"
#include "PatchManager.h"
#include "PatchReport.h"
#include "PatchTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace PatchTest;

namespace
{
// The ways in which makeHostile can spoil a path. Each value needs a branch in its switch and a
// row in hostileCases.
enum class Hostile
{
    fifo,
    deviceLink,
    directory,
    danglingLink,
    tooLarge,
    noPermission
};

struct HostileCase
{
    const char* name;
    Hostile kind;
    // What readUserFile must return for this kind. ReaderGivesItsMessage and the kpmcheck test
    // derive the expected message from it.
    KFileAccess::ReadStatus status;
};

// A link is judged by what it leads to: the one to a device counts as not regular, the dangling
// one as missing. Each row runs through every TEST_P below.
const HostileCase hostileCases[] = {
    {"fifo", Hostile::fifo, KFileAccess::ReadStatus::notRegular},
    {"link to /dev/zero", Hostile::deviceLink, KFileAccess::ReadStatus::notRegular},
    {"directory", Hostile::directory, KFileAccess::ReadStatus::notRegular},
    {"dangling link", Hostile::danglingLink, KFileAccess::ReadStatus::missing},
    {"too large", Hostile::tooLarge, KFileAccess::ReadStatus::tooLarge},
    {"no permission", Hostile::noPermission, KFileAccess::ReadStatus::unreadable},
};

// Made under the folder with the extension the reader expects; the
// too-large file is sparse, so it costs no disk.
juce::File makeHostile(const juce::File& folder, Hostile kind, const juce::String& extension)
{
    const auto file = folder.getChildFile("hostile" + extension);
    const auto path = file.getFullPathName().toStdString();
    // Tells whether the set-up itself worked, so a path that could not be made shows up as a
    // failure of its own.
    bool made = false;

    switch (kind)
    {
    case Hostile::fifo:
        made = mkfifo(path.c_str(), 0600) == 0;
        break;
    case Hostile::deviceLink:
        made = symlink("/dev/zero", path.c_str()) == 0;
        break;
    case Hostile::directory:
        made = file.createDirectory().wasOk();
        break;
    case Hostile::danglingLink:
        // The target name is the link's own path plus ".gone", which nothing creates in the fresh
        // folder.
        made = symlink((path + ".gone").c_str(), path.c_str()) == 0;
        break;
    case Hostile::tooLarge:
        // One byte above maxFileSize is the smallest size that must be refused, since the limit
        // itself is still allowed.
        made = writeFile(file, bankOf(emptyChunk())) && truncate(path.c_str(), (off_t)BankLib::maxFileSize + 1) == 0;
        break;
    case Hostile::noPermission:
        made = writeFile(file, bankOf(emptyChunk())) && chmod(path.c_str(), 0600) == 0;
        break;
    }

    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(made) << path;
    return file;
}

// Root reads any file, so the no-permission row drops to nobody in a child;
// an ordinary user is shut out by the mode alone.
bool needsOtherUser(Hostile kind) { return kind == Hostile::noPermission && geteuid() == 0; }

// Runs the check in a child as nobody; true when it passed there. The test's
// own folders below the temporary folder get the right to pass through, so
// that only the file's own mode keeps nobody out.
bool passesAsNobody(const passwd& nobody, const juce::File& file, const std::function<bool()>& check)
{
    const auto top = juce::File::getSpecialLocation(juce::File::tempDirectory);
    struct stat info
    {
    };

    // Adds only the right to pass through for group and others, so 0700 becomes 0711 and the
    // folder still can't be listed. The mask 07777 drops the file type bits that st_mode also
    // carries. The loop ends at the temporary folder itself, which is left as it is.
    for (auto f = file.getParentDirectory(); f.isAChildOf(top); f = f.getParentDirectory())
        if (stat(f.getFullPathName().toRawUTF8(), &info) == 0)
            chmod(f.getFullPathName().toRawUTF8(), (info.st_mode & 07777) | S_IXGRP | S_IXOTH);

    const pid_t child = fork();

    if (child == 0)
    {
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group. Status 3 marks a failed drop, apart from 1 for a failed check.
        if (setgid(nobody.pw_gid) != 0 || setuid(nobody.pw_uid) != 0)
            _exit(3);
        // _exit skips the exit handlers and stream buffers copied from the parent, so the child
        // can't print pending test output a second time. Only the exit status gets back: whatever
        // else check changes in memory stays in the child.
        _exit(check() ? 0 : 1);
    }

    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has not exited in this sense and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives each row its own folder and collects the dialog texts that the code under test would show.
// Tests call expectRefused with a check that returns a bool, so that the same check can run here
// or in a child process.
class UserFileTest : public ::testing::TestWithParam<HostileCase>
{
protected:
    void SetUp() override
    {
        EngineTest::resetFolders();
        KErrorLog::open();
        // The list is static and outlives each test, so what an earlier row left must go.
        dialogs().clear();
        KException::setDialogFunction([](const juce::String& m) { dialogs().add(m); });
        // "link to /dev/zero" becomes UserFile_link_to__dev_zero. The kpmcheck test puts this path
        // unquoted into a shell command, so a space in it would split the argument.
        folder = freshFolder(juce::String("UserFile_") +
                             juce::String(GetParam().name).replaceCharacter(' ', '_').replaceCharacter('/', '_'));
    }

    void TearDown() override
    {
        KException::setDialogFunction(nullptr);
        KErrorLog::close();
    }

    // Static, so the dialog function reaches it without capturing a fixture that is gone after the
    // test.
    static juce::StringArray& dialogs()
    {
        static juce::StringArray shown;
        return shown;
    }

    // Runs check on the hostile file, as nobody where that row needs it.
    void expectRefused(const juce::String& extension, const std::function<bool(const juce::File&)>& check)
    {
        const auto file = makeHostile(folder, GetParam().kind, extension);

        // GTEST_SKIP leaves only this helper: statements that follow the call in the test body
        // still run.
        if (!needsOtherUser(GetParam().kind))
            EXPECT_TRUE(check(file));
        else if (const auto* nobody = getpwnam("nobody"))
            EXPECT_TRUE(passesAsNobody(*nobody, file, [&] { return check(file); }));
        else
            GTEST_SKIP() << "running as root and there is no user nobody to drop rights to";
    }

    juce::File folder;
};
} // namespace

TEST_P(UserFileTest, ReaderGivesItsMessage)
{
    expectRefused(".kpb",
                  [](const juce::File& file)
                  {
                      juce::MemoryBlock data;
                      const auto status = KFileAccess::readUserFile(file, BankLib::maxFileSize, data);
                      // The status alone is not enough: a refused file must also leave no bytes
                      // behind for a caller to use.
                      return status == GetParam().status && data.isEmpty();
                  });

    // The message is built from the status and the path alone, so this file need not exist.
    const juce::File file("/x/hostile.kpb");
    const auto message = KFileAccess::describe(GetParam().status, file);
    EXPECT_TRUE(message.startsWith("/x/hostile.kpb ")) << message;
}

TEST_P(UserFileTest, PatchFileRefusesIt)
{
    expectRefused(".kpp",
                  [](const juce::File& file)
                  {
                      juce::MemoryBlock chunk;
                      return !PatchFile::read(file, chunk) && chunk.isEmpty();
                  });
}

TEST_P(UserFileTest, BankIsNotValid)
{
    expectRefused(".kpb",
                  [](const juce::File& file)
                  {
                      auto f = file;
                      BankLib bank(f);
                      juce::MemoryBlock data;
                      // Covers both ways into a bank, the object built on a file and the static
                      // read.
                      return !bank.isValid() && !BankLib::readBankFile(file, data);
                  });
}

TEST_P(UserFileTest, ImportShowsInvalidBankData)
{
    // The manager gets an empty folder beside the hostile file, so a bank in its list could only
    // come from the import.
    const auto bankFolder = folder.getChildFile("banks");
    ASSERT_TRUE(bankFolder.createDirectory().wasOk());
    expectRefused(".kpb",
                  [&bankFolder](const juce::File& file)
                  {
                      PatchManager manager;
                      manager.folderSetFolder(bankFolder.getFullPathName());
                      // The dialogs are compared inside the check, because in a child process they
                      // are added to the child's copy of the list, which the parent never sees.
                      return !manager.bankImport(file.getFullPathName()) && manager.bankGetList().isEmpty() &&
                             dialogs() == juce::StringArray("Invalid Bank Data.");
                  });
}

TEST_P(UserFileTest, XmlDocumentHasNoRoot)
{
    expectRefused(".xml", [](const juce::File& file) { return KXMLDocument(file).getRoot() == nullptr; });
}

TEST_P(UserFileTest, KpmcheckPrintsTheMessageAndExitsWithOne)
{
    const auto file = makeHostile(folder, GetParam().kind, ".kpb");
    // Another user may not reach the build tree (a checkout under a private
    // folder): that user runs a copy beside the hostile file.
    auto tool = juce::File(KPM_KPMCHECK_PATH);
    if (needsOtherUser(GetParam().kind))
    {
        // The copy lies in a folder that passesAsNobody opens for passing through, and 0755 lets
        // the other user read and run it.
        const auto copy = folder.getChildFile("kpmcheck");
        ASSERT_TRUE(tool.copyFileTo(copy));
        chmod(copy.getFullPathName().toRawUTF8(), 0755);
        tool = copy;
    }
    // The shell splits this line at spaces, so neither path may hold one.
    const auto command = tool.getFullPathName() + " " + file.getFullPathName() + " > " +
                         folder.getChildFile("out.txt").getFullPathName();
    const auto expected = KFileAccess::describe(GetParam().status, file);

    if (needsOtherUser(GetParam().kind))
    {
        const auto* nobody = getpwnam("nobody");

        if (nobody == nullptr)
            GTEST_SKIP() << "running as root and there is no user nobody to drop rights to";

        // Made beforehand and writable by everyone, so the other user's shell has only to open the
        // file and needs no right to create one in this folder.
        ASSERT_TRUE(folder.getChildFile("out.txt").create().wasOk());
        chmod(folder.getChildFile("out.txt").getFullPathName().toRawUTF8(), 0666);
        EXPECT_TRUE(passesAsNobody(*nobody, file,
                                   [&]
                                   {
                                       // std::system returns a wait status, not the exit code,
                                       // hence the macros. The code must be exactly 1: a shell
                                       // that can't find the program gives 127 and fails the test.
                                       const int status = std::system(command.toRawUTF8());
                                       return WIFEXITED(status) && WEXITSTATUS(status) == 1;
                                   }));
    }
    else
    {
        const int status = std::system(command.toRawUTF8());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    }

    // Compares whole lines, so the message may stand among others but not inside a longer line.
    EXPECT_TRUE(juce::StringArray::fromLines(folder.getChildFile("out.txt").loadFileAsString()).contains(expected))
        << expected;
}

INSTANTIATE_TEST_SUITE_P(HostilePaths, UserFileTest, ::testing::ValuesIn(hostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info)
                         {
                             // gtest allows only letters, digits and underscores in these names,
                             // and they must differ from row to row. "link to /dev/zero" becomes
                             // link_to__dev_zero.
                             return juce::String(info.param.name)
                                 .replaceCharacters(" /", "__")
                                 .retainCharacters("abcdefghijklmnopqrstuvwxyz_")
                                 .toStdString();
                         });

TEST(UserFileReadTest, MessagesNameThePath)
{
    const juce::File file("/b/x.kpb");
    struct Case
    {
        KFileAccess::ReadStatus status;
        const char* text;
    } const cases[] = {
        {KFileAccess::ReadStatus::ok, ""},
        {KFileAccess::ReadStatus::missing, "/b/x.kpb does not exist"},
        {KFileAccess::ReadStatus::notRegular, "/b/x.kpb is not a regular file"},
        {KFileAccess::ReadStatus::tooLarge, "/b/x.kpb is too large"},
        {KFileAccess::ReadStatus::unreadable, "/b/x.kpb cannot be read"},
    };

    for (const auto& c : cases)
        EXPECT_EQ(KFileAccess::describe(c.status, file), c.text);
}

TEST(UserFileReadTest, LimitIsInclusive)
{
    const auto file = freshFolder("UserFileLimit").getChildFile("f.kpp");
    ASSERT_TRUE(writeFile(file, Bytes(100, 7)));
    juce::MemoryBlock data;
    // The same 100 bytes pass with a limit of 100 and fail with 99. The second call gets the
    // filled block, which shows that a refusal empties what was there before.
    EXPECT_EQ(KFileAccess::readUserFile(file, 100, data), KFileAccess::ReadStatus::ok);
    EXPECT_EQ(data.getSize(), 100u);
    EXPECT_EQ(KFileAccess::readUserFile(file, 99, data), KFileAccess::ReadStatus::tooLarge);
    EXPECT_TRUE(data.isEmpty());
}
