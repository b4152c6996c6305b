/*
 * Gives the editor's tests an engine that records instead of processing, a picture comparison, and
 * mouse and key input sent through the X server. A pane's messages either act on the registered
 * editor at once or wait in a queue until the test delivers them. The input helpers share one X
 * connection, opened on first use, and do nothing without a display. They end by running JUCE's
 * message loop, so they belong on the message thread.
 */
#include "EditorTestSupport.h"
#include "KDialog.h"
#include "KPMToolTip.h"

#include <cstdlib>

namespace kpmtest
{
RecordingEngine::~RecordingEngine() = default;

int RecordingEngine::DirectCall(int code, int a, int b, int c, void* io)
{
    // Recorded before the script runs, so a scripted function finds its own call last in the list.
    // Only the io pointer is kept, not what it points to; a test that needs the contents has to
    // read them in a scripted answer.
    calls.push_back({code, a, b, c, io});
    const auto it = script.find(code);
    return it != script.end() ? it->second(a, b, c, io) : 0;
}

void RecordingEngine::RequestKPM(InstContMesBase* message)
{
    if (message == nullptr)
        return;
    // Takes ownership on both paths: a posted message moves into the queue, an immediate one is
    // freed on return, after the editor has handled it.
    std::unique_ptr<InstContMesBase> owned(message);
    if (message->sync != mesSyncImmediate)
    {
        // Posted messages come from the panes' drawing threads too.
        const std::lock_guard<std::mutex> lock(messageLock);
        seen.push_back(message->type);
        posted.push_back(std::move(owned));
        return;
    }
    {
        // The lock ends with this block, before the editor is called. An update that sent a
        // further message while it was held would lock the same non-recursive mutex twice and
        // hang.
        const std::lock_guard<std::mutex> lock(messageLock);
        seen.push_back(message->type);
    }
    if (editor == nullptr)
        return;
    // Immediate messages of other types are recorded only.
    if (message->type == mesLayoutChg)
        editor->_updateLayout(static_cast<InstContMesLayoutChg*>(message)->layout);
    else if (message->type == mesTabChg)
    {
        auto* m = static_cast<InstContMesTabChg*>(message);
        editor->_updateTab(m->tab, m->requester);
    }
}

void RecordingEngine::answer(int code, int value)
{
    // A fixed answer leaves io untouched, and replaces any earlier answer for the code.
    script[code] = [value](int, int, int, void*) { return value; };
}

void RecordingEngine::answer(int code, Answer function) { script[code] = std::move(function); }

std::vector<RecordingEngine::Call> RecordingEngine::callsOf(int code) const
{
    std::vector<Call> out;
    for (const auto& c : calls)
        if (c.code == code)
            out.push_back(c);
    return out;
}

int RecordingEngine::messagesOf(InstContMesType type) const
{
    const std::lock_guard<std::mutex> lock(messageLock);
    int n = 0;
    for (auto t : seen)
        n += t == type ? 1 : 0;
    return n;
}

int RecordingEngine::deliverPosted()
{
    // The queue is taken out whole under the lock and handled without it, so a message posted
    // during delivery waits for the next call instead of changing the list being walked.
    std::vector<std::unique_ptr<InstContMesBase>> batch;
    {
        const std::lock_guard<std::mutex> lock(messageLock);
        batch = std::move(posted);
        posted.clear();
    }
    for (auto& m : batch)
    {
        // Looked up again for each message, so a handler that unregisters the editor stops the
        // rest from reaching it.
        if (editor == nullptr)
            continue;
        switch (m->type)
        {
        case mesUpdateAllUIExcPatchMan:
            editor->_updateDispExcPatchMan();
            break;
        case mesUpdatePatchMan:
            editor->_updateDispPatchMan();
            break;
        case mesUpdateVU:
            editor->_updateVUState();
            break;
        case mesTunerPitchDetect:
            editor->_tunerPitchUpdate(static_cast<InstContMesTunerPitchDetect*>(m.get())->frequency);
            break;
        case mesDragStart:
            editor->_disposableDragStart();
            break;
        case mesDragEnd:
            editor->_disposableDragEnd();
            break;
        default:
            break;
        }
    }
    // Counts what was queued, not what was handled: with three messages, one of a type without a
    // case above, the result is still 3.
    return (int)batch.size();
}

// The script and the registered editor stay, so a test can clear after its setup and count only
// what follows.
void RecordingEngine::clear()
{
    calls.clear();
    const std::lock_guard<std::mutex> lock(messageLock);
    seen.clear();
    posted.clear();
}

HostlessProcessor::HostlessProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("In", juce::AudioChannelSet::stereo())
                               .withOutput("Out", juce::AudioChannelSet::stereo()))
{
}

juce::Image snapshot(juce::Component& c)
{
    // JUCE snapshots an opaque component as RGB; converting gives every picture the same format.
    // Scale 1.0 keeps one pixel per component unit.
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f).convertedToFormat(juce::Image::ARGB);
}

juce::File expectedPicturesDir() { return juce::File(KPM_EDITOR_EXPECTED_DIR); }

::testing::AssertionResult matchesExpected(const juce::Image& actualIn, const juce::String& name, int tolerance,
                                           double allowedShare)
{
    const auto actual = actualIn.convertedToFormat(juce::Image::ARGB);
    juce::PNGImageFormat png;
    // In writing mode nothing is compared: the test passes as long as the file can be written.
    if (const char* write = std::getenv("KPM_WRITE_EXPECTED_PICTURES"))
    {
        const auto dir = juce::String(write) == "1" ? expectedPicturesDir() : juce::File(write);
        dir.createDirectory();
        const auto file = dir.getChildFile(name + ".png");
        // juce::FileOutputStream appends to an existing file, so an old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        if (!out.openedOk() || !png.writeImageToStream(actual, out))
            return ::testing::AssertionFailure() << "cannot write " << file.getFullPathName();
        return ::testing::AssertionSuccess();
    }

    // A function rather than a step, so the picture is written only when a failure message asks
    // for its path.
    const auto keptAs = [&]
    {
        const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getChildFile("kpm-editor-actual-" + name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        if (out.openedOk())
            png.writeImageToStream(actual, out);
        return file.getFullPathName();
    };

    const auto expectedFile = expectedPicturesDir().getChildFile(name + ".png");
    // A missing or unreadable file loads as an invalid image and stays invalid through the
    // conversion, so the check below catches both.
    const auto expected = juce::ImageFileFormat::loadFrom(expectedFile).convertedToFormat(juce::Image::ARGB);
    if (!expected.isValid())
        return ::testing::AssertionFailure()
               << "no expected picture " << expectedFile.getFullPathName() << "; actual kept as " << keptAs();
    // Must come before the pixel loop, which uses the actual picture's bounds to read both.
    if (expected.getWidth() != actual.getWidth() || expected.getHeight() != actual.getHeight())
        return ::testing::AssertionFailure() << name << ": size " << actual.getWidth() << "x" << actual.getHeight()
                                             << ", expected " << expected.getWidth() << "x" << expected.getHeight();

    const juce::Image::BitmapData a(actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData e(expected, juce::Image::BitmapData::readOnly);
    long off = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const auto pa = a.getPixelColour(x, y), pe = e.getPixelColour(x, y);
            // The largest difference of the four channels, not their sum: (200, 100, 50, 255)
            // against (205, 100, 41, 255) gives 9, which is off at a tolerance of 8.
            const int d =
                juce::jmax(std::abs(pa.getRed() - pe.getRed()), std::abs(pa.getGreen() - pe.getGreen()),
                           juce::jmax(std::abs(pa.getBlue() - pe.getBlue()), std::abs(pa.getAlpha() - pe.getAlpha())));
            if (d > tolerance)
            {
                if (off++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    // A 300 x 200 picture has 60000 pixels, so a share of 0.002 lets 120 differ and fails at 121.
    const double share = (double)off / (double)(a.width * a.height);
    if (share > allowedShare)
        return ::testing::AssertionFailure() << name << ": " << off << " pixels differ (first at " << firstX << ","
                                             << firstY << "); actual kept as " << keptAs();
    return ::testing::AssertionSuccess();
}

bool runUntil(std::function<bool()> done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    // done() is tested before the clock, so a condition that already holds succeeds without
    // running the loop. Each round then dispatches for 5 ms before looking again.
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}
} // namespace kpmtest

// -- real input -------------------------------------------------------------

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kpmtest
{
namespace
{
Display* display()
{
    // Opened once, and a failure is remembered too: DISPLAY has to be right before the first call.
    static Display* d = XOpenDisplay(nullptr);
    return d;
}

void settle()
{
    // Xlib buffers requests, so this makes the server process them before the loop looks for their
    // events. The six rounds of 10 ms then make each call cost about 60 ms.
    XSync(display(), False);
    // The events travel the X server and JUCE's own connection; a few
    // rounds of the loop hand them to the components.
    for (int i = 0; i < 6; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}
} // namespace

bool haveDisplay() { return display() != nullptr; }

void prepareDisplay()
{
    if (!haveDisplay())
        return;
    // Atoms belong to the server, not to a connection, so names made here also exist for JUCE's
    // connection. False means a missing name is created.
    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
          "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
          "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"})
        XInternAtom(display(), name, False);
    XSync(display(), False);
}

bool showOnDesktop(juce::Component& c)
{
    if (!haveDisplay())
        return false;
    // JUCE makes temporary windows override-redirect on X11, so they appear without a window
    // manager's help.
    if (!c.isOnDesktop())
        c.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    c.setVisible(true);
    c.toFront(false);
    const bool shown = runUntil([&] { return c.isShowing() && c.getPeer() != nullptr; });
    settle();
    return shown;
}

void movePointerTo(int x, int y)
{
    if (!haveDisplay())
        return;
    XTestFakeMotionEvent(display(), -1, x, y, CurrentTime);
    settle();
}

void clickAt(juce::Component& c, juce::Point<int> at, bool right, int clicks)
{
    if (!haveDisplay())
        return;
    const auto p = c.localPointToGlobal(at);
    const unsigned button = right ? 3 : 1;
    // The move is settled before the button goes down, so the component under the pointer has
    // changed before the press arrives.
    XTestFakeMotionEvent(display(), -1, p.x, p.y, CurrentTime);
    settle();
    // Clicks follow each other without settling, which keeps two of them close enough to count as
    // a double click.
    for (int i = 0; i < clicks; ++i)
    {
        XTestFakeButtonEvent(display(), button, True, CurrentTime);
        XTestFakeButtonEvent(display(), button, False, CurrentTime);
        XSync(display(), False);
    }
    settle();
}

void dragFrom(juce::Component& c, juce::Point<int> at, juce::Point<int> by)
{
    if (!haveDisplay())
        return;
    const auto p = c.localPointToGlobal(at);
    XTestFakeMotionEvent(display(), -1, p.x, p.y, CurrentTime);
    settle();
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    settle();
    // Settling after each step lets the component see a path instead of one jump. A drag by (40,
    // -20) starts with (5, -2), as integer division drops the fraction, and step 8 lands exactly
    // on the full distance.
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
    {
        XTestFakeMotionEvent(display(), -1, p.x + by.x * i / steps, p.y + by.y * i / steps, CurrentTime);
        settle();
    }
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    settle();
}

void pressKey(unsigned long keysym)
{
    if (!haveDisplay())
        return;
    // XTest sends physical keys, so the keycode carries no shift level; a symbol that needs shift
    // goes through pressShiftedKey.
    const auto code = XKeysymToKeycode(display(), (KeySym)keysym);
    XTestFakeKeyEvent(display(), code, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, False, CurrentTime);
    settle();
}

void pressShiftedKey(unsigned long keysym)
{
    if (!haveDisplay())
        return;
    const auto shift = XKeysymToKeycode(display(), (KeySym)XK_Shift_L);
    const auto code = XKeysymToKeycode(display(), (KeySym)keysym);
    XTestFakeKeyEvent(display(), shift, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, False, CurrentTime);
    // Without this release the server would keep shift held for all later input.
    XTestFakeKeyEvent(display(), shift, False, CurrentTime);
    settle();
}
void PaneTest::TearDown()
{
    if (KPMToolTip::exists())
        KPMToolTip::deleteInstance();
}

// Returns at once, so it has to be called before the dialog is opened, whose own loop then fires
// the timer.
void whenRunning(std::function<void(KDialogWindow&)> action)
{
    struct Waiter : juce::Timer
    {
        std::function<void(KDialogWindow&)> act;
        void timerCallback() override
        {
            // With no dialog, or one not yet showing, the timer simply tries again 10 ms later.
            const auto running = KDialogWindow::running();
            if (running.isEmpty() || !running.getLast()->isShowing())
                return;
            // Stopped before the action, which may run a message loop itself; a further tick would
            // run the action twice. The waiter then deletes itself, so nothing may touch it after
            // that.
            stopTimer();
            act(*running.getLast());
            delete this;
        }
    };
    auto* w = new Waiter();
    w->act = std::move(action);
    w->startTimer(10);
}
} // namespace kpmtest
