// Opens the editor of the built KPMPlugin.so as a Linux VST 2 host does,
// through the binary interface and Xlib alone: the host's own X window,
// effEditOpen with its id, idle calls until the editor has drawn, a capture
// of what the window shows, effEditClose. Five times, then effClose.
#include <gtest/gtest.h>
#include <pluginterfaces/fst/fst.h>

// After gtest: Xlib's macros (None) clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace
{
struct HostState
{
    int sizedWidth = 0, sizedHeight = 0;
} host;

intptr_t hostCallback(AEffect*, int opcode, int index, intptr_t value, void*, float)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterSizeWindow:
        host.sizedWidth = index;
        host.sizedHeight = (int)value;
        return 1;
    case audioMasterGetSampleRate:
        return 48000;
    case audioMasterGetBlockSize:
        return 256;
    default:
        return 0;
    }
}

using EntryPoint = AEffect* (*)(intptr_t (*)(AEffect*, int, int, intptr_t, void*, float));

std::string makeRoot()
{
    char pattern[] = "/tmp/kpm-editor-client-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return {};
    const std::string root = pattern;
    std::filesystem::create_directories(root + "/home");
    std::filesystem::create_directories(root + "/install/resources");
    for (const auto& entry : std::filesystem::directory_iterator(KPM_TEST_RESOURCES_DIR))
        std::filesystem::create_symlink(entry.path(), root + "/install/resources/" + entry.path().filename().string());
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("KPM_INSTALL_DIR", (root + "/install").c_str(), 1);
    return root;
}

class EditorClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            GTEST_SKIP() << "no display";
        // A bare X server has no window manager to make the atoms that
        // toolkits set properties under; a host's desktop has them.
        for (const char* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE"})
            XInternAtom(display, name, False);
        root = makeRoot();
        ASSERT_FALSE(root.empty());
        library = dlopen(KPM_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<EntryPoint>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        effect = entry(&hostCallback);
        ASSERT_NE(effect, nullptr);
        ASSERT_EQ(effect->magic, kEffectMagic);
    }

    void TearDown() override
    {
        if (effect != nullptr)
            call(effClose);
        if (library != nullptr)
            dlclose(library);
        if (display != nullptr)
            XCloseDisplay(display);
        if (!root.empty())
            std::filesystem::remove_all(root);
    }

    intptr_t call(int opcode, int index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // The distinct colours the screen shows over the window.
    int coloursShown(Window window, int width, int height)
    {
        XWindowAttributes a;
        XGetWindowAttributes(display, window, &a);
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;
        std::set<unsigned long> seen;
        for (int py = 0; py < height; py += 3)
            for (int px = 0; px < width; px += 3)
                seen.insert(XGetPixel(image, px, py));
        XDestroyImage(image);
        return (int)seen.size();
    }

    // Idle calls, as a host's UI loop makes them, until the editor has drawn
    // (or the wait ends).
    int idleUntilDrawn(Window window, int width, int height)
    {
        int shown = 0;
        for (int round = 0; round < 1000 && shown < 64; ++round)
        {
            call(effEditIdle);
            XSync(display, False);
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 10);
            if (round % 10 == 9)
                shown = coloursShown(window, width, height);
        }
        return shown;
    }

    Display* display = nullptr;
    std::string root;
    void* library = nullptr;
    AEffect* effect = nullptr;
};

TEST_F(EditorClient, OpensDrawsAndClosesTheEditorFiveTimes)
{
    ASSERT_NE(effect->flags & effFlagsHasEditor, 0);
    call(effOpen);
    call(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    call(effSetBlockSize, 0, 256);
    call(effMainsChanged, 0, 1);

    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        ERect* rect = nullptr;
        call(effEditGetRect, 0, 0, &rect);
        ASSERT_NE(rect, nullptr);
        const int width = rect->right - rect->left, height = rect->bottom - rect->top;
        EXPECT_EQ(width, 944);
        EXPECT_EQ(height, 672);

        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, (unsigned)width,
                                                  (unsigned)height, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        call(effEditOpen, 0, 0, reinterpret_cast<void*>(window));
        // Black before: the window's own background; the layout's picture
        // and sections show many colours.
        EXPECT_GT(idleUntilDrawn(window, width, height), 64);

        Window rootReturn, parentReturn;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(display, window, &rootReturn, &parentReturn, &children, &count);
        EXPECT_EQ(count, 1u); // the editor's own window inside the host's
        if (children != nullptr)
            XFree(children);

        call(effEditClose);
        XDestroyWindow(display, window);
        XSync(display, False);
        call(effEditIdle);
    }
    call(effMainsChanged, 0, 0);
}
} // namespace
