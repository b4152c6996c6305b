// KPMHost as a user runs it: under a display and a JACK server, with a JACK
// client standing for the interface. The test script starts both (Xvfb and
// jackd's dummy backend on a private server name); without them the tests
// are skipped.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include "pluginterfaces/vst2.x/aeffect.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// The interface as JACK shows it: two outputs playing a sine, two inputs
// whose level is measured.
class InterfaceClient
{
public:
    bool open()
    {
        jack_status_t status{};
        client =
            jack_client_open("OVIX Q7vK3.8v Audio", (jack_options_t)(JackNoStartServer | JackUseExactName), &status);
        if (client == nullptr)
            return false;
        for (int i = 0; i < 2; ++i)
        {
            outs[i] = jack_port_register(client, ("out_" + std::to_string(i + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                         JackPortIsOutput, 0);
            ins[i] = jack_port_register(client, ("in_" + std::to_string(i + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                        JackPortIsInput, 0);
        }
        rate = jack_get_sample_rate(client);
        jack_set_process_callback(client, &InterfaceClient::process, this);
        return jack_activate(client) == 0;
    }

    void close()
    {
        if (client != nullptr)
            jack_client_close(client);
        client = nullptr;
    }

    ~InterfaceClient() { close(); }

    bool hostConnected() const
    {
        return client != nullptr && jack_port_connected(ins[0]) > 0 && jack_port_connected(outs[0]) > 0;
    }
    // The level of what came back since the last call.
    double takeLevel()
    {
        const double sum = energy.exchange(0.0);
        const long n = frames.exchange(0);
        return n > 0 ? std::sqrt(sum / (double)n) : 0.0;
    }

private:
    static int process(jack_nframes_t n, void* arg)
    {
        auto* self = static_cast<InterfaceClient*>(arg);
        double sum = 0;
        for (int c = 0; c < 2; ++c)
        {
            auto* out = static_cast<float*>(jack_port_get_buffer(self->outs[c], n));
            auto* in = static_cast<float*>(jack_port_get_buffer(self->ins[c], n));
            for (jack_nframes_t i = 0; i < n; ++i)
            {
                out[i] = 0.3f * (float)std::sin(self->phase + 2.0 * M_PI * 440.0 * i / self->rate);
                sum += (double)in[i] * in[i];
            }
        }
        self->phase = std::fmod(self->phase + 2.0 * M_PI * 440.0 * n / self->rate, 2.0 * M_PI);
        self->energy = self->energy.load() + sum;
        self->frames += (long)n * 2;
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* outs[2]{};
    jack_port_t* ins[2]{};
    double rate = 48000, phase = 0;
    std::atomic<double> energy{0.0};
    std::atomic<long> frames{0};
};

bool jackServerRuns()
{
    jack_status_t status{};
    auto* probe = jack_client_open("kpm-host-test-probe", JackNoStartServer, &status);
    if (probe == nullptr)
        return false;
    jack_client_close(probe);
    return true;
}

int jackPortsOf(const char* client)
{
    jack_status_t status{};
    auto* probe = jack_client_open("kpm-host-test-lister", JackNoStartServer, &status);
    if (probe == nullptr)
        return 0;
    int count = 0;
    if (const char** ports = jack_get_ports(probe, (std::string(client) + ":").c_str(), nullptr, 0))
    {
        while (ports[count] != nullptr)
            ++count;
        jack_free(ports);
    }
    jack_client_close(probe);
    return count;
}

class Process
{
public:
    Process(const std::string& program, const std::map<std::string, std::string>& env, const std::string& log)
    {
        std::map<std::string, std::string> all;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry = *e;
            const auto eq = entry.find('=');
            if (eq != std::string::npos)
                all[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        for (const auto& [k, v] : env)
            all[k] = v;
        std::vector<std::string> entries;
        for (const auto& [k, v] : all)
            entries.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : entries)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::string arg0 = program;
        char* argv[] = {arg0.data(), nullptr};
        // A group of its own, so that what the host starts goes with it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data()) != 0)
            pid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Process()
    {
        if (pid <= 0)
            return;
        if (!exited)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        // The toolkit asks a helper program for the desktop theme; in a
        // sanitizer build a helper forked while another thread held the
        // sanitizer's allocator lock never gets to run the program, and it
        // would outlive the host, spinning, for the rest of the run, holding
        // the host's per-user lock so that the next host refuses to start.
        // It goes with the host, and the next start waits until it has.
        if (kill(-pid, SIGKILL) == 0)
            waitFor([this] { return !groupLives(pid); }, 10s);
    }

    // Whether a process of group `group` still runs (a zombie holds no
    // files any more).
    static bool groupLives(pid_t group)
    {
        std::error_code error;
        for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error))
        {
            std::ifstream in(it->path() / "stat");
            std::string stat;
            if (!std::getline(in, stat))
                continue;
            // "pid (name) state ppid pgrp ...": the name may hold spaces.
            const auto close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(stat.substr(close + 1));
            char state = 0;
            pid_t parent = 0, processGroup = 0;
            if (rest >> state >> parent >> processGroup && processGroup == group && state != 'Z' && state != 'X')
                return true;
        }
        return false;
    }

    // The exit status, or -1 when it has not ended in time.
    int wait(std::chrono::milliseconds limit)
    {
        int status = 0;
        const bool ended = waitFor(
            [&]
            {
                if (exited)
                    return true;
                if (waitpid(pid, &status, WNOHANG) == pid)
                {
                    exited = true;
                    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                }
                return exited;
            },
            limit);
        return ended ? code : -1;
    }

    pid_t pid = -1;

private:
    bool exited = false;
    int code = -1;
};

// The X windows of a process with a title.
std::vector<Window> windowsOf(Display* display, pid_t pid, const char* title)
{
    std::vector<Window> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return found;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        XTextProperty name{};
        // The title is UTF-8, which XFetchName does not give.
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
            XGetWMName(display, children[i], &name) == 0 || name.value == nullptr)
            continue;
        const bool titled = std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
        XFree(name.value);
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, left = 0;
        unsigned char* data = nullptr;
        long owner = -1;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &left,
                               &data) == Success &&
            data != nullptr)
        {
            if (n == 1 && format == 32)
                owner = *reinterpret_cast<const long*>(data);
            XFree(data);
        }
        if (titled && owner == pid)
            found.push_back(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Escape closes the message box; the key goes to the focused window, so the
// box is given the focus first.
void pressEscape(Display* display, Window window)
{
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(200ms);
    const auto code = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

// A key, with Ctrl held when asked, sent to a window given the focus first.
// The pointer is moved off every window: X hands a key to the window under
// the pointer when that lies inside the focused one, which would give it to
// the plug-in editor's own window.
void pressKey(Display* display, Window window, KeySym key, bool control)
{
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 1279, 1023);
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(300ms);
    const auto ctrl = XKeysymToKeycode(display, XK_Control_L);
    const auto code = XKeysymToKeycode(display, key);
    if (control)
        XTestFakeKeyEvent(display, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (control)
        XTestFakeKeyEvent(display, ctrl, False, CurrentTime);
    XSync(display, False);
}

// Presses a key that opens a window until the window is there. X hands the
// focus to the window at once, but the host's toolkit takes it over from a
// window it has just brought to the front only when it has read the focus
// events; a key read before that goes to the other window. For keys that
// open something, pressing again once it is open changes nothing; a key that
// toggles is pressed again only after `settle` without its effect, longer
// than the toggle takes, so a slow toggle is not undone.
bool pressUntilOpen(Display* display, Window window, KeySym key, const std::function<bool()>& open,
                    std::chrono::milliseconds limit, std::chrono::milliseconds settle = 4s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do
    {
        pressKey(display, window, key, true);
        if (waitFor(open, settle))
            return true;
    } while (std::chrono::steady_clock::now() < end);
    return open();
}

class HostEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr || !jackServerRuns())
            GTEST_SKIP() << "needs a display and a running JACK server";
        // Beside the build tree: a hard link of the host must be on its file system.
        std::string pattern = std::string(KPM_TEST_SCRATCH) + "/e2e-XXXXXX";
        fs::create_directories(KPM_TEST_SCRATCH);
        // One interface on the server at a time: the tests run one after another.
        lockFd = ::open((std::string(KPM_TEST_SCRATCH) + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lockFd, 0);
        ASSERT_EQ(flock(lockFd, LOCK_EX), 0);
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        for (const char* d : {"home", "config", "devices", "install/resources"})
            fs::create_directories(base / d);
        fs::create_directory(base / "run");
        fs::permissions(base / "run", fs::perms::owner_all);
        fs::permissions(base / "devices", fs::perms::owner_all);
        for (const auto& entry : fs::directory_iterator(KPM_TEST_RESOURCES_DIR))
            fs::create_symlink(entry.path(), base / "install/resources" / entry.path().filename());
        env = {{"HOME", (base / "home").string()},
               {"XDG_RUNTIME_DIR", (base / "run").string()},
               {"XDG_CONFIG_HOME", (base / "config").string()},
               {"XDG_DOCUMENTS_DIR", (base / "home/Documents").string()},
               {"KPM_INSTALL_DIR", (base / "install").string()},
               {"KPM_RESOURCES_DIR", (base / "install/resources").string()},
               {"KPM_DEVICE_DIR", (base / "devices").string()},
               // Unloading the plug-in at exit leaves what its own statics
               // held without an owner the leak checker can see.
               {"ASAN_OPTIONS", "detect_leaks=0"}};
        log = (base / "host.log").string();
    }

    void TearDown() override
    {
        if (!base.empty() && !HasFailure())
            fs::remove_all(base);
        else if (!base.empty())
            std::cerr << "kept " << base << " for a look\n" << readLog();
        if (lockFd >= 0)
            ::close(lockFd);
    }

    std::string readLog() const
    {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path stateFile() const { return base / "home/Documents/OVIX/KPM/setting/kpm_chunk.kck"; }

    static std::vector<char> bytesOf(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }

    // Waits until the host plays through the interface.
    ::testing::AssertionResult plays(InterfaceClient& client)
    {
        if (!waitFor([&] { return client.hostConnected(); }, 120s))
            return ::testing::AssertionFailure() << "the host never connected to the interface";
        client.takeLevel();
        if (!waitFor([&] { return client.takeLevel() > 0.01; }, 30s))
            return ::testing::AssertionFailure() << "no signal came back";
        return ::testing::AssertionSuccess();
    }

    int lockFd = -1;
    fs::path base;
    std::map<std::string, std::string> env;
    std::string log;
};

// The plug-in's chunk after a change of program: what the host must hand
// back whole. The plug-in runs here with the host's bundles and a home of its
// own: without its output stage, or with a master level of 0 that other
// tests leave in the user's settings, the chunk would silence the host.
std::vector<char> editedChunk(std::map<std::string, std::string> env, const fs::path& home)
{
    fs::create_directories(home);
    env["HOME"] = home.string();
    env["XDG_DOCUMENTS_DIR"] = (home / "Documents").string();
    env.erase("ASAN_OPTIONS");
    struct Saved
    {
        std::map<std::string, std::optional<std::string>> values;
        ~Saved()
        {
            for (const auto& [name, value] : values)
                value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    } saved;
    for (const auto& [name, value] : env)
    {
        const char* old = std::getenv(name.c_str());
        saved.values[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        setenv(name.c_str(), value.c_str(), 1);
    }
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VSTPluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, KPM_PLUGIN_PATH);
    if (found.size() != 1)
        return {};
    juce::String error;
    auto instance = format.createInstanceFromDescription(*found[0], 44100.0, 512, error);
    if (instance == nullptr)
        return {};
    instance->setCurrentProgram(instance->getNumPrograms() > 5 ? 5 : 0);
    for (auto* p : instance->getParameters())
        p->setValueNotifyingHost(0.25f);
    struct Visitor : juce::ExtensionsVisitor
    {
        AEffect* effect = nullptr;
        void visitVSTClient(const VSTClient& c) override { effect = c.getAEffectPtr(); }
    } visitor;
    instance->getExtensions(visitor);
    std::vector<char> bytes;
    if (visitor.effect != nullptr)
    {
        void* data = nullptr;
        const auto size = visitor.effect->dispatcher(visitor.effect, effGetChunk, 0, 0, &data, 0.0f);
        if (data != nullptr && size > 0)
            bytes.assign(static_cast<char*>(data), static_cast<char*>(data) + size);
    }
    return bytes;
}

TEST_F(HostEndToEnd, PlaysTheInterfaceAndHandsThePlugInsStateBackWhole)
{
    const auto chunk = editedChunk(env, base / "chunk-home");
    ASSERT_FALSE(chunk.empty());
    fs::create_directories(stateFile().parent_path());
    std::ofstream(stateFile(), std::ios::binary).write(chunk.data(), (std::streamsize)chunk.size());

    InterfaceClient client;
    ASSERT_TRUE(client.open());
    {
        Process host(KPM_HOST_PATH, env, log);
        ASSERT_GT(host.pid, 0);
        ASSERT_TRUE(plays(client)) << readLog();

        // The pipe: two FIFOs named after this host, in a folder only the user enters.
        const auto folder = base / "run/OVIX-KPM";
        struct stat info
        {
        };
        ASSERT_EQ(lstat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        for (const char* end : {"_in", "_out"})
        {
            const auto fifo = folder / ("KPM_HOST_PLUGIN_CONNECTION." + std::to_string(host.pid) + end);
            ASSERT_EQ(lstat(fifo.c_str(), &info), 0) << fifo;
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
        }

        // One host per user: a second start ends at once.
        Process second(KPM_HOST_PATH, env, log);
        EXPECT_EQ(second.wait(60s), 1);

        kill(host.pid, SIGINT);
        EXPECT_EQ(host.wait(60s), 0) << readLog();
    }
    EXPECT_EQ(bytesOf(stateFile()), chunk);
    EXPECT_EQ(jackPortsOf("KPMHost"), 0);
}

TEST_F(HostEndToEnd, WithoutThePlugInOnlyTheErrorBoxIsShownThenItEnds)
{
    const auto bin = base / "install/bin";
    fs::create_directories(bin);
    ASSERT_EQ(link(KPM_HOST_PATH, (bin / "KPMHost").c_str()), 0);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Process host((bin / "KPMHost").string(), env, log);
    std::vector<Window> boxes;
    EXPECT_TRUE(waitFor([&] { return !(boxes = windowsOf(display, host.pid, "Error")).empty(); }, 60s));
    EXPECT_TRUE(windowsOf(display, host.pid, "KPM Plugin-Host").empty());
    int code = -1;
    for (int tries = 0; tries < 20 && code < 0 && !boxes.empty(); ++tries)
    {
        pressEscape(display, boxes.front());
        code = host.wait(1s);
    }
    if (code < 0)
        code = host.wait(60s);
    EXPECT_EQ(code, 0) << readLog();
    XCloseDisplay(display);
    EXPECT_FALSE(fs::exists(stateFile()));
}

TEST_F(HostEndToEnd, TheInterfaceLeavingClosesTheDevice)
{
    InterfaceClient client;
    ASSERT_TRUE(client.open());
    Process host(KPM_HOST_PATH, env, log);
    ASSERT_TRUE(plays(client)) << readLog();

    client.close();
    EXPECT_TRUE(waitFor([] { return jackPortsOf("KPMHost") == 0; }, 30s)) << "the device stayed open";
    kill(host.pid, SIGTERM);
    EXPECT_EQ(host.wait(60s), 0) << readLog();
    EXPECT_TRUE(fs::exists(stateFile()));
}

TEST_F(HostEndToEnd, TheCommandKeysConnectAndOpenTheirWindows)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // A dialog closing while its windows are looked at is no error of the
    // test's; Xlib's own handler would end the test and orphan the host.
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    InterfaceClient client;
    ASSERT_TRUE(client.open());
    Process host(KPM_HOST_PATH, env, log);
    ASSERT_TRUE(plays(client)) << readLog();
    std::vector<Window> main;
    ASSERT_TRUE(waitFor([&] { return !(main = windowsOf(display, host.pid, "KPM Plug-in Host")).empty(); }, 30s));
    const auto count = [&](const char* title) { return windowsOf(display, host.pid, title).size(); };
    const auto silent = [&]
    {
        client.takeLevel();
        std::this_thread::sleep_for(300ms);
        return client.takeLevel() < 1e-4;
    };

    // Ctrl+C stops the device: what comes back is silence; again, and it plays.
    EXPECT_TRUE(pressUntilOpen(display, main.front(), XK_c, silent, 40s, 15s)) << "Ctrl+C left the audio running";
    EXPECT_TRUE(pressUntilOpen(
        display, main.front(), XK_c, [&] { return client.takeLevel() > 0.01; }, 45s, 15s))
        << "a second Ctrl+C did not bring it back";

    // Ctrl+B twice: one BPM window, brought to the front again.
    EXPECT_TRUE(pressUntilOpen(
        display, main.front(), XK_b, [&] { return count("BPM Setting") == 1; }, 40s));
    pressKey(display, main.front(), XK_b, true);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(count("BPM Setting"), 1u);

    // Ctrl+D opens the device settings; Escape closes them.
    std::vector<Window> settings;
    EXPECT_TRUE(pressUntilOpen(
        display, main.front(), XK_d,
        [&] { return !(settings = windowsOf(display, host.pid, "Audio Device Settings")).empty(); }, 40s));
    for (int tries = 0; tries < 10 && !settings.empty() && count("Audio Device Settings") > 0; ++tries)
    {
        pressKey(display, settings.front(), XK_Escape, false);
        waitFor([&] { return count("Audio Device Settings") == 0; }, 2s);
    }
    EXPECT_EQ(count("Audio Device Settings"), 0u);

    // Ctrl+V opens the version information.
    std::vector<Window> version;
    EXPECT_TRUE(pressUntilOpen(
        display, main.front(), XK_v, [&] { return !(version = windowsOf(display, host.pid, "Version Info")).empty(); },
        40s));
    for (int tries = 0; tries < 10 && !version.empty() && count("Version Info") > 0; ++tries)
    {
        pressKey(display, version.front(), XK_Escape, false);
        waitFor([&] { return count("Version Info") == 0; }, 2s);
    }
    EXPECT_EQ(count("Version Info"), 0u);

    kill(host.pid, SIGTERM);
    EXPECT_EQ(host.wait(60s), 0) << readLog();
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

// The plug-in editor's own X window inside the host's window: the widest
// mapped window below it. Its top-left corner relative to the host's window.
std::optional<std::pair<Window, XRectangle>> editorWindowOf(Display* display, Window top)
{
    std::optional<std::pair<Window, XRectangle>> best;
    std::function<void(Window)> visit = [&](Window w)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, w, &root, &parent, &children, &count) == 0)
            return;
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) == 0 || a.map_state != IsViewable)
                continue;
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(display, children[i], top, 0, 0, &x, &y, &child);
            if (a.width >= 599 && (!best || a.width > best->second.width))
                best = std::make_pair(
                    children[i], XRectangle{(short)x, (short)y, (unsigned short)a.width, (unsigned short)a.height});
            visit(children[i]);
        }
        if (children != nullptr)
            XFree(children);
    };
    visit(top);
    return best;
}

// The share of the pixels of a band of the screen that are near white.
double whiteShare(Display* display, Window top, int x, int y, int w, int h)
{
    XImage* image = XGetImage(display, top, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1;
    int white = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            const auto p = XGetPixel(image, i, j);
            if (((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) > 200 && (p & 0xff) > 200)
                ++white;
        }
    XDestroyImage(image);
    return (double)white / (w * h);
}

// The host's menu bar is white and sits above the editor's own window from
// the first paint on; once a stale copy of the editor's top strip stayed
// over it until the window was mapped again.
TEST_F(HostEndToEnd, TheFirstPaintShowsTheMenuBarAboveTheEditor)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    InterfaceClient client;
    ASSERT_TRUE(client.open());
    // It went wrong in one start of three.
    for (int start = 0; start < 3; ++start)
    {
        Process host(KPM_HOST_PATH, env, log);
        std::vector<Window> main;
        ASSERT_TRUE(waitFor([&] { return !(main = windowsOf(display, host.pid, "KPM Plug-in Host")).empty(); }, 60s));
        std::optional<std::pair<Window, XRectangle>> editor;
        ASSERT_TRUE(waitFor([&] { return (editor = editorWindowOf(display, main.front())).has_value(); }, 30s));
        // Whatever the first frames show, nothing but the host mends them later.
        std::this_thread::sleep_for(2s);
        editor = editorWindowOf(display, main.front());
        ASSERT_TRUE(editor.has_value());
        const auto& at = editor->second;
        // A fresh start shows the full layout, all of it.
        EXPECT_EQ(at.width, 944) << "start " << start;
        EXPECT_EQ(at.height, 672) << "start " << start << ": the menu bar's height is not taken from the editor";
        XWindowAttributes window;
        ASSERT_NE(XGetWindowAttributes(display, main.front(), &window), 0);
        EXPECT_GE(window.height, at.y + at.height) << "start " << start << ": the window holds the whole editor";
        ASSERT_GT(at.y, 20) << "start " << start << ": the editor's window lies below the title and menu bars";
        EXPECT_GT(whiteShare(display, main.front(), at.x + 2, at.y - 16, 200, 12), 0.5)
            << "start " << start << ": the menu bar shows above the editor";

        kill(host.pid, SIGTERM);
        EXPECT_EQ(host.wait(60s), 0) << readLog();
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}
} // namespace
