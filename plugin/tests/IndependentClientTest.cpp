// Loads the built KPMPlugin.so the way a VST 2 host does, through JUCE's own
// VST hosting: none of the suite's code is linked into this program.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

// After JUCE: Xlib's macros clash with its names.
#include <X11/Xlib.h>

namespace
{
// Holds the home and install folders that the plug-in is pointed at. ClientEnvironment sets it
// before the first test runs.
juce::File root;

// Prepares one folder tree per run and shares it with the child process that
// RefusedInAnotherProcessWithoutACrash starts. The child inherits HOME, KPM_INSTALL_DIR and
// KPM_CLIENT_ROOT, so both processes work on the same home folder.
class ClientEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A root that is already given means the tree and the other two variables are in place
        // too, as they are for the child; nothing is built again.
        if (const char* given = std::getenv("KPM_CLIENT_ROOT"))
        {
            root = juce::File(given);
            return;
        }
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kpm-client-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = juce::File(pattern);
        const auto resources = root.getChildFile("install/resources");
        ASSERT_TRUE(resources.createDirectory().wasOk());
        ASSERT_TRUE(root.getChildFile("home").createDirectory().wasOk());
        // Must happen before the plug-in is first loaded, so that it finds the test's folders and
        // writes its log below this home rather than the user's.
        setenv("HOME", root.getChildFile("home").getFullPathName().toRawUTF8(), 1);
        setenv("KPM_INSTALL_DIR", root.getChildFile("install").getFullPathName().toRawUTF8(), 1);
        setenv("KPM_CLIENT_ROOT", root.getFullPathName().toRawUTF8(), 1);
        for (const auto& entry : std::filesystem::directory_iterator(KPM_TEST_RESOURCES_DIR))
            if (entry.path().extension() == ".kpm")
                std::filesystem::create_symlink(
                    entry.path(),
                    resources.getChildFile(entry.path().filename().string()).getFullPathName().toStdString());
    }
    void TearDown() override
    {
        // The child leaves the folder alone, because the parent still reads the log in it. The
        // parent has unset this variable by now and deletes the tree; the resources are only
        // links, so their targets stay.
        if (std::getenv("KPM_CLIENT_CHILD") == nullptr)
            root.deleteRecursively();
    }
};

// Registered during static initialisation, as googletest wants environments added before
// RUN_ALL_TESTS. The framework owns the object and deletes it.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new ClientEnvironment);

class IndependentClient : public ::testing::Test
{
protected:
    // Declared before the format so that JUCE is up before the format is built and goes down only
    // after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VSTPluginFormat format;

    // Scans the plug-in file and returns its one description, or null when the scan finds none or
    // several. The result is a copy, because the array deletes its own entries on return.
    std::unique_ptr<juce::PluginDescription> describe()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, KPM_PLUGIN_PATH);
        if (found.size() != 1)
            return nullptr;
        return std::make_unique<juce::PluginDescription>(*found[0]);
    }
};

TEST_F(IndependentClient, ReadsTheIdentityChannelsAndMidiInput)
{
    auto description = describe();
    ASSERT_NE(description, nullptr);
    // JUCE names a Linux VST 2 plug-in after its file; the effect name is
    // the descriptive one.
    EXPECT_EQ(description->name, "KPMPlugin");
    EXPECT_EQ(description->descriptiveName, "Ovix KPM Plugin");
    EXPECT_EQ(description->manufacturerName, "OVIX");
    EXPECT_EQ(description->pluginFormatName, "VST");
    EXPECT_EQ(description->deprecatedUid, 0x76373434); // "v744"
    EXPECT_EQ(description->numInputChannels, 2);
    EXPECT_EQ(description->numOutputChannels, 2);
    EXPECT_FALSE(description->isInstrument);

    juce::String error;
    auto instance = format.createInstanceFromDescription(*description, 44100.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;
    // The plug-in takes MIDI although it is an effect and not an instrument, so a host must not
    // infer the one from the other.
    EXPECT_TRUE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());
    EXPECT_EQ(instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 2);
}

TEST_F(IndependentClient, ProcessesTheDefaultPatchAtEachRate)
{
    auto description = describe();
    ASSERT_NE(description, nullptr);
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        juce::String error;
        auto instance = format.createInstanceFromDescription(*description, rate, 256, error);
        ASSERT_NE(instance, nullptr) << error;
        instance->prepareToPlay(rate, 256);

        juce::AudioBuffer<float> block(2, 256);
        juce::MidiBuffer midi;
        double energy = 0.0;
        bool finite = true;
        long frame = 0;
        // About one second of sound: at 44100 Hz this is 172 blocks of 256 frames. The frame
        // counter runs on across blocks, which keeps the sine free of jumps at their borders.
        for (int b = 0; b < (int)(rate / 256); ++b)
        {
            for (int i = 0; i < 256; ++i, ++frame)
            {
                const float x = 0.3f * (float)std::sin(2.0 * M_PI * 220.0 * (double)frame / rate);
                block.setSample(0, i, x);
                // The right channel is the left one inverted, so a plain sum of the two inputs
                // would be silence.
                block.setSample(1, i, -x);
            }
            instance->processBlock(block, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                {
                    const float y = block.getSample(c, i);
                    // Stays false once a single sample is NaN or infinite, in the first half
                    // second too.
                    finite = finite && std::isfinite(y);
                    // Only the second half counts, which leaves out whatever the start-up does. At
                    // 44100 Hz that is blocks 87 to 171, or 43520 samples over both channels, so
                    // an energy above 1.0 needs an RMS of only about 0.005: the test asks for
                    // sound, not for a level.
                    if (b > (int)(rate / 512))
                        energy += (double)y * y;
                }
        }
        instance->releaseResources();
        EXPECT_TRUE(finite);
        EXPECT_GT(energy, 1.0);
    }
}

// Run as a child: another process that runs an instance of the plug-in
// until the flag file is gone.
TEST_F(IndependentClient, ChildRunsAnInstance)
{
    // The variable carries the path of the flag file as well as the role. In an ordinary run it is
    // unset and the test skips itself.
    const char* flag = std::getenv("KPM_CLIENT_CHILD");
    if (flag == nullptr)
        GTEST_SKIP() << "only run as the child of RefusedInAnotherProcessWithoutACrash";
    auto description = describe();
    ASSERT_NE(description, nullptr);
    juce::String error;
    auto instance = format.createInstanceFromDescription(*description, 44100.0, 256, error);
    ASSERT_NE(instance, nullptr) << error;
    // Created only once the instance exists, so the parent can take the file as proof that the
    // plug-in is in use here. The instance then lives until the parent deletes the file.
    juce::File(flag).create();
    while (juce::File(flag).exists())
        juce::Thread::sleep(10);
}

TEST_F(IndependentClient, RefusedInAnotherProcessWithoutACrash)
{
    // Read before the child starts, since the scan itself has to load the plug-in.
    auto description = describe();
    ASSERT_NE(description, nullptr);

    const auto flag = root.getChildFile("lock-held");
    // Set only around the start: the child takes a copy of the environment at that moment. Left
    // set, it would make this process pass for the child and keep its TearDown from deleting the
    // root.
    setenv("KPM_CLIENT_CHILD", flag.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess holder;
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    ASSERT_TRUE(holder.start(juce::StringArray{self, "--gtest_filter=IndependentClient.ChildRunsAnInstance"}));
    unsetenv("KPM_CLIENT_CHILD");
    // Waits up to 30 seconds (3000 times 10 ms) for the child to load the plug-in and raise the
    // flag.
    for (int i = 0; i < 3000 && !flag.exists(); ++i)
        juce::Thread::sleep(10);
    ASSERT_TRUE(flag.exists());

    juce::String error;
    auto instance = format.createInstanceFromDescription(*description, 44100.0, 256, error);
    EXPECT_EQ(instance, nullptr);
    // The host shows nothing of the refusal: the log tells the user why.
    const auto log = root.getChildFile("home/Documents/OVIX/KPM/setting/ErrLog.log");
    EXPECT_TRUE(log.loadFileAsString().contains("Multiple Instance not allowed.")) << log.getFullPathName();

    // Ends the child's loop. Waiting for its exit keeps it from still using the root when the
    // environment deletes it.
    flag.deleteFile();
    holder.waitForProcessToFinish(5000);
}

TEST_F(IndependentClient, ParametersProgramsAndStateThroughTheHost)
{
    auto description = describe();
    ASSERT_NE(description, nullptr);
    juce::String error;
    auto instance = format.createInstanceFromDescription(*description, 44100.0, 256, error);
    ASSERT_NE(instance, nullptr) << error;
    instance->prepareToPlay(44100.0, 256);

    const char* names[] = {"Q7vFS",    "Q7vFP",    "K3.8vFS1", "K3.8vFS2", "K3.8vFS3",
                           "K3.8vFS4", "K3.8vFS5", "K3.8vPSW", "K3.8vPDL"};
    const auto& parameters = instance->getParameters();
    ASSERT_EQ(parameters.size(), 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(parameters[i]->getName(64), names[i]);
        EXPECT_TRUE(parameters[i]->isAutomatable());
        EXPECT_EQ(parameters[i]->getValue(), 0.0f);
    }
    parameters[1]->setValue(0.5f);
    EXPECT_EQ(parameters[1]->getValue(), 0.5f);
    // The text is on the MIDI scale of 0 to 127: 0.5 * 127 = 63.5, shown rounded up as 64.
    EXPECT_EQ(parameters[1]->getCurrentValueAsText(), "64");
    parameters[3]->setValue(1.0f);
    EXPECT_EQ(parameters[3]->getCurrentValueAsText(), "127");

    EXPECT_EQ(instance->getNumPrograms(), 128);
    // The number of programs is 128 in either case, but the program checks run only if program 0
    // has a name.
    const bool haveBank = instance->getProgramName(0).isNotEmpty();
    if (haveBank)
    {
        instance->setCurrentProgram(5);
        EXPECT_EQ(instance->getCurrentProgram(), 5);
    }

    juce::MemoryBlock state;
    instance->getStateInformation(state);
    ASSERT_GE(state.getSize(), 376u);

    // The first instance is still alive here: a second one in the same process is accepted, unlike
    // one in another process.
    auto second = format.createInstanceFromDescription(*description, 44100.0, 256, error);
    ASSERT_NE(second, nullptr) << error;
    second->prepareToPlay(44100.0, 256);
    second->setStateInformation(state.getData(), (int)state.getSize());
    juce::MemoryBlock again;
    second->getStateInformation(again);
    // Saving right after loading must give the same bytes, so a value that is saved but not
    // restored, or that changes from save to save, fails here.
    EXPECT_EQ(again, state);
    if (haveBank)
    {
        // Program 5 was chosen on the first instance only, so it can have come here only through
        // the state.
        EXPECT_EQ(second->getCurrentProgram(), 5);
    }
}

TEST_F(IndependentClient, TheHostOpensTheEditorAtTheFullLayoutsSize)
{
    // A bare X server has no window manager to make the atoms toolkits set
    // properties under; a host's desktop has them.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display for the editor";
    for (const char* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE"})
        XInternAtom(display, name, False);
    // The connection then stays open until the end of the test, because an X server may reset and
    // forget its atoms when its last client leaves.
    XSync(display, False);
    auto description = describe();
    ASSERT_NE(description, nullptr);
    juce::String error;
    auto instance = format.createInstanceFromDescription(*description, 44100.0, 256, error);
    ASSERT_NE(instance, nullptr) << error;
    instance->prepareToPlay(44100.0, 256);
    ASSERT_TRUE(instance->hasEditor());
    for (int round = 0; round < 2; ++round)
    {
        // Owned per round, so the editor is gone before the next round. createEditorIfNeeded
        // returns an editor that is still open, and the second round would then not test
        // reopening.
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getWidth(), 944);
        EXPECT_EQ(editor->getHeight(), 672);
    }
    XCloseDisplay(display);
}
} // namespace
