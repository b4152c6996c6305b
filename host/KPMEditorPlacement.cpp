/*
 * Compares, on a timer, the plug-in's X11 window with the place of the host component meant to
 * hold it, using a display connection of its own. A differing size is settled by resizing the
 * component, a differing position by moving the window. One look does only one of these, size
 * first, so the position is left to a later look. Without a connection the timer never starts and
 * check returns false.
 */
#include "KPMEditorPlacement.h"

#include <X11/Xlib.h>

namespace
{
struct Child
{
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// The plug-in's window: the largest mapped window directly inside the host's.
Child editorWindowIn(Display* display, Window parent)
{
    Child best;
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
        return best;
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) == 0 || a.map_state != IsViewable)
            continue;
        // The first viewable window is taken whatever its area; after that only a strictly larger
        // one replaces it, so equal sizes keep the earlier.
        if (best.window == 0 || a.width * a.height > best.width * best.height)
            best = {children[i], a.x, a.y, a.width, a.height};
    }
    if (children != nullptr)
        XFree(children);
    return best;
}
} // namespace

KPMEditorPlacement::KPMEditorPlacement(juce::Component& e)
    : editor(e)
    , display(XOpenDisplay(nullptr))
{
    if (display != nullptr)
        startTimer(intervalMs);
}

KPMEditorPlacement::~KPMEditorPlacement()
{
    // The timer stops first, because check uses the connection closed below.
    stopTimer();
    if (display != nullptr)
        XCloseDisplay(static_cast<Display*>(display));
}

bool KPMEditorPlacement::check()
{
    auto* peer = editor.getPeer();
    auto* x = static_cast<Display*>(display);
    if (peer == nullptr || x == nullptr || !editor.isShowing())
        return false;
    const auto child = editorWindowIn(x, (Window)(juce::pointer_sized_uint)peer->getNativeHandle());
    if (child.window == 0)
        return false;
    // X counts physical pixels and the component logical ones: at a scale of 2 a window of 800 by
    // 600 makes the component 400 by 300.
    const double scale = peer->getPlatformScaleFactor() * editor.getDesktopScaleFactor();
    const auto want = (peer->getComponent().getLocalArea(&editor, editor.getLocalBounds()).toDouble() * scale)
                          .getSmallestIntegerContainer();
    if (child.width != want.getWidth() || child.height != want.getHeight())
        editor.setSize(juce::roundToInt(child.width / scale), juce::roundToInt(child.height / scale));
    else if (child.x != want.getX() || child.y != want.getY())
    {
        XMoveWindow(x, child.window, want.getX(), want.getY());
        XSync(x, False);
    }
    else
        return false;
    // What the plug-in's window covered is the host's to draw again: the
    // window system keeps the last picture there otherwise.
    peer->getComponent().repaint();
    return true;
}
