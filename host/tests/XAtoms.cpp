// A bare X server without a window manager lacks the atoms JUCE's windows
// set without asking for them, and forgets them when its last client goes:
// this connection makes them and keeps them for the whole test run.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
class XAtoms : public ::testing::Environment
{
public:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        for (const char* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
              "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
              "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR",
              "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MODAL"})
            XInternAtom(display, name, False);
        XSync(display, False);
    }
    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }

private:
    Display* display = nullptr;
};

const auto* const xAtoms = ::testing::AddGlobalTestEnvironment(new XAtoms);
} // namespace
