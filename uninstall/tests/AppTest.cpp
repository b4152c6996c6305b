// The two applications after a real install into a temporary install folder
// and home, their dialogs answered with synthesized keys on the display the
// tests run on.
#include "FrontEnd.h"
#include "Manifest.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kpm::uninstall
{
namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs a program with the given environment changes; returns its status.
int runWith(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const std::function<bool(pid_t)>& whileRunning = {})
{
    // The environment changes are made in the child, so the test process keeps its own. An empty
    // value removes the variable instead of setting it to nothing. A failed execv shows up as
    // status 127, while a program killed by a signal reads as -1.
    const pid_t child = fork();
    if (child == 0)
    {
        for (const auto& [name, value] : env)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (whileRunning)
    {
        // WNOHANG gives 0 as long as the child runs, so the callback is called once per poll and
        // has to do the pausing itself. When it returns false the child is killed and then reaped,
        // so no zombie stays behind.
        while (waitpid(child, &status, WNOHANG) == 0)
        {
            if (!whileRunning(child))
            {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return -1;
            }
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Answers each new dialog window with the given title by the next key of
// its list; a window that stays up after its key gets it again.
class Answerer
{
public:
    // The title is what dialogs() compares with a window's class name; the keys are used up in
    // order, one for each new window.
    Answerer(Display* display, std::string title, std::vector<KeySym> keys)
        : display_(display)
        , title_(std::move(title))
        , keys_(std::move(keys))
        , pidAtom_(XInternAtom(display, "_NET_WM_PID", False))
    {
    }

    // Only this program's windows: tests may run side by side on one display.
    void follow(pid_t pid) { pid_ = pid; }

    // Counts windows, not key presses: a key sent again to the same window adds nothing, while a
    // dialog beyond the list still counts.
    int answered() const { return answered_; }

    // One polling round, to be called again and again while the application runs. follow() must
    // come first: until then pid_ is -1, the same value ownerOf() gives for a window that names no
    // process.
    void step()
    {
        // A window that went away is forgotten: X may give its id to the next.
        const auto shown = dialogs();
        for (auto it = sent_.begin(); it != sent_.end();)
            it = std::find(shown.begin(), shown.end(), it->first) == shown.end() ? sent_.erase(it) : std::next(it);

        for (const auto window : shown)
        {
            auto found = sent_.find(window);
            if (found == sent_.end())
            {
                if (static_cast<std::size_t>(answered_) >= keys_.size())
                {
                    ++answered_; // more dialogs than answers: the test fails on the count
                    // The surplus window gets the last key again, or Escape without any keys, so
                    // the application can still move on. It is stamped with the present time, so
                    // the key goes out in a later round. With the single key Escape, a second
                    // dialog makes the count 2 where the case expects 1.
                    sent_[window] = {keys_.empty() ? XK_Escape : keys_.back(), Clock::now()};
                    continue;
                }
                // The empty time is the clock's epoch, far enough back on Linux for the age test
                // below to pass at once: a new window gets its key in this same round.
                found = sent_.emplace(window, Sent{keys_[static_cast<std::size_t>(answered_++)], {}}).first;
            }
            // A key sent before the box took the focus is lost: send again.
            if (Clock::now() - found->second.at > std::chrono::milliseconds(700))
            {
                send(window, found->second.key);
                // Taken after send(), which itself sleeps 200 ms, so the 700 ms run from the
                // finished key press.
                found->second.at = Clock::now();
            }
        }
    }

private:
    // Looks only at direct children of the root window, where top-level windows sit when no window
    // manager puts them into frames of its own.
    std::vector<Window> dialogs()
    {
        std::vector<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
            return found;
        for (unsigned i = 0; i < count; ++i)
        {
            // The class is plain text; the title is UTF-8, which XFetchName may not give.
            XWindowAttributes attributes;
            XClassHint hint{};
            // The tests run from left to right: a window may vanish after the query, and then its
            // attributes or class cannot be read and it is passed over. Unmapped windows are left
            // out because they cannot take the focus.
            if (XGetWindowAttributes(display_, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
                XGetClassHint(display_, children[i], &hint) != 0)
            {
                if (hint.res_name != nullptr && title_ == hint.res_name && ownerOf(children[i]) == pid_)
                    found.push_back(children[i]);
                // Xlib allocates both strings for the caller, so they are freed whether or not the
                // window matched.
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    // Gives -1 when the property is missing or has another shape, which matches no real process
    // id.
    long ownerOf(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left,
                               &data) == Success &&
            data != nullptr)
        {
            // Xlib hands out 32-bit property items as an array of long, even where long has 64
            // bits, hence the cast to long.
            if (count == 1 && format == 32)
                pid = *reinterpret_cast<const long*>(data);
            XFree(data);
        }
        return pid;
    }

    // The faked key names no window and lands where the focus is. So the window is raised and
    // focused first, XSync makes the server handle that, and the pause gives the application time
    // to react before the key goes down and up.
    void send(Window window, KeySym key)
    {
        XWindowAttributes attributes;
        // The attributes are relative to the parent, here the root, so they serve as screen
        // positions. A 400 by 150 window at (100, 100) puts the pointer at (300, 150).
        if (XGetWindowAttributes(display_, window, &attributes) != 0)
            XTestFakeMotionEvent(display_, -1, attributes.x + attributes.width / 2,
                                 attributes.y + attributes.height / 3, CurrentTime);
        XRaiseWindow(display_, window);
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // XTest takes key codes, which depend on the keyboard map, so the symbol is translated on
        // this display.
        const auto code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }

    Display* display_;
    std::string title_;
    std::vector<KeySym> keys_;
    struct Sent
    {
        // Kept for the window's whole life, so a repeat sends the same answer and does not use up
        // the next one.
        KeySym key;
        Clock::time_point at;
    };
    // One entry for each window still shown; having an entry is what marks a dialog as already
    // counted.
    std::map<Window, Sent> sent_;
    int answered_ = 0;
    Atom pidAtom_;
    long pid_ = -1;
};

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display_ = XOpenDisplay(nullptr);
        // The skip returns from here, so base_ stays empty and TearDown has no folder to delete.
        if (display_ == nullptr)
            GTEST_SKIP() << "no display to show the dialogs on";
        // A bare X server without a window manager lacks the atoms JUCE's
        // windows set without asking for them; this connection keeps them
        // alive while the applications run.
        for (const char* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
              "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
              "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"})
            XInternAtom(display_, name, False);
        XSync(display_, False);
        std::string pattern = (fs::temp_directory_path() / "kpm-uninstall-app-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so `pattern` holds the real name
        // afterwards. canonical then resolves links, so paths built from base_ contain none.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = fs::canonical(pattern).string();
        install_ = base_ + "/install";
        home_ = base_ + "/home";
        fs::create_directories(home_);
        // DESTDIR is unset because CMake would put it in front of the prefix, and HOME points into
        // the temporary folder, so the install stays out of the real home.
        ASSERT_EQ(runWith({KPM_CMAKE_COMMAND, "--install", KPM_BUILD_DIR, "--prefix", install_},
                          {{"HOME", home_}, {"XDG_CONFIG_HOME", ""}, {"DESTDIR", ""}}),
                  0);
        // What is the user's: no uninstaller may touch it.
        decoys_ = {makeFile(home_ + "/.vst/OtherPlugin.so"), makeFile(home_ + "/Documents/OVIX/KPM/Banks/My.kpb"),
                   makeFile(install_ + "/resources/notes.txt"), makeFile(base_ + "/beside.txt")};
    }

    // googletest also calls this after a skip or a failed assertion in SetUp, so each part checks
    // that its resource was really obtained.
    void TearDown() override
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
        if (!base_.empty())
            fs::remove_all(base_);
    }

    std::string makeFile(const std::string& path)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "mine";
        return path;
    }

    // Must be called before the application runs, since a successful uninstall deletes the
    // manifest.
    std::vector<std::string> manifestLines(Kind kind)
    {
        ManifestText text;
        std::string error;
        EXPECT_TRUE(readManifest(manifestPath(install_, kind), text, error)) << error;
        return text.lines;
    }

    // Runs the application and answers its dialogs; returns its status.
    int runApp(const char* program, const char* title, std::vector<KeySym> keys, int& dialogs)
    {
        // Keys go to whichever window has the focus: one app at a time on a
        // display, whatever runs beside this test.
        const auto lockPath = fs::temp_directory_path() / ("kpm-uninstall-display" + displayName() + ".lock");
        // The lock belongs to the open file, which a forked child shares; O_CLOEXEC closes the
        // child's copy at exec, so the application never holds it. Without a lock file the run
        // goes ahead unlocked.
        const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock >= 0)
            flock(lock, LOCK_EX);
        Answerer answerer(display_, title, std::move(keys));
        // Set only after the lock is held, so waiting for another test does not eat into the 60
        // seconds. Once they are over, runWith kills the application and gives -1, a status no
        // case expects.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        const int status = runWith({install_ + "/bin/" + program},
                                   {{"HOME", home_},
                                    {"KPM_INSTALL_DIR", install_},
                                    {"XDG_CONFIG_HOME", ""},
                                    {"XDG_RUNTIME_DIR", base_ + "/run"},
                                    // The X and font libraries keep what they
                                    // allocate to the end; the flow's own
                                    // memory is checked in UninstallTest.
                                    {"ASAN_OPTIONS", "detect_leaks=0"}},
                                   [&](pid_t child)
                                   {
                                       answerer.follow(child);
                                       answerer.step();
                                       // This pause paces the polling loop in runWith.
                                       std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                       return Clock::now() < deadline;
                                   });
        dialogs = answerer.answered();
        if (lock >= 0)
            close(lock);
        return status;
    }

    // Makes the name fit for a file name: ":0" becomes "-0", and a slash cannot point into another
    // folder.
    std::string displayName() const
    {
        std::string name = DisplayString(display_);
        for (auto& c : name)
            if (c == '/' || c == ':')
                c = '-';
        return name;
    }

    // Does not follow links, so a dangling link still counts as present; a leftover link would
    // otherwise pass for removed.
    static bool exists(const std::string& path)
    {
        std::error_code ignored;
        return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
    }

    Display* display_ = nullptr;
    std::string base_, install_, home_;
    std::vector<std::string> decoys_;
};

// One run: the keys to press, then the number of dialogs, the exit status and the removal they
// should lead to.
struct AppCase
{
    const char* name;
    Kind kind;
    std::vector<KeySym> keys;
    int dialogs;
    int status;
    bool removes;
};

class AppRunTest : public AppTest, public ::testing::WithParamInterface<AppCase>
{
};

TEST_P(AppRunTest, RemovesExactlyItsOwnEntriesWhenConfirmed)
{
    // Both manifests are read up front, as the run may delete one of them.
    const auto& c = GetParam();
    const auto own = manifestLines(c.kind);
    const auto other = manifestLines(otherKind(c.kind));
    ASSERT_FALSE(own.empty());
    const bool plugin = c.kind == Kind::plugin;

    int dialogs = 0;
    EXPECT_EQ(
        runApp(plugin ? "KPMUninstaller" : "DriverUninstaller", plugin ? pluginTitle : driverTitle, c.keys, dialogs),
        c.status);
    EXPECT_EQ(dialogs, c.dialogs);

    for (const auto& path : own)
    {
        // An entry that both manifests name must survive while the other product is installed. It
        // is passed over here and checked in the loop over `other`.
        if (std::find(other.begin(), other.end(), path) == other.end())
        {
            EXPECT_EQ(exists(path), !c.removes) << path;
        }
    }
    // The manifest goes or stays together with the files it lists.
    EXPECT_EQ(exists(manifestPath(install_, c.kind)), !c.removes);
    for (const auto& path : other)
        EXPECT_TRUE(exists(path)) << path;
    for (const auto& path : decoys_)
        EXPECT_TRUE(exists(path)) << path;
}

// A confirmed run shows the question and then the result, so it takes two keys and ends with 0.
// Escape on the question leaves one dialog and status 1.
const AppCase appCases[] = {
    {"PluginConfirmed", Kind::plugin, {XK_Return, XK_Return}, 2, 0, true},
    {"PluginCancelled", Kind::plugin, {XK_Escape}, 1, 1, false},
    {"DriverConfirmed", Kind::driver, {XK_Return, XK_Return}, 2, 0, true},
    {"DriverDeclined", Kind::driver, {XK_Escape}, 1, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Answers, AppRunTest, ::testing::ValuesIn(appCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A single foreign line must spoil the whole run: the entries that are rightly listed stay too,
// not just the added one.
TEST_F(AppTest, TamperedManifestRemovesNothing)
{
    // Read before the line is added, so `own` holds only what the install wrote.
    const auto own = manifestLines(Kind::plugin);
    const auto victim = base_ + "/beside.txt";
    std::ofstream(manifestPath(install_, Kind::plugin), std::ios::app) << victim << "\n";

    int dialogs = 0;
    EXPECT_EQ(runApp("KPMUninstaller", pluginTitle, {XK_Return, XK_Return}, dialogs), 1);
    // The question, then the report of the failure.
    EXPECT_EQ(dialogs, 2);
    for (const auto& path : own)
        EXPECT_TRUE(exists(path)) << path;
    EXPECT_TRUE(exists(victim));
}
} // namespace
} // namespace kpm::uninstall
