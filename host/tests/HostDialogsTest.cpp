// The host's menus, commands, dialogs, graph editor and graph document,
// against a scripted audio device type and a small test plug-in of ours.
#include "FilterGraph.h"
#include "GraphEditorPanel.h"
#include "InternalFilters.h"
#include "KPMAudioDevice.h"
#include "KPMAudioSettings.h"
#include "KPMBPMSetting.h"
#include "KPMUtils.h"
#include "MainHostWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace
{
// Runs the message loop for a while so that posted work arrives. A button's triggerClick and the
// graph's change messages are delivered by the loop, not at the call, so a test pumps before it
// looks at their effect.
void pump(int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

// The channels the player gives the graph once a stereo device runs.
void stereo(FilterGraph& g)
{
    // The channel counts come first, since preparing the graph works from them. Tests that wire a
    // node call this again once the node has been added and before they connect it.
    g.getGraph().setPlayConfigDetails(2, 2, 44100.0, 512);
    g.getGraph().prepareToPlay(44100.0, 512);
}

// A processor that stands in for the plug-in: 2 in, 2 out, MIDI in.
class StandIn : public juce::AudioPluginInstance
{
public:
    // One stereo bus each way, with MIDI accepted and none produced, gives the box three input
    // pins and two output pins, the counts ABoxHasItsPinsSpreadOverItsWidth checks.
    StandIn()
        : juce::AudioPluginInstance(BusesProperties()
                                        .withInput("In", juce::AudioChannelSet::stereo())
                                        .withOutput("Out", juce::AudioChannelSet::stereo()))
    {
    }
    const juce::String getName() const override { return "Box"; }
    // Fills in just the name and the format; the remaining fields keep the values they had in the
    // description passed in.
    void fillInPluginDescription(juce::PluginDescription& d) const override
    {
        d.name = "Box";
        d.pluginFormatName = "Test";
    }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
    // Accepting MIDI adds a third input pin after the two audio ones. As producesMidi answers
    // false, the box has no MIDI output pin and findPin returns null for it.
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

// Puts the node straight into the audio graph, past addFilter, because a StandIn is built here and
// not from a plug-in description. The returned pointer is counted, so a test can still read the
// node's id after removing the node from the graph.
juce::AudioProcessorGraph::Node::Ptr addStandIn(FilterGraph& g, double x = 0.5, double y = 0.5)
{
    auto node = g.getGraph().addNode(std::make_unique<StandIn>());
    g.setNodePosition(node->nodeID, x, y);
    return node;
}

// The settings file in a folder of the test's own.
class PrivateSettings
{
public:
    // createTempFile just picks an unused name and creates nothing, so the name is free to become
    // a folder. The variable must be set before the test body first asks for a setting.
    PrivateSettings()
    {
        folder = juce::File::createTempFile("settings");
        folder.createDirectory();
        setenv("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    // The variable goes before the folder does, so it never names a folder that has been deleted.
    ~PrivateSettings()
    {
        unsetenv("XDG_CONFIG_HOME");
        folder.deleteRecursively();
    }

private:
    // Unique to this object, so a buffer size stored by one test is not there for the next.
    juce::File folder;
};

// Common ground for the tests below. GoogleTest builds a new fixture for each test, so the
// framework is started and the settings folder is empty every time.
class HostDialogs : public ::testing::Test
{
protected:
    // Declared ahead of the settings: it is constructed first and destroyed last, so the message
    // manager exists for the whole life of the test and while the settings folder is removed.
    juce::ScopedJuceInitialiser_GUI juce;
    PrivateSettings settings;
};

// -- BPM window ------------------------------------------------------------------------

class FakeTempo : public KPMTempo
{
public:
    explicit FakeTempo(double t)
        : tempo(t)
    {
    }
    double getTempo() const noexcept override { return tempo; }
    // Counting the calls tells a tempo that was sent unchanged from one that was not sent. A
    // FakeTempo that starts at 120 and is sent 120 holds the same value either way; only the count
    // differs.
    void setTempo(double bpm) noexcept override
    {
        tempo = bpm;
        ++sent;
    }
    double tempo;
    int sent = 0;
};

// The accepted range is 1 to 300. Text without a number ends at the lower limit, as 0.5 does.
// Rounding is for the display alone: 12.3456 shows as 12.346, but the tempo receives 12.3456.
TEST_F(HostDialogs, SetClampsTheTypedTempoShowsItRoundedAndSendsItWhole)
{
    FilterGraph g;
    const struct
    {
        const char* typed;
        const char* shown;
        double sent;
    } cases[] = {{"0.5", "1.000", 1.0},          {"450", "300.000", 300.0}, {"120", "120.000", 120.0},
                 {"12.3456", "12.346", 12.3456}, {"", "1.000", 1.0},        {"abc", "1.000", 1.0}};
    for (const auto& c : cases)
    {
        // A new tempo and window for each case, so a count of 1 belongs to this case's single
        // click.
        FakeTempo tempo(120.0);
        BPMSettingWindow window(g.getNode(0), &tempo);
        auto& component = window.getComponent();
        component.getField().setText(c.typed);
        // The click is posted, not run here; without the pump that follows, the field would still
        // show the typed text and nothing would have been sent.
        component.getSetButton().triggerClick();
        pump();
        EXPECT_EQ(component.getField().getText(), c.shown) << c.typed;
        EXPECT_EQ(tempo.tempo, c.sent) << c.typed;
        EXPECT_EQ(tempo.sent, 1) << c.typed;
    }
}

// Covers the text a new window starts with and the two things that must not lose or send a value:
// a window without a node, and closing.
TEST_F(HostDialogs, TheFieldStartsFromTheTempoAndNothingIsSentWithoutANode)
{
    FilterGraph g;
    FakeTempo zero(0.0), set(140.0);
    // A tempo of 0 means there is nothing to show, so the field holds dashes in place of 0.000.
    // Each window here is a temporary that lasts to the end of its line.
    EXPECT_EQ(BPMSettingWindow(g.getNode(0), &zero).getComponent().getField().getText(), "---");
    EXPECT_EQ(BPMSettingWindow(g.getNode(0), &set).getComponent().getField().getText(), "140.000");
    // With a null node the tempo is neither read nor written, although one is supplied: the field
    // starts with dashes despite the 140. Applying still formats the typed 90 as 90.000, and the
    // send count stays 0.
    BPMSettingWindow orphan(nullptr, &set);
    EXPECT_EQ(orphan.getComponent().getField().getText(), "---");
    orphan.getComponent().getField().setText("90");
    orphan.getComponent().applyField();
    EXPECT_EQ(orphan.getComponent().getField().getText(), "90.000");
    EXPECT_EQ(set.sent, 0);

    // Closing hides it; the window and what was typed stay.
    BPMSettingWindow window(g.getNode(0), &set);
    // Shown first, so that being hidden afterwards can only come from the close button. The 77 is
    // typed but not applied, which is why it must come back as typed and not as 77.000.
    window.setVisible(true);
    window.getComponent().getField().setText("77");
    window.closeButtonPressed();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.getComponent().getField().getText(), "77");
}

TEST_F(HostDialogs, OnlyDigitsThePointAndTheEditingKeysReachTheField)
{
    // Built alone, with no window, node or tempo, because the key filter needs none of them. The
    // test calls keyPressed directly, passing the field as the component the key came from.
    BPMSettingComponent component;
    using KP = juce::KeyPress;
    // Swallowed is the value keyPressed returns. True means the key is used up and never gets to
    // the text field; false lets the field handle it. Return and Tab are swallowed as letters are.
    const struct
    {
        KP key;
        bool swallowed;
    } cases[] = {
        {KP('0'), false},
        {KP('9'), false},
        {KP('.'), false},
        {KP(KP::numberPad0), false},
        {KP(KP::numberPad9), false},
        {KP(KP::numberPadDecimalPoint), false},
        {KP(KP::backspaceKey), false},
        {KP(KP::deleteKey), false},
        {KP(KP::leftKey), false},
        {KP(KP::rightKey), false},
        {KP(KP::homeKey), false},
        {KP(KP::endKey), false},
        {KP(KP::insertKey), false},
        {KP('5', juce::ModifierKeys::shiftModifier, 0), false}, // the code alone counts
        {KP('a'), true},
        {KP('E'), true},
        {KP('-'), true},
        {KP(KP::numberPadSubtract), true},
        {KP(KP::returnKey), true},
        {KP(KP::tabKey), true},
        {KP(KP::spaceKey), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(component.keyPressed(c.key, &component.getField()), c.swallowed) << c.key.getTextDescription();
}

// The test plug-in's record of the tempo it was last told.
double probeTempo()
{
    // RTLD_NOLOAD yields a handle just when the library is already in the process, so this reads
    // the record of the copy the host loaded and never loads one itself. If the plug-in is not
    // loaded, the result is -1, which matches no expected tempo.
    void* handle = dlopen(KPM_TEMPO_PROBE_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return -1;
    auto* last = reinterpret_cast<double (*)()>(dlsym(handle, "kpmTempoProbeLastTempo"));
    const double tempo = last != nullptr ? last() : -1;
    // Gives back the reference that dlopen took. The host's own reference keeps the plug-in
    // loaded.
    dlclose(handle);
    return tempo;
}

// The path and the format are enough for addFilter to make the plug-in; no scan has to run first.
juce::PluginDescription probeDescription()
{
    juce::PluginDescription desc;
    desc.fileOrIdentifier = KPM_TEMPO_PROBE_PATH;
    desc.pluginFormatName = "VST";
    return desc;
}

// Runs one silent block through the graph, which makes the plug-in process and so ask for the time
// again. The 512 samples and two channels match what stereo() prepared. The buffer must be cleared
// because AudioBuffer does not zero new memory.
void render(FilterGraph& g)
{
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    g.getGraph().processBlock(buffer, midi);
}

// Follows a tempo from the BPM window through the play head and the graph into the plug-in. Each
// render matters: the probe's record changes when the plug-in next asks for the time, not when the
// tempo is set.
TEST_F(HostDialogs, TheTempoSetReachesThePlugInsNextTimeRequestAndOutlivesAReopen)
{
    FilterGraph g;
    KPMPlayHead head;
    g.getGraph().setPlayHead(&head);
    const auto desc = probeDescription();
    juce::String error;
    ASSERT_TRUE(g.addFilter(&desc, 0.5, 0.5, &error)) << error;
    // A fresh graph already holds audio input, MIDI input and audio output at 0, 1 and 2, so the
    // first filter added is found at 3.
    const auto node = g.getNode(3);
    stereo(g);
    render(g);
    // Nothing has been set yet, so this is the tempo a new play head starts with.
    EXPECT_EQ(probeTempo(), 120.0);

    BPMSettingWindow window(node, &head);
    window.getComponent().getField().setText("140");
    window.getComponent().applyField();
    render(g);
    EXPECT_EQ(probeTempo(), 140.0);
    // The device reopens: the graph is prepared again, the tempo stays.
    g.getGraph().releaseResources();
    // Prepared with the same rate and size as before, so a tempo other than 140 afterwards could
    // come only from the reopening.
    stereo(g);
    render(g);
    EXPECT_EQ(probeTempo(), 140.0);
    // The plug-in goes first, then the play head is detached. The head is declared after the graph
    // and so is destroyed before it; leaving it attached would leave the graph pointing at a dead
    // object.
    g.clear();
    g.getGraph().setPlayHead(nullptr);
}

// What the host answers to the plug-in's own requests, through the callback
// the plug-in was made with: before its instance exists and once it is open.
TEST_F(HostDialogs, ThePlugInsGeneralRequestsGetTheHostsAnswers)
{
    FilterGraph g;
    const auto desc = probeDescription();
    juce::String error;
    ASSERT_TRUE(g.addFilter(&desc, 0.5, 0.5, &error)) << error;
    // Taken after addFilter, since RTLD_NOLOAD finds the library only once the host has loaded it.
    void* handle = dlopen(KPM_TEMPO_PROBE_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    using Ask = intptr_t (*)(int, const char*, char*, int);
    // The probe passes the request to the host callback it was made with and returns the answer.
    // The arguments are the request number, the text to send, the buffer for a name, and whether
    // to ask with its open instance.
    auto ask = reinterpret_cast<Ask>(dlsym(handle, "kpmTempoProbeAskHost"));
    ASSERT_NE(ask, nullptr);
    // A text goes out with the ability questions, and a name comes back from the two string
    // requests. An ability or request the host does not know must answer 0, which the last rows
    // check.
    const struct
    {
        const char* what;
        int opcode;
        const char* text;
        intptr_t answer;
        const char* name; // the buffer's text, for a name request
    } cases[] = {
        {"version", 1, nullptr, 0x2400, nullptr},
        {"vendor string", 32, nullptr, 1, "OVIX"},
        {"product string", 33, nullptr, 1, "KPM Plug-in Host"},
        {"vendor version", 34, nullptr, 0x101, nullptr},
        {"automation state", 24, nullptr, 1, nullptr},
        {"no plug-in of a shell is being made", 2, nullptr, 0, nullptr},
        {"sample rate before the graph runs", 16, nullptr, 44100, nullptr},
        {"block size before the graph runs", 17, nullptr, 512, nullptr},
        {"can do supplyIdle", 37, "supplyIdle", 1, nullptr},
        {"can do sendVstEvents", 37, "sendVstEvents", 1, nullptr},
        {"can do sendVstMidiEvent", 37, "sendVstMidiEvent", 1, nullptr},
        {"can do sendVstTimeInfo", 37, "sendVstTimeInfo", 1, nullptr},
        {"can do receiveVstEvents", 37, "receiveVstEvents", 1, nullptr},
        {"can do receiveVstMidiEvent", 37, "receiveVstMidiEvent", 1, nullptr},
        {"can do supportShell", 37, "supportShell", 1, nullptr},
        {"can do shellCategory", 37, "shellCategory", 1, nullptr},
        {"the window is not resized on request", 37, "sizeWindow", 0, nullptr},
        {"an unknown ability", 37, "openCloseAnyThread", 0, nullptr},
        {"an unhandled request", 44, nullptr, 0, nullptr},
    };
    // The whole table runs twice, because a plug-in may ask while it is still being created and
    // the host has no instance to tie the request to. The answers must not depend on that.
    for (int withEffect : {0, 1})
        for (const auto& c : cases)
        {
            char buffer[64];
            // Filled with a visible letter and ended by hand: if the host writes nothing, the
            // comparison fails on a row of x instead of reading past the array.
            std::memset(buffer, 'x', sizeof buffer);
            buffer[63] = 0;
            // The buffer is passed just for the name requests, so the others also show that the
            // host copes with a null one.
            const auto answer = ask(c.opcode, c.text, c.name != nullptr ? buffer : nullptr, withEffect);
            EXPECT_EQ(answer, c.answer) << c.what << (withEffect ? ", open" : ", before the instance");
            if (c.name != nullptr)
            {
                EXPECT_STREQ(buffer, c.name) << c.what;
            }
        }
    // Ends the test's own hold on the library before the graph drops the plug-in, so that no extra
    // reference keeps it loaded after the test.
    dlclose(handle);
    g.clear();
}

// -- buffer-size slider ----------------------------------------------------------------

TEST_F(HostDialogs, TheOfferedSizesStopAtTheFirstAbove4096AndAreSorted)
{
    // The cut is made in the device's own order and the sorting comes after. For 32, 8192, 64 the
    // scan stops at 8192 and never sees 64, so only 32 is offered; for 512, 128, 256 nothing is
    // cut and the result is just sorted.
    const struct
    {
        juce::Array<int> device, offered;
    } cases[] = {
        {{64, 128, 256, 512, 1024, 2048, 4096, 8192}, {64, 128, 256, 512, 1024, 2048, 4096}},
        {{32, 8192, 64}, {32}},
        {{512, 128, 256}, {128, 256, 512}},
        {{8192}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BufferSizeSlider::offeredSizes(c.device), c.offered);
}

// The slider moves on a scale and not in samples. A position is first turned into a size, by
// squaring it or raising 2 to it, and the nearest offered size is then chosen by distance in
// samples.
TEST_F(HostDialogs, APositionSnapsToTheNearestOfferedSizeTheSmallerOnATie)
{
    const juce::Array<int> sizes{64, 128, 256, 512, 1024, 2048, 4096};
    // On the log2 scale 9.6 stands for about 776 samples, 264 above 512 and 248 below 1024, so
    // 1024 wins. The linear scale does not snap to the list: 300.7 gives 300. Mode 7 is none of
    // the three scales and gives 512, though the current size is 256.
    const struct
    {
        int mode;
        double position;
        int size;
    } cases[] = {
        {BufferSizeSlider::squareRootScale, 16.0, 256},
        {BufferSizeSlider::squareRootScale, 15.9, 256}, // 252.81: 3 against 124
        {BufferSizeSlider::squareRootScale, 8.0, 64},
        {BufferSizeSlider::squareRootScale, 64.0, 4096},
        {BufferSizeSlider::squareRootScale, std::sqrt(192.0), 128}, // a tie: the smaller
        {BufferSizeSlider::log2Scale, 9.0, 512},
        {BufferSizeSlider::log2Scale, 9.6, 1024},
        {BufferSizeSlider::linearScale, 300.7, 300},
        {7, 3.0, 512},
    };
    for (const auto& c : cases)
    {
        BufferSizeSlider slider(c.mode, sizes, 256);
        EXPECT_EQ(slider.snap(c.position), c.size) << c.mode << " " << c.position;
    }
    // The range runs from the smallest to the largest offered size on the scale: the roots of 64
    // and 4096 are 8 and 64, and the current 256 sits at 16.
    BufferSizeSlider slider(BufferSizeSlider::squareRootScale, sizes, 256);
    EXPECT_EQ(slider.getMinimum(), 8.0);
    EXPECT_EQ(slider.getMaximum(), 64.0);
    EXPECT_EQ(slider.getValue(), 16.0);
    // The text is that of the snapped size, not of the raw position, which would read 252.
    EXPECT_EQ(slider.getTextFromValue(15.9), "256");
    EXPECT_TRUE(slider.isEnabled());
}

TEST_F(HostDialogs, TypedTextWithoutAPositiveNumberGivesTheSmallestSize)
{
    const juce::Array<int> sizes{64, 128, 256, 512};
    // Positions follow the mode's scale, so the smallest size, 64, is 8 by square root, 6 by log2
    // and 64 on the linear scale. 256.9 counts as 256. 1024 gives 10 although 512 is the largest
    // size offered: the conversion does not limit it. Mode 7 gives 0.
    const struct
    {
        int mode;
        const char* text;
        double position;
    } cases[] = {
        {BufferSizeSlider::squareRootScale, "0", 8.0},    {BufferSizeSlider::squareRootScale, "-5", 8.0},
        {BufferSizeSlider::squareRootScale, "abc", 8.0},  {BufferSizeSlider::squareRootScale, "", 8.0},
        {BufferSizeSlider::squareRootScale, "256", 16.0}, {BufferSizeSlider::squareRootScale, "256.9", 16.0},
        {BufferSizeSlider::log2Scale, "0", 6.0},          {BufferSizeSlider::log2Scale, "1024", 10.0},
        {BufferSizeSlider::linearScale, "-1", 64.0},      {7, "256", 0.0},
    };
    for (const auto& c : cases)
    {
        BufferSizeSlider slider(c.mode, sizes, 256);
        const double v = slider.getValueFromText(c.text);
        // Guards the conversion of zero and negative numbers, where a plain logarithm gives minus
        // infinity and a plain root gives no number at all.
        EXPECT_TRUE(std::isfinite(v)) << c.text;
        EXPECT_NEAR(v, c.position, 1e-9) << c.mode << " '" << c.text << "'";
    }
}

TEST_F(HostDialogs, WithoutAChoiceTheSliderShowsTheCurrentSizeAndStaysStill)
{
    // One size, or none, leaves nothing to choose between. The slider then shows the device's
    // current size even if it is not on the list, as 8192 with an empty list.
    const struct
    {
        juce::Array<int> sizes;
        int current;
    } cases[] = {{{32}, 32}, {{}, 8192}};
    for (const auto& c : cases)
    {
        BufferSizeSlider slider(BufferSizeSlider::squareRootScale, c.sizes, c.current);
        EXPECT_FALSE(slider.isEnabled());
        EXPECT_EQ(slider.getTextFromValue(slider.getValue()), juce::String(c.current));
        // Whatever the position, the current size comes back, so releasing a disabled slider
        // cannot ask for another one.
        EXPECT_EQ(slider.snap(123.0), c.current);
    }
}

// -- the scripted audio device ----------------------------------------------------------

struct Script
{
    // A test owns the script and the device reads it at each call, so a change made while the
    // device is open takes effect at once. The script must therefore be declared before, and
    // outlive, whatever holds the device.
    juce::Array<double> rates{44100.0, 48000.0};
    juce::Array<int> sizes{64, 128, 256, 512, 1024, 2048, 4096, 8192};
    juce::StringArray inputs{"in 1", "in 2"}, outputs{"out 1", "out 2"};
    // In samples. At 44100 Hz the device page turns 256 into 5.805ms and 512 into 11.610ms.
    int inputLatency = 256, outputLatency = 512;
    // Opening with one of these sizes returns an error text.
    juce::Array<int> refusedSizes;
    // A negative value means no override. Zero is a real value to report, since it plays the part
    // of a server that has gone, and so the getters test for at least 0.
    double reportedRate = -1; // a rate to report in place of the opened one
    int reportedSize = -1;    // a size to report in place of the opened one
    // Counts the attempts, refused ones included.
    int opens = 0;
    juce::StringArray events; // "open RATE SIZE", "start", "stop", "close" in the order they came
};

// An interface without hardware or an audio thread. It notes what is done to it in the script's
// events and tells its callback about start and stop, but never asks it for audio.
class ScriptedDevice : public juce::AudioIODevice
{
public:
    // Both names have to agree with ScriptedType, which lists the same interface under the type
    // "Scripted".
    explicit ScriptedDevice(Script& s)
        : juce::AudioIODevice("Scripted Interface", "Scripted")
        , script(s)
    {
    }
    // Closing here may still add events, which is one more reason why the script has to outlive
    // the device.
    ~ScriptedDevice() override { close(); }
    juce::StringArray getOutputChannelNames() override { return script.outputs; }
    juce::StringArray getInputChannelNames() override { return script.inputs; }
    juce::Array<double> getAvailableSampleRates() override { return script.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return script.sizes; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open(const juce::BigInteger& ins, const juce::BigInteger& outs, double sampleRate,
                      int bufferSize) override
    {
        // Noted before the size is checked, so a refused attempt leaves its trace in both the
        // count and the events.
        ++script.opens;
        script.events.add("open " + juce::String(sampleRate) + " " + juce::String(bufferSize));
        // The refusal comes before anything is stored, so the rate, size and channels stay those
        // of the last successful open.
        if (script.refusedSizes.contains(bufferSize))
            return "the size is refused";
        activeIns = ins;
        activeOuts = outs;
        rate = sampleRate;
        size = bufferSize;
        opened = true;
        return {};
    }
    void close() override
    {
        // A playing device that is closed leaves "stop" and then "close". Closing one that is not
        // open adds nothing, so close can be called repeatedly.
        stop();
        if (opened)
            script.events.add("close");
        opened = false;
    }
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* cb) override
    {
        // The callback is told before the device counts as playing, the order in which it can
        // prepare itself for the new rate and size.
        script.events.add("start");
        if (cb != nullptr)
            cb->audioDeviceAboutToStart(this);
        callback = cb;
        playing = true;
    }
    void stop() override
    {
        if (playing)
            script.events.add("stop");
        // The callback hears of a stop only if it had been started. Stopping a stopped device
        // therefore reports nothing and leaves no event.
        if (playing && callback != nullptr)
            callback->audioDeviceStopped();
        callback = nullptr;
        playing = false;
    }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    // The override makes the device claim a size other than the one it was opened with, as if the
    // change had never taken hold.
    int getCurrentBufferSizeSamples() override { return script.reportedSize >= 0 ? script.reportedSize : size; }
    double getCurrentSampleRate() override { return script.reportedRate >= 0 ? script.reportedRate : rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOuts; }
    juce::BigInteger getActiveInputChannels() const override { return activeIns; }
    int getOutputLatencyInSamples() override { return script.outputLatency; }
    int getInputLatencyInSamples() override { return script.inputLatency; }

private:
    Script& script;
    juce::BigInteger activeIns, activeOuts;
    double rate = 0;
    int size = 0;
    bool opened = false, playing = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

// Offers exactly one interface, whose name and index never change, so the tests do not depend on
// the machine's sound hardware.
class ScriptedType : public juce::AudioIODeviceType
{
public:
    explicit ScriptedType(Script& s)
        : juce::AudioIODeviceType("Scripted")
        , script(s)
    {
    }
    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool) const override { return {"Scripted Interface"}; }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    // There is a single device, so an existing one has index 0; null has none.
    int getIndexOfDevice(juce::AudioIODevice* d, bool) const override { return d != nullptr ? 0 : -1; }
    // One device serves both directions, so a setup names the same interface for input and output.
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice(const juce::String&, const juce::String&) override
    {
        // The caller owns the new device. However many are made, they write to the same script, so
        // the events run on when the manager replaces its device.
        return new ScriptedDevice(script);
    }

private:
    Script& script;
};

// A device manager with the scripted device open at a rate and size.
class ScriptedManager
{
public:
    // reopening: the device as the host has it, reopened by the host's rules.
    ScriptedManager(Script& script, double rate, int size, bool reopening = false)
    {
        // The wrapped type hands out devices that reopen by KPMReopenDevice's rules; the bare one
        // shows how the dialogs behave on an ordinary device.
        if (reopening)
            manager.addAudioDeviceType(std::make_unique<KPMReopenDeviceType>(std::make_unique<ScriptedType>(script)));
        else
            manager.addAudioDeviceType(std::make_unique<ScriptedType>(script));
        manager.setCurrentAudioDeviceType("Scripted", true);
        // Starts from the manager's own setup and changes only what the test fixes. Default
        // channels are asked for in both directions.
        auto setup = manager.getAudioDeviceSetup();
        setup.outputDeviceName = setup.inputDeviceName = "Scripted Interface";
        setup.sampleRate = rate;
        setup.bufferSize = size;
        setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
        // Kept and not checked here, because a constructor cannot use the ASSERT macros; the tests
        // look at it first.
        error = manager.setAudioDeviceSetup(setup, false);
        manager.addAudioCallback(&silence);
        // Forgets the opening just done, so a test counts only the opens and events it causes
        // itself.
        script.opens = 0;
        script.events.clear();
    }
    ~ScriptedManager()
    {
        // Takes the callback out and closes the device while the manager, the callback and the
        // test's script still exist.
        manager.removeAudioCallback(&silence);
        manager.closeAudioDevice();
    }
    // May be null, and may be a different object after a setting changes, so tests ask again
    // instead of keeping the pointer.
    juce::AudioIODevice* device() { return manager.getCurrentAudioDevice(); }

    // A manager or device needs a callback in order to play. This one writes silence and skips
    // null channel pointers, which stand for outputs that are not in use.
    struct Silence : juce::AudioIODeviceCallback
    {
        void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outs, int numOuts, int n,
                                              const juce::AudioIODeviceCallbackContext&) override
        {
            for (int c = 0; c < numOuts; ++c)
                if (outs[c] != nullptr)
                    juce::FloatVectorOperations::clear(outs[c], n);
        }
        void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
        void audioDeviceStopped() override {}
    } silence;
    juce::AudioDeviceManager manager;
    juce::String error;
};

// Walks one dialog through its life: opened, moved, released, refused by the device and left
// without a server. The steps build on each other, so their order matters.
TEST_F(HostDialogs, TheBufferSizeDialogPreviewsAndAppliesOnlyOnRelease)
{
    Script script;
    ScriptedManager dm(script, 44100.0, 512);
    ASSERT_TRUE(dm.error.isEmpty()) << dm.error;
    AudioBufferSizeSettingComponent dialog(dm.manager);
    EXPECT_EQ(dialog.getWidth(), 300);
    EXPECT_EQ(dialog.getHeight(), 80);
    // 512 samples at 44100 Hz last 11.61 ms.
    EXPECT_EQ(dialog.getLatencyLabel().getText(), "11.6ms");
    auto& slider = dialog.getSlider();
    EXPECT_EQ(slider.getMinimum(), 8.0);
    // The script also lists 8192, but the offer ends at 4096, whose root is 64.
    EXPECT_EQ(slider.getMaximum(), 64.0);

    // Released where it already is: nothing reopens.
    dialog.sliderDragEnded(&slider);
    EXPECT_EQ(script.opens, 0);

    // Moved: only the preview changes.
    slider.setValue(16.0, juce::sendNotificationSync);
    // Position 16 stands for 256 samples, or 5.8 ms. The label already shows that while the device
    // still runs at 512.
    EXPECT_EQ(dialog.getLatencyLabel().getText(), "5.8ms");
    EXPECT_EQ(dm.device()->getCurrentBufferSizeSamples(), 512);
    EXPECT_EQ(script.opens, 0);

    // Released: the device reopens with it, and it is the preferred size.
    dialog.sliderDragEnded(&slider);
    EXPECT_EQ(dm.device()->getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ(KPMUtils::getPreferredBufferSize(), 256);
    EXPECT_EQ(dialog.getLatencyLabel().getText(), "5.8ms");

    // A refused size keeps the old one, which shows and is stored.
    script.refusedSizes = {1024};
    // Position 32 stands for 1024 samples, or 23.2 ms. The preview shows it because moving the
    // slider does not ask the device; the refusal comes on release.
    slider.setValue(32.0, juce::sendNotificationSync);
    EXPECT_EQ(dialog.getLatencyLabel().getText(), "23.2ms");
    dialog.sliderDragEnded(&slider);
    EXPECT_EQ(dm.device()->getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ(KPMUtils::getPreferredBufferSize(), 256);
    EXPECT_EQ(dialog.getLatencyLabel().getText(), "5.8ms");

    // The server gone (rate 0): no text, not "infms".
    script.reportedRate = 0;
    slider.setValue(16.0, juce::sendNotificationSync);
    // A size divided by a rate of 0 would be infinite, so the label must be emptied instead.
    EXPECT_EQ(dialog.getLatencyLabel().getText(), "");
}

// The reopen: stopped first, the rate written only when its whole hertz
// change, confirmed by polling, and the texts of a device that does not
// follow or offers nothing.
TEST_F(HostDialogs, TheDeviceReopensInOrderAndNamesWhatFailed)
{
    // Each row changes what the device lists or reports, then asks for one reopen. The printed
    // text tells whether the rate was written: going from 44100 to 48000 prints it, keeping 44100
    // prints nothing. With both lists empty, the sizes are the ones named.
    const struct
    {
        const char* what;
        double rate;
        int size;
        juce::Array<double> rates;
        juce::Array<int> sizes;
        int reportedSize;
        const char* error;
        const char* printed;
    } cases[] = {
        {"the same rate, a new size", 44100.0, 256, {44100.0, 48000.0}, {256, 512}, -1, "", ""},
        {"a new rate", 48000.0, 512, {44100.0, 48000.0}, {256, 512}, -1, "", "sample rate = 48000.000000\n"},
        {"a size the device never reaches", 44100.0, 256, {44100.0}, {256, 512}, 512, KPMReopenDevice::notChanged, ""},
        {"no rates listed", 44100.0, 256, {}, {256, 512}, -1, KPMReopenDevice::noRates, ""},
        {"no sizes listed", 44100.0, 256, {44100.0}, {}, -1, KPMReopenDevice::noSizes, ""},
        {"neither listed: the sizes are named", 44100.0, 256, {}, {}, -1, KPMReopenDevice::noSizes, ""},
    };
    for (const auto& c : cases)
    {
        Script script;
        KPMReopenDevice device(std::make_unique<ScriptedDevice>(script));
        // Opened while the script still has its normal lists, so that opening succeeds in every
        // row. The 3 sets bits 0 and 1, the first two outputs; no inputs are used.
        ASSERT_EQ(device.open({}, 3, 44100.0, 512), "") << c.what;
        ScriptedManager::Silence silence;
        device.start(&silence);
        // Cleared and changed only after the start, so the events and the faulty lists belong to
        // the reopen alone.
        script.events.clear();
        script.rates = c.rates;
        script.sizes = c.sizes;
        script.reportedSize = c.reportedSize;

        testing::internal::CaptureStdout();
        const auto started = juce::Time::getMillisecondCounter();
        const auto error = device.reopen({}, 3, c.rate, c.size);
        // The counter and the difference are unsigned, so the result holds even if the counter
        // wraps round in between.
        const auto took = juce::Time::getMillisecondCounter() - started;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(device.getLastError(), c.error) << c.what;
        // The list must match exactly: no "close" and no "start". Starting again is left to the
        // caller, and the rows that end in an error have stopped and opened the device as well.
        EXPECT_EQ(script.events, juce::StringArray("stop", "open " + juce::String(c.rate) + " " + juce::String(c.size)))
            << c.what << ": stopped before the change";
        if (c.reportedSize >= 0)
        {
            // A tenth less than the full polling time is accepted, to leave room for coarse
            // sleeping and clock steps.
            EXPECT_GE(took, (juce::uint32)(KPMReopenDevice::confirmPolls * KPMReopenDevice::confirmPollMs * 9 / 10))
                << "polled for about 3 s";
        }
        // The callback is declared after the device and so is destroyed before it; closing here
        // ends its use while it still exists.
        device.close();
    }
}

TEST_F(HostDialogs, TheBufferSizeDialogReopensTheHostsDeviceByItsRules)
{
    Script script;
    ScriptedManager dm(script, 44100.0, 512, true);
    ASSERT_TRUE(dm.error.isEmpty()) << dm.error;
    // Makes sure that the manager really holds the wrapped device; otherwise the rest would test
    // the bare one.
    ASSERT_NE(dynamic_cast<KPMReopenDevice*>(dm.device()), nullptr);
    AudioBufferSizeSettingComponent dialog(dm.manager);
    auto& slider = dialog.getSlider();
    slider.setValue(16.0, juce::sendNotificationSync);
    testing::internal::CaptureStdout();
    dialog.sliderDragEnded(&slider);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the rate stays, so it is not written";
    EXPECT_EQ(dm.device()->getCurrentBufferSizeSamples(), 256);
    // Looked up by its text, so other events around the reopen do not matter. What is fixed is
    // that a stop came earlier and that a start follows directly.
    const int open = script.events.indexOf("open 44100 256");
    ASSERT_GE(open, 0) << script.events.joinIntoString(", ");
    EXPECT_LT(script.events.indexOf("stop"), open) << script.events.joinIntoString(", ");
    EXPECT_EQ(script.events[open + 1], "start") << "playing again after the reopen";

    // A device that does not follow: the dialog keeps the old size.
    script.reportedSize = 256;
    slider.setValue(32.0, juce::sendNotificationSync);
    dialog.sliderDragEnded(&slider);
    EXPECT_EQ(KPMUtils::getPreferredBufferSize(), 256);
}

TEST_F(HostDialogs, ADeviceWithOneSizeGivesADisabledSliderShowingIt)
{
    Script script;
    // The 8192 in second place cuts off the 64 behind it. One offered size is left, and with
    // nothing to choose the slider is disabled.
    script.sizes = {32, 8192, 64};
    ScriptedManager dm(script, 44100.0, 32);
    ASSERT_TRUE(dm.error.isEmpty()) << dm.error;
    AudioBufferSizeSettingComponent dialog(dm.manager);
    EXPECT_EQ(dialog.getSlider().getBufferSizes(), juce::Array<int>{32});
    EXPECT_FALSE(dialog.getSlider().isEnabled());
    EXPECT_EQ(dialog.getSlider().getTextFromValue(dialog.getSlider().getValue()), "32");
}

// -- device settings dialog -------------------------------------------------------------

// The host's graph: I/O nodes, a stand-in plug-in, routed 1:1 both ways.
struct RoutedGraph
{
    RoutedGraph()
    {
        stereo(graph);
        // Points into this same object, so a RoutedGraph must not be copied or moved.
        info.graph = &graph;
        info.audioInputNode = graph.getNode(0);
        info.audioOutputNode = graph.getNode(2);
        info.pluginNode = addStandIn(graph);
        stereo(graph);
        for (int ch = 0; ch < 2; ++ch)
        {
            graph.addConnection(in(), ch, plug(), ch);
            graph.addConnection(plug(), ch, out(), ch);
        }
    }
    FilterGraph::NodeID in() const { return info.audioInputNode->nodeID; }
    FilterGraph::NodeID out() const { return info.audioOutputNode->nodeID; }
    FilterGraph::NodeID plug() const { return info.pluginNode->nodeID; }
    bool has(FilterGraph::NodeID a, int ac, FilterGraph::NodeID b, int bc) const
    {
        return graph.getConnectionBetween(a, ac, b, bc).has_value();
    }
    // Declared before the node information, which is therefore destroyed first and lets go of its
    // nodes while the graph still exists.
    FilterGraph graph;
    PluginHostNodeInfo info;
};

TEST_F(HostDialogs, TheDevicePageShowsTheDeviceItsRatesAndLatencies)
{
    Script script;
    ScriptedManager dm(script, 44100.0, 256);
    ASSERT_TRUE(dm.error.isEmpty()) << dm.error;
    RoutedGraph rg;
    AudioDeviceSettingComponent dialog(dm.manager, rg.info);
    EXPECT_EQ(dialog.getWidth(), 309);
    EXPECT_EQ(dialog.getHeight(), 220);
    EXPECT_EQ(dialog.getDeviceNameLabel().getText(), "Scripted Interface");
    // The latencies are the script's 256 and 512 samples at 44100 Hz. The output figure differs
    // from the 256 buffer, which shows that the device's latency is used and not the buffer size.
    EXPECT_EQ(dialog.getInputLatencyLabel().getText(), "5.805ms");
    EXPECT_EQ(dialog.getOutputLatencyLabel().getText(), "11.610ms");
    auto& rates = dialog.getSampleRateBox();
    ASSERT_EQ(rates.getNumItems(), 2);
    EXPECT_EQ(rates.getItemText(0), "44100Hz");
    // A rate's item id is the rate in hertz, so the selected id can be read directly as the rate
    // to open.
    EXPECT_EQ(rates.getItemId(1), 48000);
    EXPECT_EQ(rates.getSelectedId(), 44100);

    // Pages: the device page's controls, then the routing page's.
    EXPECT_TRUE(dialog.getControlPanelButton().isVisible());
    EXPECT_FALSE(dialog.getRoutingBox(0).isVisible());
    // The page changes when the posted click arrives, hence the pump before looking.
    dialog.getRoutingButton().triggerClick();
    pump();
    EXPECT_EQ(dialog.getPage(), 1);
    EXPECT_FALSE(dialog.getSampleRateBox().isVisible());
    // Box 3 is the last of the four routing rows, two for the plug-in's inputs and two for its
    // outputs.
    EXPECT_TRUE(dialog.getRoutingBox(3).isVisible());

    // The server gone: no latency text rather than "infms".
    script.reportedRate = 0;
    // Called by hand, because changing the script tells the dialog nothing.
    dialog.updateLatencyDisplay();
    EXPECT_EQ(dialog.getInputLatencyLabel().getText(), "");
    EXPECT_EQ(dialog.getOutputLatencyLabel().getText(), "");
}

TEST_F(HostDialogs, ARoutingChoiceMovesTheChannelAndNotConnectedRemovesIt)
{
    Script script;
    ScriptedManager dm(script, 44100.0, 256);
    RoutedGraph rg;
    AudioDeviceSettingComponent dialog(dm.manager, rg.info);
    // Rows 0 and 1 are the plug-in's inputs, 2 and 3 its outputs, each first wired to the channel
    // of its own number. Three items means "not connected" plus the two channels.
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ(dialog.getRoutedChannel(row), row % 2) << row;
        EXPECT_EQ(dialog.getRoutingBox(row).getItemText(0), "not connected");
        EXPECT_EQ(dialog.getRoutingBox(row).getNumItems(), 3);
    }

    // Plug-in input 2 takes device input 1, which plug-in input 1 had.
    dialog.getRoutingBox(1).setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(dialog.getRoutedChannel(1), 0);
    EXPECT_EQ(dialog.getRoutedChannel(0), -1);
    EXPECT_EQ(dialog.getRoutingBox(0).getSelectedId(), 1);
    EXPECT_TRUE(rg.has(rg.in(), 0, rg.plug(), 1));
    EXPECT_FALSE(rg.has(rg.in(), 0, rg.plug(), 0));
    EXPECT_FALSE(rg.has(rg.in(), 1, rg.plug(), 1));
    // Counts the wires that leave the device input. Of the two at the start, one was replaced and
    // one taken away, so a single one must be left, with no forgotten wire still carrying sound.
    int inputSide = 0;
    for (int i = 0; i < rg.graph.getNumConnections(); ++i)
        inputSide += rg.graph.getConnection(i)->source.nodeID == rg.in() ? 1 : 0;
    EXPECT_EQ(inputSide, 1);

    // "not connected" on plug-in output 1 removes its wire and adds none.
    const int before = rg.graph.getNumConnections();
    // Row 2 is the plug-in's first output. The total falls by exactly one, so the other output's
    // wire is untouched.
    dialog.getRoutingBox(2).setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(dialog.getRoutedChannel(2), -1);
    EXPECT_FALSE(rg.has(rg.plug(), 0, rg.out(), 0));
    EXPECT_EQ(rg.graph.getNumConnections(), before - 1);
}

TEST_F(HostDialogs, ARateChangeReopensWithTheCurrentSizeAndAStoppedDeviceStaysStopped)
{
    Script script;
    ScriptedManager dm(script, 44100.0, 256);
    RoutedGraph rg;
    AudioDeviceSettingComponent dialog(dm.manager, rg.info);
    auto& rates = dialog.getSampleRateBox();

    // Choosing the rate that is already running must not interrupt the sound. The handler is
    // called directly, without the box's own notification.
    rates.setSelectedId(44100, juce::dontSendNotification);
    dialog.comboBoxChanged(&rates);
    EXPECT_EQ(script.opens, 0);

    rates.setSelectedId(48000, juce::sendNotificationSync);
    // One open is enough: rate and size go to the device together, not in two steps.
    EXPECT_EQ(script.opens, 1);
    ASSERT_NE(dm.device(), nullptr);
    EXPECT_EQ(dm.device()->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ(dm.device()->getCurrentBufferSizeSamples(), 256);
    EXPECT_TRUE(dm.device()->isPlaying());
    EXPECT_EQ(KPMUtils::getPreferredBufferSize(), 256);

    // Stopped behind the manager's back. The rate change below opens the device again but must
    // leave it silent, as it was before.
    dm.device()->stop();
    rates.setSelectedId(44100, juce::sendNotificationSync);
    ASSERT_NE(dm.device(), nullptr);
    EXPECT_EQ(dm.device()->getCurrentSampleRate(), 44100.0);
    EXPECT_FALSE(dm.device()->isPlaying());
}

TEST_F(HostDialogs, AReopenWithARefusedSizeFallsBackToTheOldOne)
{
    Script script;
    script.refusedSizes = {1024};
    ScriptedManager dm(script, 44100.0, 256);
    setDeviceSetting(dm.manager, 1024, 44100.0);
    ASSERT_NE(dm.device(), nullptr);
    EXPECT_EQ(dm.device()->getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ(KPMUtils::getPreferredBufferSize(), 256);
    // The first open tried 1024 and was refused; the second went back to 256, which is also the
    // size stored as preferred.
    EXPECT_EQ(script.opens, 2);

    juce::AudioDeviceManager none;
    setDeviceSetting(none, 256, 44100.0); // no device: nothing
    EXPECT_EQ(none.getCurrentAudioDevice(), nullptr);
}

// -- menus and commands -----------------------------------------------------------------

TEST_F(HostDialogs, EachCommandHasItsNameKeyAndEnabling)
{
    using W = MainHostWindow;
    // The function is static and takes the device's condition as arguments, so no window is
    // needed. Connect and Device Settings need an open device, and Connect carries a tick only
    // while it plays; the other two are enabled in every row.
    const struct
    {
        int id;
        bool open, playing;
        const char* name;
        int key;
        bool active, ticked;
    } cases[] = {
        {W::bpmSetting, false, false, "BPM Setting", 'B', true, false},
        {W::bpmSetting, true, true, "BPM Setting", 'B', true, false},
        {W::connectDeviceCommand, false, false, "Connect", 'c', false, false},
        {W::connectDeviceCommand, true, false, "Connect", 'c', true, false},
        {W::connectDeviceCommand, true, true, "Connect", 'c', true, true},
        {W::deviceSettings, false, false, "Device Settings", 'd', false, false},
        {W::deviceSettings, true, true, "Device Settings", 'd', true, false},
        {W::versionInfo, false, false, "Version Info", 'v', true, false},
        {W::versionInfo, true, false, "Version Info", 'v', true, false},
    };
    for (const auto& c : cases)
    {
        juce::ApplicationCommandInfo info(c.id);
        W::fillCommandInfo(c.id, info, c.open, c.playing);
        EXPECT_EQ(info.shortName, c.name) << c.id;
        EXPECT_EQ(info.categoryName, "General");
        EXPECT_EQ(info.description, "");
        ASSERT_EQ(info.defaultKeypresses.size(), 1);
        EXPECT_EQ(info.defaultKeypresses[0].getKeyCode(), c.key) << c.name;
        EXPECT_EQ(info.defaultKeypresses[0].getModifiers(), juce::ModifierKeys::ctrlModifier);
        EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0, c.active) << c.name << c.open;
        EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::isTicked) != 0, c.ticked) << c.name << c.playing;
    }
    // An id that is none of the window's commands. The name set beforehand would be overwritten if
    // the function filled in anything for it.
    juce::ApplicationCommandInfo other(0x1001);
    other.shortName = "untouched";
    W::fillCommandInfo(0x1001, other, true, true);
    EXPECT_EQ(other.shortName, "untouched");
    EXPECT_TRUE(other.defaultKeypresses.isEmpty());
}

TEST_F(HostDialogs, TheDeviceMenuListsTheDevicesAndTicksTheOpenOne)
{
    // "Built-in Inputs" differs from the first name by one letter and keeps its text, so the
    // "/Output" ending goes by the whole name and not by how it begins.
    const juce::StringArray names{"Built-in Input", "Built-in Microphone", "OVIX Q7vK3.8v Audio", "Built-in Inputs"};
    for (const bool modal : {false, true})
    {
        const auto menu = MainHostWindow::deviceItems(names, "OVIX Q7vK3.8v Audio", modal);
        juce::PopupMenu::MenuItemIterator it(menu);
        const char* texts[] = {"Built-in Input/Output", "Built-in Microphone/Output", "OVIX Q7vK3.8v Audio",
                               "Built-in Inputs"};
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_TRUE(it.next());
            const auto& item = it.getItem();
            EXPECT_EQ(item.itemID, 1000 + i);
            EXPECT_EQ(item.text, texts[i]);
            // While a modal dialog is up every item is greyed out, but the tick on the open device
            // stays.
            EXPECT_EQ(item.isEnabled, !modal);
            EXPECT_EQ(item.isTicked, i == 2);
        }
        EXPECT_FALSE(it.next());
    }
    // Nothing open: nothing ticked.
    const auto closed = MainHostWindow::deviceItems(names, {}, false);
    juce::PopupMenu::MenuItemIterator it(closed);
    while (it.next())
        EXPECT_FALSE(it.getItem().isTicked);

    using C = MainHostWindow::DeviceChoice;
    // Ids count from 1000, so 1002 is the third name: it closes the device if that one is open and
    // opens it if not. With four names 1003 is the last valid id; 1004, 999 and 1100 match no
    // entry and do nothing.
    const struct
    {
        int item;
        const char* open;
        C choice;
    } choices[] = {{1002, "OVIX Q7vK3.8v Audio", C::close},
                   {1000, "OVIX Q7vK3.8v Audio", C::select},
                   {1002, "", C::select},
                   {1004, "", C::none},
                   {999, "", C::none},
                   {1100, "", C::none}};
    for (const auto& c : choices)
        EXPECT_EQ(MainHostWindow::deviceChoice(names, c.item, c.open), c.choice) << c.item;
}

// -- graph editor ---------------------------------------------------------------------

juce::MouseEvent eventAt(juce::Component& target, juce::Point<int> local)
{
    // Makes a single, undragged click at a point given in the target's own coordinates, so a test
    // can call a mouse handler without a real mouse.
    const auto p = local.toFloat();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &target, &target, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

// Counts the wires among the panel's direct children. A wire still being dragged counts too,
// although the graph has no connection for it yet.
int wiresIn(const GraphEditorPanel& panel)
{
    int n = 0;
    for (auto* c : panel.getChildren())
        n += dynamic_cast<ConnectorComponent*>(c) != nullptr ? 1 : 0;
    return n;
}

// Converted to the panel's coordinates, which dropConnectorAt expects and in which wires have
// their bounds.
juce::Point<int> centreOf(GraphEditorPanel& panel, PinComponent& pin)
{
    return panel.getLocalPoint(&pin, pin.getLocalBounds().getCentre());
}

TEST_F(HostDialogs, ABoxHasItsPinsSpreadOverItsWidth)
{
    FilterGraph g;
    stereo(g);
    GraphEditorPanel panel(g);
    panel.setBounds(0, 0, 800, 600);
    const auto node = addStandIn(g, 0.5, 0.5);
    // Called directly, so the boxes exist at once without waiting for the graph's change message.
    panel.updateComponents();
    auto* box = panel.getComponentForFilter(node->nodeID);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getNumInputs(), 3);
    EXPECT_EQ(box->getNumOutputs(), 2);
    EXPECT_GE(box->getWidth(), 100);
    EXPECT_EQ(box->getHeight(), 60);
    // The stored position is a fraction of the panel and marks the box's centre: 0.5 of 800 by 600
    // is 400, 300.
    EXPECT_EQ(box->getBounds().getCentre(), juce::Point<int>(400, 300));
    const int w = box->getWidth();
    // With n pins on a side, pin i is centred at w * (i + 1) / (n + 1) in whole pixels. A box 100
    // wide has its inputs at 25, 50 and 75 and its outputs at 33 and 66. Outputs sit at 44 because
    // the box is 60 high and a pin 16.
    const struct
    {
        int channel;
        bool input;
        int centreX, y;
        const char* tip;
    } pins[] = {{0, true, w * 1 / 4, 0, "Input 1"},
                {1, true, w * 2 / 4, 0, "Input 2"},
                {FilterGraph::midiChannelNumber, true, w * 3 / 4, 0, "Midi Input"},
                {0, false, w * 1 / 3, 44, "Output 1"},
                {1, false, w * 2 / 3, 44, "Output 2"}};
    for (const auto& p : pins)
    {
        auto* pin = box->findPin(p.channel, p.input);
        ASSERT_NE(pin, nullptr) << p.channel << p.input;
        EXPECT_EQ(pin->getBounds(), juce::Rectangle<int>(p.centreX - 8, p.y, 16, 16)) << p.tip;
        EXPECT_EQ(pin->getTooltip(), p.tip);
    }
    EXPECT_EQ(box->findPin(FilterGraph::midiChannelNumber, false), nullptr);
    auto* midiBox = panel.getComponentForFilter(g.getNode(1)->nodeID);
    ASSERT_NE(midiBox, nullptr);
    ASSERT_NE(midiBox->findPin(FilterGraph::midiChannelNumber, false), nullptr);
    EXPECT_EQ(midiBox->findPin(FilterGraph::midiChannelNumber, false)->getTooltip(), "Midi Output");
}

TEST_F(HostDialogs, WiresFollowTheConnectionsAndDropsConnectOnlyOutputToInput)
{
    FilterGraph g;
    stereo(g);
    GraphEditorPanel panel(g);
    panel.setBounds(0, 0, 800, 600);
    const auto node = addStandIn(g, 0.5, 0.5);
    stereo(g);
    pump();
    const auto in = g.getNode(0)->nodeID, out = g.getNode(2)->nodeID, plug = node->nodeID;
    EXPECT_EQ(wiresIn(panel), 0);

    ASSERT_TRUE(g.addConnection(in, 0, plug, 0));
    pump();
    EXPECT_EQ(wiresIn(panel), 1);
    // A wire is looked up by its two ends, each a node and a channel, and not by its place in the
    // panel.
    auto* wire = panel.getComponentForConnection({{in, 0}, {plug, 0}});
    ASSERT_NE(wire, nullptr);
    // The wire spans the two pins' centres, grown by 4 on every side.
    auto* from = panel.getComponentForFilter(in)->findPin(0, false);
    auto* to = panel.getComponentForFilter(plug)->findPin(0, true);
    const auto a = centreOf(panel, *from), b = centreOf(panel, *to);
    EXPECT_EQ(wire->getBounds(),
              juce::Rectangle<int>::leftTopRightBottom(juce::jmin(a.x, b.x) - 4, juce::jmin(a.y, b.y) - 4,
                                                       juce::jmax(a.x, b.x) + 4, juce::jmax(a.y, b.y) + 4));

    g.removeConnection(in, 0, plug, 0);
    pump();
    EXPECT_EQ(wiresIn(panel), 0);

    // A wire started on an input pin and dropped on another input connects nothing.
    auto* plugIn = panel.getComponentForFilter(plug)->findPin(1, true);
    auto* outIn = panel.getComponentForFilter(out)->findPin(0, true);
    // 8, 8 is the middle of a 16-pixel pin. Pressing there creates the dragged wire at once,
    // before the graph knows of it.
    plugIn->mouseDown(eventAt(*plugIn, {8, 8}));
    EXPECT_EQ(wiresIn(panel), 1); // the dragged one
    panel.dropConnectorAt(centreOf(panel, *outIn));
    pump();
    // The refused drop must leave neither a connection in the graph nor the dragged wire in the
    // panel.
    EXPECT_EQ(g.getNumConnections(), 0);
    EXPECT_EQ(wiresIn(panel), 0);

    // Output to input connects.
    auto* plugOut = panel.getComponentForFilter(plug)->findPin(1, false);
    // Starts from the other kind of pin and drops on the same input as before, so the direction
    // alone decides.
    plugOut->mouseDown(eventAt(*plugOut, {8, 8}));
    panel.dropConnectorAt(centreOf(panel, *outIn));
    pump();
    EXPECT_TRUE(g.getConnectionBetween(plug, 1, out, 0).has_value());
    EXPECT_EQ(wiresIn(panel), 1);
}

TEST_F(HostDialogs, DeletingNodesDeletesTheirBoxesAndWires)
{
    FilterGraph g;
    stereo(g);
    GraphEditorPanel panel(g);
    panel.setBounds(0, 0, 800, 600);
    const auto first = addStandIn(g, 0.3, 0.5), second = addStandIn(g, 0.7, 0.5);
    stereo(g);
    const auto in = g.getNode(0)->nodeID, out = g.getNode(2)->nodeID;
    // A chain from the input through both boxes to the output, so the middle wire has a box to be
    // deleted at either end.
    g.addConnection(in, 0, first->nodeID, 0);
    g.addConnection(first->nodeID, 0, second->nodeID, 0);
    g.addConnection(second->nodeID, 0, out, 0);
    pump();
    EXPECT_EQ(wiresIn(panel), 3);

    // Two boxes and all their wires go in one update.
    g.getGraph().removeNode(first->nodeID);
    g.getGraph().removeNode(second->nodeID);
    panel.updateComponents();
    EXPECT_EQ(panel.getComponentForFilter(first->nodeID), nullptr);
    EXPECT_EQ(panel.getComponentForFilter(second->nodeID), nullptr);
    EXPECT_EQ(wiresIn(panel), 0);
    // The boxes of the three built-in nodes are left and nothing else.
    EXPECT_EQ(panel.getNumChildComponents(), 3);

    // The box's own menu: "Delete this filter".
    const auto third = addStandIn(g);
    stereo(g);
    g.addConnection(in, 1, third->nodeID, 1);
    pump();
    auto* box = panel.getComponentForFilter(third->nodeID);
    ASSERT_NE(box, nullptr);
    // Does what choosing item 1 does, without opening the menu. The graph and then the panel
    // follow once the messages have run.
    box->menuItemChosen(1);
    pump();
    EXPECT_EQ(panel.getComponentForFilter(third->nodeID), nullptr);
    EXPECT_EQ(wiresIn(panel), 0);
    EXPECT_EQ(g.getNumFilters(), 3);
}

// -- graph document ------------------------------------------------------------------

juce::String internalPlugin(const char* name)
{
    // Writes a plug-in description as a document holds it. The name tells which built-in filter is
    // meant; the other attributes are the same for each.
    return juce::String("<PLUGIN name=\"") + name +
           "\" format=\"Internal\" category=\"I/O devices\" manufacturer=\"JUCE\" version=\"1.0\" file=\"\" uid=\"0\" "
           "isInstrument=\"0\" fileTime=\"0\" infoUpdateTime=\"0\" numInputs=\"0\" numOutputs=\"2\" "
           "isShell=\"0\" hasARAExtension=\"0\" uniqueId=\"0\"/>";
}

TEST_F(HostDialogs, AGraphWrittenAndReadBackKeepsIdsPositionsDescriptionsStatesAndConnections)
{
    FilterGraph g;
    stereo(g);
    const auto desc = probeDescription();
    ASSERT_TRUE(g.addFilter(&desc, 0.25, 0.75));
    const auto probe = g.getNode(3);
    // 0.625 is five eighths, which a float holds exactly, so a difference after reading back would
    // come from the saved state and not from rounding.
    probe->getProcessor()->getParameters()[0]->setValue(0.625f);
    probe->properties.set("uiLastX", 31);
    probe->properties.set("uiLastY", -7);
    stereo(g);
    // The ids are taken from the original graph and used to look up nodes and wires in the one
    // read back, which works only if the document keeps them.
    const auto in = g.getNode(0)->nodeID, midi = g.getNode(1)->nodeID, out = g.getNode(2)->nodeID;
    ASSERT_TRUE(g.addConnection(in, 0, probe->nodeID, 1));
    ASSERT_TRUE(g.addConnection(probe->nodeID, 1, out, 0));
    const auto file = juce::File::createTempFile(".filtergraph");
    ASSERT_TRUE(g.saveDocument(file).wasOk());

    FilterGraph back;
    // The new graph gets its channels before loading, as the first one did before it was wired.
    stereo(back);
    ASSERT_TRUE(back.loadDocument(file).wasOk());
    // Loading replaces the three nodes a new graph starts with; adding to them would give seven.
    ASSERT_EQ(back.getNumFilters(), 4);
    const struct
    {
        FilterGraph::NodeID id;
        double x, y;
        int uiLastX, uiLastY;
        const char* name;
    } nodes[] = {{in, 0.5, (double)0.1f, 0, 0, "Audio Input"},
                 {midi, 0.25, (double)0.1f, 0, 0, "MIDI Input"},
                 {out, 0.5, (double)0.9f, 0, 0, "Audio Output"},
                 {probe->nodeID, 0.25, 0.75, 31, -7, "TempoProbe"}};
    for (const auto& n : nodes)
    {
        const auto node = back.getNodeForId(n.id);
        ASSERT_NE(node, nullptr) << n.name;
        // Outside the expected values, so a position that was never filled in is noticed.
        double x = -1, y = -1;
        back.getNodePosition(n.id, x, y);
        EXPECT_EQ(x, n.x) << n.name;
        EXPECT_EQ(y, n.y) << n.name;
        EXPECT_EQ((int)node->properties["uiLastX"], n.uiLastX) << n.name;
        EXPECT_EQ((int)node->properties["uiLastY"], n.uiLastY) << n.name;
        EXPECT_EQ(node->getProcessor()->getName(), n.name);
    }
    EXPECT_FLOAT_EQ(back.getNodeForId(probe->nodeID)->getProcessor()->getParameters()[0]->getValue(), 0.625f);
    stereo(back);
    EXPECT_EQ(back.getNumConnections(), 2);
    EXPECT_TRUE(back.getConnectionBetween(in, 0, probe->nodeID, 1).has_value());
    EXPECT_TRUE(back.getConnectionBetween(probe->nodeID, 1, out, 0).has_value());
    file.deleteFile();
    EXPECT_EQ(g.saveDocument(juce::File("/nonexistent/folder/x.filtergraph")).getErrorMessage(),
              "Couldn't write to the file");
}

TEST_F(HostDialogs, OddAndHostileDocumentsReadSafely)
{
    // Takes the complete description from a scan of the probe, and writes it without the XML
    // header because it is placed inside a FILTER element.
    const auto probePlugin = []
    {
        juce::PluginDescription d;
        juce::OwnedArray<juce::PluginDescription> found;
        juce::VSTPluginFormat().findAllTypesForFile(found, KPM_TEMPO_PROBE_PATH);
        if (!found.isEmpty())
            d = *found[0];
        return d.createXml()->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }();
    const juce::String in = internalPlugin("Audio Input");
    // A missing or non-finite position becomes 0, but a finite one is kept even outside 0 to 1. Of
    // two filters with one uid the first stays. A filter without a description is left out,
    // whereas one with an unreadable STATE is still made, its parameter at the default.
    const struct
    {
        const char* what;
        juce::String filters;
        int nodes;
        double x;
        float value; // the probe's parameter, -1 for no probe
    } cases[] = {
        {"no STATE", "<FILTER uid=\"9\" x=\"0.5\" y=\"0.5\">" + probePlugin + "</FILTER>", 1, 0.5, 0.0f},
        {"description in a later child", "<FILTER uid=\"9\"><JUNK/>" + in + "</FILTER>", 1, 0.0, -1},
        {"missing attributes", "<FILTER>" + in + "</FILTER>", 1, 0.0, -1},
        {"nan position", "<FILTER uid=\"9\" x=\"nan\" y=\"nan\">" + in + "</FILTER>", 1, 0.0, -1},
        {"infinite position", "<FILTER uid=\"9\" x=\"1e999\" y=\"-inf\">" + in + "</FILTER>", 1, 0.0, -1},
        {"unclamped position", "<FILTER uid=\"9\" x=\"1.5\" y=\"-2\">" + in + "</FILTER>", 1, 1.5, -1},
        {"repeated uid",
         "<FILTER uid=\"9\" x=\"0.2\">" + in + "</FILTER><FILTER uid=\"9\" x=\"0.4\">" + in + "</FILTER>", 1, 0.2, -1},
        {"no description", "<FILTER uid=\"9\"><STATE>0.</STATE></FILTER>", 0, 0.0, -1},
        {"huge STATE count", "<FILTER uid=\"9\">" + probePlugin + "<STATE>2000000000.abcdefgh</STATE></FILTER>", 1, 0.0,
         0.0f},
        {"overflowing STATE count",
         "<FILTER uid=\"9\">" + probePlugin + "<STATE>99999999999999999999.abcd</STATE></FILTER>", 1, 0.0, 0.0f},
        {"negative STATE count", "<FILTER uid=\"9\">" + probePlugin + "<STATE>-5.abcd</STATE></FILTER>", 1, 0.0, 0.0f},
        {"STATE without a count", "<FILTER uid=\"9\">" + probePlugin + "<STATE>abcd</STATE></FILTER>", 1, 0.0, 0.0f},
    };
    for (const auto& c : cases)
    {
        FilterGraph g;
        auto xml = juce::parseXML("<FILTERGRAPH>" + c.filters + "</FILTERGRAPH>");
        ASSERT_NE(xml, nullptr) << c.what;
        g.restoreFromXml(*xml);
        EXPECT_EQ(g.getNumFilters(), c.nodes) << c.what;
        // The second test keeps the loop from asking an empty graph for its first node when the
        // count has already failed.
        if (c.nodes == 0 || g.getNumFilters() == 0)
            continue;
        // Index 0 is the filter from the document, since restoring has removed the built-in nodes.
        const auto node = g.getNode(0);
        double x = -1, y = -1;
        g.getNodePosition(node->nodeID, x, y);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_TRUE(std::isfinite(y)) << c.what;
        if (c.value >= 0)
        {
            EXPECT_EQ(node->getProcessor()->getParameters()[0]->getValue(), c.value) << c.what;
        }
    }
}

TEST_F(HostDialogs, AStateTextDecodesOnlyWhenItsCountFitsItsCharacters)
{
    // The number before the point is the count of bytes, and each character after it carries 6
    // bits. Four characters hold 3 bytes and six hold 4, with bits to spare, but 5 bytes would
    // need seven. Signs, a missing count and counts beyond a 32-bit int are refused.
    const struct
    {
        const char* text;
        bool ok;
        size_t bytes;
    } cases[] = {
        {"0.", true, 0},
        {"3.abcd", true, 3},
        {"4.abcdef", true, 4},
        {" 4.abcdef\n", true, 4},
        {"5.abcdef", false, 0},
        {"-5.abcd", false, 0},
        {"+3.abcd", false, 0},
        {"abcd", false, 0},
        {".abcd", false, 0},
        {"2147483648.ab", false, 0},
        {"99999999999999999999.a", false, 0},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock bytes;
        EXPECT_EQ(FilterGraph::decodeState(c.text, bytes), c.ok) << c.text;
        // A refused text must leave the block empty, with no partly decoded bytes.
        EXPECT_EQ(bytes.getSize(), c.bytes) << c.text;
    }
    // What the writer writes reads back.
    const juce::MemoryBlock state("\x01\x02\xff\x00\x7f", 5);
    juce::MemoryBlock back;
    ASSERT_TRUE(FilterGraph::decodeState(state.toBase64Encoding(), back));
    EXPECT_EQ(back, state);
}

TEST_F(HostDialogs, AForeignOrMissingFileLeavesTheGraphAndAnEmptyOneEmptiesIt)
{
    // One graph serves all the rows, so three nodes after each failed load shows that the earlier
    // contents survived. The row that empties the graph has to stay last.
    FilterGraph g;
    const auto file = juce::File::createTempFile(".filtergraph");
    const struct
    {
        const char* text; // null: no file
        const char* error;
        int nodes;
    } cases[] = {{nullptr, "Not a valid filter graph file", 3},
                 {"", "Not a valid filter graph file", 3},
                 {"<OTHER><FILTER/></OTHER>", "Not a valid filter graph file", 3},
                 {"not xml at all", "Not a valid filter graph file", 3},
                 {"<FILTERGRAPH/>", "", 0}};
    for (const auto& c : cases)
    {
        // Deleting first gives the row without text a path where no file exists, and the others a
        // file with just their own text.
        file.deleteFile();
        if (c.text != nullptr)
            file.replaceWithText(c.text);
        EXPECT_EQ(g.loadDocument(file).getErrorMessage(), c.error) << (c.text ? c.text : "no file");
        EXPECT_EQ(g.getNumFilters(), c.nodes) << (c.text ? c.text : "no file");
    }
    file.deleteFile();
}
} // namespace
