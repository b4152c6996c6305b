// The host's watch over the plug-in editor's own window, on a bare window
// standing for the plug-in's.
#include "KPMEditorPlacement.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
// The plug-in's editor window inside the host's: a window the plug-in
// resized itself sits in the host window's corner until the host mends it.
TEST(EditorPlacement, TheEditorsOwnWindowIsKeptWhereTheHostPlacedIt)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const struct
    {
        const char* what;
        int x, y, width, height; // where the plug-in's window is
        bool mended;             // what the first look reports
        int editorW, editorH;    // the host's editor afterwards
    } cases[] = {
        {"in place", 10, 30, 200, 100, false, 200, 100},
        {"moved to the corner", 0, 0, 200, 100, true, 200, 100},
        {"resized by the plug-in", 0, 0, 150, 80, true, 150, 80},
    };
    for (const auto& c : cases)
    {
        juce::Component window, editor;
        window.setBounds(100, 100, 300, 200);
        editor.setBounds(10, 30, 200, 100);
        window.addAndMakeVisible(editor);
        window.addToDesktop(0);
        window.setVisible(true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        ASSERT_NE(window.getPeer(), nullptr);
        const auto parent = (Window)(juce::pointer_sized_uint)window.getPeer()->getNativeHandle();
        const Window plugin = XCreateSimpleWindow(x, parent, c.x, c.y, (unsigned)c.width, (unsigned)c.height, 0, 0, 0);
        XMapWindow(x, plugin);
        XSync(x, False);
        KPMEditorPlacement placement(editor);
        EXPECT_EQ(placement.check(), c.mended) << c.what;
        EXPECT_EQ(editor.getWidth(), c.editorW) << c.what;
        EXPECT_EQ(editor.getHeight(), c.editorH) << c.what;
        // A plain component does not move the window as the plug-in host
        // does: the next look does.
        for (int look = 0; look < 3 && placement.check(); ++look)
            XSync(x, False);
        XSync(x, False);
        XWindowAttributes a;
        ASSERT_NE(XGetWindowAttributes(x, plugin, &a), 0);
        EXPECT_EQ(a.x, 10) << c.what;
        EXPECT_EQ(a.y, 30) << c.what;
        EXPECT_FALSE(placement.check()) << c.what << ": settled";
        XDestroyWindow(x, plugin);
        XSync(x, False);
    }
    XCloseDisplay(x);
}

} // namespace
