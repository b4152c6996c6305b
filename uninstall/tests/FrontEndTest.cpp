/*
 * Tests the uninstall flow without a display, the helper program and the stopping of the driver. A
 * Harness puts scripted dialogs and a recording runner in place of the real ones, so a test sets
 * the answers, calls uninstall() and then reads what was shown, run and stopped. The runner can
 * pass the command on without pkexec, which lets the real helper work on a temporary install.
 * Later tests start the helper directly, or aim stopRunningDriver at a sleeping child process.
 */
#include "FrontEnd.h"
#include "Removal.h"
#include "System.h"
#include "UninstallFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kpm::uninstall
{
namespace
{
struct Shown
{
    std::string title, text;
    Icon icon;
};

// Answers every question with `answer` and records what was shown.
class ScriptedDialogs final : public Dialogs
{
public:
    // Set it before the run; false plays a user who declines.
    bool answer = true;
    std::vector<Shown> asked, told;

    bool ask(const std::string& title, const std::string& text, Icon icon, const std::string&,
             const std::string&) override
    {
        // The last two arguments are not recorded, so no test here can check them.
        asked.push_back({title, text, icon});
        return answer;
    }
    void tell(const std::string& title, const std::string& text, Icon icon) override
    {
        told.push_back({title, text, icon});
    }
    std::vector<std::string> toldTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : told)
            texts.push_back(shown.text);
        return texts;
    }
};

// Records the privileged run; with `perform` it runs the helper itself
// (pkexec left out) as root would, else it answers with `scripted`.
class RecordingRunner final : public PrivilegedRunner
{
public:
    // When false, nothing is started and no file changes, whatever `scripted` claims.
    bool perform = true;
    RunOutcome scripted;
    std::vector<std::vector<std::string>> argvs;
    std::vector<std::vector<std::string>> envs;

    RunOutcome run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const LineSink& out) override
    {
        // Recorded before the branch, so an empty `argvs` proves that no rights were asked for.
        argvs.push_back(argv);
        envs.push_back(env);
        if (!perform)
            return scripted;
        // Drops the leading pkexec: {"/usr/bin/pkexec", ".../kpm-remove", "plugin"} runs as
        // {".../kpm-remove", "plugin"}. The environment is passed on as given, so the helper works
        // with just what the front end chose. `argv` must have at least one element.
        std::vector<std::string> direct(argv.begin() + 1, argv.end());
        return PkexecRunner().run(direct, env, out);
    }
};

// Use a fresh one for each run, since the records only grow.
struct Harness
{
    ScriptedDialogs dialogs;
    RecordingRunner runner;
    // The answer to the front end's question whether it can do the removal itself; false sends it
    // to the runner.
    bool inProcess = true;
    int stops = 0;
    std::vector<std::string> printed;

    FrontEnd frontEnd()
    {
        // The callbacks hold `this` and read the fields when called, so the flags may still change
        // after this call, but the Harness must stay in place as long as the FrontEnd is used.
        return FrontEnd{dialogs, runner, [this](const std::string&) { return inProcess; },
                        [this](const std::string& line) { printed.push_back(line); }, [this] { ++stops; }};
    }
    int uninstall(Kind kind, const Places& places)
    {
        auto fe = frontEnd();
        return kind == Kind::plugin ? uninstallPlugin(places, fe) : uninstallDriver(places, fe);
    }
};

const char* const pluginSuccess = "Uninstall success.";
const char* const driverSuccess = "Uninstalling succeeded.";

class FrontEndTest : public test::InstallFixture, public ::testing::WithParamInterface<Kind>
{
protected:
    Places places() const { return Places{roots(), base() + "/run"}; }
    std::vector<std::string> filesOf(Kind kind) const { return kind == Kind::plugin ? pluginFiles() : driverFiles(); }
    std::vector<std::string> filesOfOther(Kind kind) const
    {
        auto other = kind == Kind::plugin ? driverFiles() : pluginFiles();
        // The helper is taken out of the list, so these tests do not settle whether it stays when
        // one product goes.
        other.erase(std::remove(other.begin(), other.end(), install() + "/bin/kpm-remove"), other.end());
        return other;
    }
};

TEST_P(FrontEndTest, RemovesOnlyItsOwnEntriesAndReportsSuccess)
{
    // Both products are installed, so that removing too much shows up in the other one's files.
    installPluginSet();
    installDriverSet();
    const auto decoys = placeDecoys();
    Harness h;
    const auto kind = GetParam();

    EXPECT_EQ(h.uninstall(kind, places()), 0);
    for (const auto& path : filesOf(kind))
    {
        if (path != install() + "/bin/kpm-remove")
        {
            EXPECT_FALSE(exists(path)) << path;
        }
    }
    for (const auto& path : filesOfOther(kind))
        EXPECT_TRUE(exists(path)) << path;
    for (const auto& path : decoys)
        EXPECT_TRUE(exists(path)) << path;
    EXPECT_TRUE(exists(manifestPath(install(), otherKind(kind))));
    EXPECT_TRUE(h.runner.argvs.empty()) << "the owner of the install folder needs no rights";
    EXPECT_EQ(h.dialogs.toldTexts(), std::vector<std::string>{kind == Kind::plugin ? pluginSuccess : driverSuccess});
    // Only the driver has a process to stop, and it is stopped once.
    EXPECT_EQ(h.stops, kind == Kind::driver ? 1 : 0);
}

TEST_P(FrontEndTest, DecliningRemovesNothingAndAsksForNoRights)
{
    const auto files = GetParam() == Kind::plugin ? installPluginSet() : installDriverSet();
    Harness h;
    h.dialogs.answer = false;
    // With the in-process way closed, going on in spite of the refusal would leave a trace in the
    // runner.
    h.inProcess = false;

    EXPECT_EQ(h.uninstall(GetParam(), places()), 1);
    for (const auto& path : files)
        EXPECT_TRUE(exists(path)) << path;
    EXPECT_TRUE(h.runner.argvs.empty());
    EXPECT_TRUE(h.dialogs.told.empty());
    EXPECT_EQ(h.stops, 0);
    ASSERT_EQ(h.dialogs.asked.size(), 1u);
    // The driver's question ends with a line break, the plug-in's does not; the comparison is
    // exact.
    EXPECT_EQ(h.dialogs.asked[0].text, GetParam() == Kind::plugin
                                           ? "Are you sure to Uninstall KPM Plug-in?"
                                           : "Are you sure to Uninstall Ovix Q7v/K3.8v Driver?\n");
}

TEST_P(FrontEndTest, TamperedManifestRemovesNothingAndFails)
{
    const auto kind = GetParam();
    const auto files = kind == Kind::plugin ? installPluginSet() : installDriverSet();
    const auto outside = makeFile(base() + "/beside.txt");
    // Added after the list of files was taken, so the foreign path is checked on its own below.
    appendToManifest(kind, outside);
    Harness h;
    h.inProcess = false;

    EXPECT_EQ(h.uninstall(kind, places()), 1);
    for (const auto& path : files)
        EXPECT_TRUE(exists(path)) << path;
    EXPECT_TRUE(exists(outside));
    // The manifest is turned down before any rights are asked for: the privileged way was the only
    // one open, and it was not taken.
    EXPECT_TRUE(h.runner.argvs.empty());
    ASSERT_FALSE(h.dialogs.told.empty());
    EXPECT_EQ(h.dialogs.told.back().text, "Uninstall failed.");
}

// Without a manifest the run counts as a success, so uninstalling twice is no error.
TEST_P(FrontEndTest, NothingInstalledIsNothingLeft)
{
    Harness h;
    EXPECT_EQ(h.uninstall(GetParam(), places()), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FrontEndTest, ::testing::Values(Kind::plugin, Kind::driver),
                         [](const auto& info) { return std::string(kindName(info.param)); });

TEST_F(FrontEndTest, DriverThatCannotBeRemovedSaysSo)
{
    installDriverSet();
    // A folder where a file was: not a file, not empty, so it stays.
    const auto driver = install() + "/bin/OvixMIDIDriver";
    ::unlink(driver.c_str());
    // The file had to go first, as a folder cannot take the name of an existing file. The file
    // inside keeps the folder from being removed as an empty one.
    makeFile(driver + "/inside");
    Harness h;

    EXPECT_EQ(h.uninstall(Kind::driver, places()), 1);
    // The warning names the part that stayed, then the overall failure follows. The order counts,
    // as the whole list is compared.
    EXPECT_EQ(h.dialogs.toldTexts(),
              (std::vector<std::string>{"Couldn't remove \"OvixMIDIDriver.plugin\".", "Uninstall failed."}));
    EXPECT_EQ(h.dialogs.told[0].icon, Icon::warning);
    // What could not be removed stays on record.
    EXPECT_TRUE(exists(manifestPath(install(), Kind::driver)));
}

class PrivilegedTest : public test::ClosedInstallFixture, public ::testing::WithParamInterface<Kind>
{
protected:
    Places places() const { return Places{roots(), base() + "/run"}; }
};

TEST_P(PrivilegedTest, RunsTheHelperWithAFixedArgvAndNoneOfTheUsersEnvironment)
{
    const auto kind = GetParam();
    installPluginSet();
    installDriverSet();
    placeHelper();
    Harness h;
    h.inProcess = false;

    EXPECT_EQ(h.uninstall(kind, places()), 0);
    // Stops the test here if the count is wrong, since the lines below index the first run.
    ASSERT_EQ(h.runner.argvs.size(), 1u);
    EXPECT_EQ(h.runner.argvs[0],
              (std::vector<std::string>{"/usr/bin/pkexec", install() + "/bin/kpm-remove", kindName(kind)}));
    // rfind with start 0 can match only at the very beginning: "HOME=/x" gives 0 and fails, while
    // "XHOME=/x" gives npos and passes.
    for (const auto& variable : h.runner.envs[0])
        EXPECT_NE(variable.rfind("HOME=", 0), 0u) << variable;
    // The helper removed the install folder's share, the front end the user's.
    const auto userFile =
        kind == Kind::plugin ? home() + "/.vst/KPMPlugin.so" : autostart() + "/OvixMIDIDriver.desktop";
    EXPECT_FALSE(exists(userFile));
    EXPECT_FALSE(exists(manifestPath(install(), kind)));
    EXPECT_TRUE(exists(manifestPath(install(), otherKind(kind))));
}

TEST_P(PrivilegedTest, RefusedWhenTheHelperOrAFolderAboveItIsOpenToOthers)
{
    const auto kind = GetParam();
    const auto files = kind == Kind::plugin ? installPluginSet() : installDriverSet();
    placeHelper();
    // One path at a time is opened to others, the helper first and then the folders above it. Each
    // must be enough for a refusal.
    for (const auto& open : {install() + "/bin/kpm-remove", install() + "/bin", install()})
    {
        SCOPED_TRACE(open);
        struct stat st;
        // The old mode is kept so that the end of the round can restore it; otherwise the next
        // round would have two open paths and prove nothing about its own. A mode of 0755 becomes
        // 0757 in between.
        ASSERT_EQ(::stat(open.c_str(), &st), 0);
        ::chmod(open.c_str(), (st.st_mode & 07777) | S_IWOTH);
        Harness h;
        h.inProcess = false;

        EXPECT_EQ(h.uninstall(kind, places()), 1);
        // The refusal comes before pkexec is started, not from the helper.
        EXPECT_TRUE(h.runner.argvs.empty());
        EXPECT_EQ(h.dialogs.told.back().text, "Uninstall failed.");
        for (const auto& path : files)
            EXPECT_TRUE(exists(path)) << path;
        ::chmod(open.c_str(), st.st_mode & 07777);
    }
}

// What the runner pretends to have got, and the messages each product should then show, in order.
struct OutcomeCase
{
    const char* name;
    RunOutcome outcome;
    std::vector<std::string> plugin, driver; // what each shows
};

class PrivilegedOutcomeTest : public test::ClosedInstallFixture, public ::testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(PrivilegedOutcomeTest, SuccessOnlyWhenTheHelperSucceededAndNothingIsLeft)
{
    // Both kinds run in the same folder, each with its own Harness, so the messages of the first
    // do not mix with those of the second.
    for (const auto kind : {Kind::plugin, Kind::driver})
    {
        SCOPED_TRACE(kindName(kind));
        const auto files = kind == Kind::plugin ? installPluginSet() : installDriverSet();
        placeHelper();
        Harness h;
        h.inProcess = false;
        // The scripted outcome replaces the run, so the files are untouched in each case and the
        // flow has to notice that by itself.
        h.runner.perform = false;
        h.runner.scripted = GetParam().outcome;

        EXPECT_EQ(h.uninstall(kind, Places{roots(), {}}), 1);
        EXPECT_EQ(h.dialogs.toldTexts(), kind == Kind::plugin ? GetParam().plugin : GetParam().driver);
        // For the driver the second half is already true, so the library is only checked in the
        // plug-in's round.
        EXPECT_TRUE(exists(install() + "/lib/KPMPlugin.so") || kind == Kind::driver);
        EXPECT_TRUE(exists(manifestPath(install(), kind)));
    }
}

const std::vector<std::string> failedBoth{"Couldn't remove \"OvixMIDIDriver.plugin\".", "Uninstall failed."};

// A refusal shows nothing more, since the user has just dismissed or failed the authentication.
// The other cases report a failure, and the driver has its own text for a command that did not
// start.
const OutcomeCase outcomeCases[] = {
    {"Refused", {RunOutcome::Kind::refused, 126}, {}, {}},
    {"NotStarted",
     {RunOutcome::Kind::notStarted, -1},
     {"Uninstall failed."},
     {"Uninstall failed. Cannot execute\"rm\"."}},
    {"HelperFailed", {RunOutcome::Kind::exited, 1}, {"Uninstall failed."}, failedBoth},
    // Exit 0 but the helper removed nothing: the files are still there.
    {"HelperClaimedSuccess", {RunOutcome::Kind::exited, 0}, {"Uninstall failed."}, failedBoth},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, PrivilegedOutcomeTest, ::testing::ValuesIn(outcomeCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Kinds, PrivilegedTest, ::testing::Values(Kind::plugin, Kind::driver),
                         [](const auto& info) { return std::string(kindName(info.param)); });
} // namespace
} // namespace kpm::uninstall

namespace kpm::uninstall
{
namespace
{
// Starts the real helper straight from the install folder, with the environment the front end
// would give it.
class HelperTest : public test::ClosedInstallFixture
{
protected:
    RunOutcome runHelper(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv{helperPath(install())};
        argv.insert(argv.end(), args.begin(), args.end());
        // The empty sink throws the output away, but the runner still reads it to the end.
        return PkexecRunner().run(argv, privilegedEnvironment(), {});
    }
};

TEST_F(HelperTest, TakesOnlyAKindAndTouchesOnlyItsOwnInstallFolder)
{
    const auto files = installPluginSet();
    placeHelper();
    // No argument, an unknown kind, two kinds, a kind with an extra option and a path in place of
    // a kind. Each must end with 1 before anything is removed.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"all"}, {"plugin", "driver"}, {"plugin", "--prefix=/"}, {"../plugin"}})
    {
        const auto outcome = runHelper(args);
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::exited);
        EXPECT_EQ(outcome.status, 1);
    }
    for (const auto& path : files)
        EXPECT_TRUE(exists(path)) << path;

    // The same install then accepts the plain kind, which shows that the refusals above came from
    // the arguments and not from the folder.
    const auto outcome = runHelper({"plugin"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(exists(install() + "/lib/KPMPlugin.so"));
    EXPECT_TRUE(exists(home() + "/.vst/KPMPlugin.so")) << "the user's files are the front end's";
}

class OpenHelperTest : public test::InstallFixture
{
};

TEST_F(OpenHelperTest, HelperRefusesToRunFromAFolderOthersMayChange)
{
    // The fixture lies in the shared temporary folder, which anyone may write.
    const auto files = installPluginSet();
    // overwrite_existing lets the copy replace a helper that is already there; without it
    // copy_file would report an error.
    std::filesystem::copy_file(KPM_REMOVE_PATH, helperPath(install()),
                               std::filesystem::copy_options::overwrite_existing);
    ::chmod(helperPath(install()).c_str(), 0755);

    const auto outcome = PkexecRunner().run({helperPath(install()), "plugin"}, privilegedEnvironment(), {});
    // The helper did start and chose to end with 1, unlike a program that cannot be started at
    // all.
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::exited);
    EXPECT_EQ(outcome.status, 1);
    for (const auto& path : files)
        EXPECT_TRUE(exists(path)) << path;
}

TEST_F(OpenHelperTest, RunnerTellsAProgramThatCannotStart)
{
    // execve fails in the child, which sends its errno through the second pipe. That keeps this
    // case apart from a program that itself ends with 127.
    const auto outcome = PkexecRunner().run({base() + "/no-such-program"}, {}, {});
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::notStarted);
}

class DriverStopTest : public test::InstallFixture
{
protected:
    // The 30 seconds limit how long a sleeper can outlive a failed test. The caller has to reap
    // it.
    pid_t startSleeper()
    {
        const pid_t child = fork();
        if (child == 0)
        {
            execl("/usr/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    }
    // The name must be the one stopRunningDriver looks for in the runtime folder; otherwise it
    // would find no file and return true without testing anything.
    void writePid(const std::string& text) { makeFile(base() + "/run/OvixMIDIDriver.pid", text); }
    // WNOHANG gives 0 for a child that still runs. If it has ended, this call reaps it, and a
    // later waitpid for the same pid would fail.
    static bool running(pid_t pid)
    {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == 0;
    }
};

TEST_F(DriverStopTest, StopsOnlyAProcessThatRunsTheDriversProgram)
{
    const auto sleeper = startSleeper();
    ASSERT_GT(sleeper, 0);
    // Give exec time to replace the forked image, so /proc shows sleep.
    for (int i = 0; i < 100 && std::filesystem::read_symlink("/proc/" + std::to_string(sleeper) + "/exe") !=
                                   std::filesystem::path("/usr/bin/sleep");
         ++i)
        usleep(10000);
    writePid(std::to_string(sleeper) + "\n");

    EXPECT_TRUE(stopRunningDriver(base() + "/run", "/usr/bin/env")) << "another program: left alone";
    EXPECT_TRUE(running(sleeper));
    // strtol finds no digits and gives 0, which the range check turns away before any signal is
    // sent.
    writePid("garbage");
    EXPECT_TRUE(stopRunningDriver(base() + "/run", "/usr/bin/sleep"));
    EXPECT_TRUE(running(sleeper));

    writePid(std::to_string(sleeper) + "\n");
    // The sleeper is this test's own child, so after SIGTERM it stays a zombie until the waitpid
    // below. The call returns true only because hasEnded takes state Z as ended; otherwise it
    // would wait out its two seconds and give false.
    EXPECT_TRUE(stopRunningDriver(base() + "/run", "/usr/bin/sleep"));
    int status = 0;
    ASSERT_EQ(waitpid(sleeper, &status, 0), sleeper);
    // Ended by a signal, not by the sleep running out.
    EXPECT_TRUE(WIFSIGNALED(status));
}
} // namespace
} // namespace kpm::uninstall
