#pragma once

// What the editor's tests share: a recording stand-in for the engine, a
// processor to hang an editor on, and helpers for pictures and pixels.
#include "KPMDragAndDrop.h"
#include "controller/ControllerPorts.h"
#include "controller/EditorEngineIF.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class KDialogWindow;

namespace kpmtest
{
// A catalog icon of the given category, as the panes that accept catalog
// drops see one; its description is set by the test.
struct CatalogIcon : Kpm_CatalogDragSource
{
    explicit CatalogIcon(int category) { SetCategory(category); }
};

// Records every DirectCall and message; answers each code from a script
// (a fixed value, or a function that may also fill io), 0 for codes without
// one. Messages that the real controller runs at once (layout and tab
// changes) reach the registered editor at once here too; posted ones wait in
// `posted` until deliverPosted().
class RecordingEngine : public EditorEngineIF
{
public:
    struct Call
    {
        int code, a, b, c;
        void* io;
    };
    using Answer = std::function<int(int a, int b, int c, void* io)>;

    ~RecordingEngine() override;

    int DirectCall(int code, int a, int b, int c, void* io) override;
    void RequestKPM(InstContMesBase* message) override;
    void setEditor(InstEditorIF* e) override { editor = e; }
    void setTunerVisible(bool visible) override { tunerVisible = visible; }

    void answer(int code, int value);
    void answer(int code, Answer function);

    // The calls of one code, in order.
    std::vector<Call> callsOf(int code) const;
    int countOf(int code) const { return (int)callsOf(code).size(); }
    // Messages of one type seen by RequestKPM so far (immediate or posted).
    int messagesOf(InstContMesType type) const;
    // Hands the posted messages to the editor as the controller's dispatch
    // would; returns how many there were.
    int deliverPosted();
    void clear();

    std::vector<Call> calls;
    std::vector<InstContMesType> seen;
    std::vector<std::unique_ptr<InstContMesBase>> posted;
    InstEditorIF* editor = nullptr;
    bool tunerVisible = false;

private:
    std::map<int, Answer> script;
    // Guards seen and posted, which RequestKPM may fill from any thread.
    mutable std::mutex messageLock;
};

// A pane's test on a recording engine; the shared tooltip window the pane
// may have made goes after each test.
class PaneTest : public ::testing::Test
{
protected:
    void TearDown() override;
    RecordingEngine engine;
};

// An empty stereo effect to own an editor in tests.
class HostlessProcessor : public juce::AudioProcessor
{
public:
    HostlessProcessor();
    const juce::String getName() const override { return "test"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

// The component drawn alone at its size (what a snapshot of it shows).
juce::Image snapshot(juce::Component& c);
// The folder the expected pictures of the editor's tests are kept in.
juce::File expectedPicturesDir();
// Compares a picture with the expected one of that name: the same size and
// no more than allowedShare of the pixels off by more than tolerance in any
// channel. With KPM_WRITE_EXPECTED_PICTURES set it writes the picture
// instead (into that folder, or the kept one when the value is 1); a missing
// expected picture fails. On failure the actual picture is written to the
// temporary folder and its path named.
::testing::AssertionResult matchesExpected(const juce::Image& actual, const juce::String& name, int tolerance = 8,
                                           double allowedShare = 0.002);
// Puts the component on the X display as a window of its own and waits
// until it is shown; false when there is no display.
bool showOnDesktop(juce::Component& c);
// Real input through the X server's test extension, at a point in the
// component's own coordinates; then runs the message loop until the events
// have been handled. right: the right button; clicks: 1 or 2.
void clickAt(juce::Component& c, juce::Point<int> at, bool right = false, int clicks = 1);
void dragFrom(juce::Component& c, juce::Point<int> at, juce::Point<int> by);
// One key (an X keysym such as XK_Escape) pressed and released.
void pressKey(unsigned long keysym);
// The same with the shift key held (a colon is a shifted semicolon).
void pressShiftedKey(unsigned long keysym);
// Moves the pointer to a screen point (outside every window, for pictures).
void movePointerTo(int x, int y);
bool haveDisplay();
// A fresh X server without a window manager lacks atoms that JUCE sets
// properties under without checking ("WM_PROTOCOLS"): makes them, before
// JUCE opens its own connection.
void prepareDisplay();

// Runs the message loop until done() holds or the wait ends; false on the
// latter. For work that another thread (or the X server) finishes.
bool runUntil(std::function<bool()> done, int timeoutMs = 5000);
// Runs action once the next dialog window is up and running modally (from
// the message loop, while the caller waits in the dialog's own loop).
void whenRunning(std::function<void(KDialogWindow&)> action);
} // namespace kpmtest
