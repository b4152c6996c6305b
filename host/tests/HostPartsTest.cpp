// The host's parts one by one: graph, Internal format, choices of device,
// buffer size and MIDI input, preference, versions, pipe texts, dialogs.
#include "FakeDevice.h"
#include "FilterGraph.h"
#include "GraphDocumentComponent.h"
#include "InternalFilters.h"
#include "KPMDialogs.h"
#include "KPMHostPluginConnection.h"
#include "KPMHosting.h"
#include "KPMResource.h"
#include "KPMUtils.h"
#include "KPMVersionInfo.h"

#include "pluginterfaces/vst2.x/aeffect.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
using IO = juce::AudioProcessorGraph::AudioGraphIOProcessor;

class HostParts : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;

    static void pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }
};

// The channels the player gives the graph once a stereo device runs.
void stereo(FilterGraph& g)
{
    g.getGraph().setPlayConfigDetails(2, 2, 44100.0, 512);
    g.getGraph().prepareToPlay(44100.0, 512);
}

class ChangeCounter : public juce::ChangeListener
{
public:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

IO::IODeviceType kindOf(const juce::AudioProcessorGraph::Node::Ptr& node)
{
    auto* io = dynamic_cast<IO*>(node->getProcessor());
    return io != nullptr ? io->getType() : (IO::IODeviceType)-1;
}

// -- graph ---------------------------------------------------------------------------

TEST_F(HostParts, AFreshGraphHoldsTheThreeIONodesUnchanged)
{
    FilterGraph g;
    ASSERT_EQ(g.getNumFilters(), 3);
    EXPECT_FALSE(g.hasChangedSinceSaved());
    EXPECT_EQ(g.getNumConnections(), 0);
    const struct
    {
        IO::IODeviceType kind;
        double x, y;
    } expected[] = {{IO::audioInputNode, 0.5, 0.10000000149011612},
                    {IO::midiInputNode, 0.25, 0.10000000149011612},
                    {IO::audioOutputNode, 0.5, 0.8999999761581421}};
    for (int i = 0; i < 3; ++i)
    {
        const auto node = g.getNode(i);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(kindOf(node), expected[i].kind) << i;
        double x = -1, y = -1;
        g.getNodePosition(node->nodeID, x, y);
        EXPECT_EQ(x, expected[i].x) << i;
        EXPECT_EQ(y, expected[i].y) << i;
    }
    EXPECT_EQ(g.getNode(3), nullptr);
    EXPECT_EQ(g.getNode(-1), nullptr);
    EXPECT_FALSE(g.getConnection(0).has_value());
    EXPECT_EQ(FilterGraph::midiChannelNumber, 4096);
}

TEST_F(HostParts, PositionsAreClampedWhenSetAndNeverLeftNonFinite)
{
    FilterGraph g;
    const auto id = g.getNode(0)->nodeID;
    const struct
    {
        double in, stored;
    } cases[] = {{-0.5, 0.0}, {1.7, 1.0},          {0.3, 0.3},      {0.0, 0.0},
                 {1.0, 1.0},  {std::nan(""), 0.5}, {HUGE_VAL, 0.5}, {-HUGE_VAL, 0.5}};
    for (const auto& c : cases)
    {
        g.setNodePosition(id, c.in, c.in);
        double x = -1, y = -1;
        g.getNodePosition(id, x, y);
        EXPECT_EQ(x, c.stored) << c.in;
        EXPECT_EQ(y, c.stored) << c.in;
    }
    double x = 7, y = 7;
    g.getNodePosition(FilterGraph::NodeID{9999}, x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    g.setNodePosition(FilterGraph::NodeID{9999}, 0.2, 0.2); // no node: nothing
}

TEST_F(HostParts, EachSuccessfulEditBroadcastsOneChangeMessageAndARefusedOneNone)
{
    FilterGraph g;
    stereo(g);
    ChangeCounter counter;
    g.addChangeListener(&counter);
    const auto in = g.getNode(0)->nodeID, midi = g.getNode(1)->nodeID, out = g.getNode(2)->nodeID;
    const int midiChannel = FilterGraph::midiChannelNumber;

    struct Edit
    {
        const char* what;
        std::function<void()> run;
        int messages;
    };
    const Edit edits[] = {
        {"audio in to out", [&] { EXPECT_TRUE(g.addConnection(in, 0, out, 0)); }, 1},
        {"same again", [&] { EXPECT_FALSE(g.addConnection(in, 0, out, 0)); }, 0},
        {"MIDI into an output", [&] { EXPECT_FALSE(g.addConnection(midi, midiChannel, out, midiChannel)); }, 0},
        {"remove it", [&] { g.removeConnection(in, 0, out, 0); }, 1},
        {"remove it again", [&] { g.removeConnection(in, 0, out, 0); }, 0},
        {"second channel", [&] { EXPECT_TRUE(g.addConnection(in, 1, out, 1)); }, 1},
        {"disconnect the input", [&] { g.disconnectFilter(in); }, 1},
        {"disconnect it again", [&] { g.disconnectFilter(in); }, 0},
        {"no illegal connections", [&] { g.removeIllegalConnections(); }, 0},
        {"remove the MIDI node", [&] { g.removeFilter(midi); }, 1},
        {"remove a missing node", [&] { g.removeFilter(FilterGraph::NodeID{4242}); }, 0},
        {"a null description", [&] { EXPECT_FALSE(g.addFilter(nullptr, 0.1, 0.1)); }, 0},
        {"clear", [&] { g.clear(); }, 1},
    };
    for (const auto& e : edits)
    {
        counter.count = 0;
        e.run();
        pump(30);
        EXPECT_EQ(counter.count, e.messages) << e.what;
    }
    EXPECT_EQ(g.getNumFilters(), 0);
    g.removeChangeListener(&counter);
}

TEST_F(HostParts, AConnectionIsFoundByItsFourFieldsAndByIndex)
{
    FilterGraph g;
    stereo(g);
    const auto in = g.getNode(0)->nodeID, out = g.getNode(2)->nodeID;
    ASSERT_TRUE(g.canConnect(in, 1, out, 0));
    ASSERT_TRUE(g.addConnection(in, 1, out, 0));
    ASSERT_TRUE(g.getConnectionBetween(in, 1, out, 0).has_value());
    EXPECT_FALSE(g.getConnectionBetween(in, 0, out, 0).has_value());
    ASSERT_EQ(g.getNumConnections(), 1);
    EXPECT_EQ(g.getConnection(0)->source.channelIndex, 1);
    EXPECT_FALSE(g.getConnection(1).has_value());
}

TEST_F(HostParts, TheInternalFormatGoesByTheNameAlone)
{
    InternalPluginFormat format;
    EXPECT_EQ(format.getName(), "Internal");
    EXPECT_EQ(format.getDescriptionFor(3), nullptr);
    EXPECT_EQ(format.getDescriptionFor(-1), nullptr);
    const struct
    {
        int type;
        IO::IODeviceType kind;
    } kinds[] = {{InternalPluginFormat::audioInFilter, IO::audioInputNode},
                 {InternalPluginFormat::audioOutFilter, IO::audioOutputNode},
                 {InternalPluginFormat::midiInFilter, IO::midiInputNode}};
    for (const auto& k : kinds)
    {
        auto made = format.createInstanceFromDescription(*format.getDescriptionFor(k.type));
        auto* io = dynamic_cast<IO*>(made.get());
        ASSERT_NE(io, nullptr) << k.type;
        EXPECT_EQ(io->getType(), k.kind);
        EXPECT_EQ(KPMHosting::getNativeHandle(io), nullptr);
    }
    juce::PluginDescription odd;
    odd.name = "Audio Output";
    odd.pluginFormatName = "VST";
    odd.fileOrIdentifier = "/nowhere/else.so";
    odd.numInputChannels = 17;
    auto out = format.createInstanceFromDescription(odd);
    auto* io = dynamic_cast<IO*>(out.get());
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(io->getType(), IO::audioOutputNode);
    odd.name = "audio output";
    EXPECT_EQ(format.createInstanceFromDescription(odd), nullptr);
    EXPECT_FALSE(format.fileMightContainThisPluginType("/any/file.so"));
}

TEST_F(HostParts, AddFilterKeepsItsPositionAndReportsWhyAPlugInFails)
{
    FilterGraph g;
    InternalPluginFormat format;
    ASSERT_TRUE(g.addFilter(format.getDescriptionFor(InternalPluginFormat::audioOutFilter), 1.7, -0.5));
    const auto node = g.getNode(3);
    ASSERT_NE(node, nullptr);
    double x = 0, y = 0;
    g.getNodePosition(node->nodeID, x, y);
    EXPECT_EQ(x, 1.7);
    EXPECT_EQ(y, -0.5);

    juce::PluginDescription missing;
    missing.pluginFormatName = "VST";
    missing.fileOrIdentifier = "/nonexistent/KPMPlugin.so";
    juce::String error;
    g.setChangedFlag(false);
    EXPECT_FALSE(g.addFilter(&missing, 0.5, 0.5, &error));
    EXPECT_TRUE(error.isNotEmpty());
    EXPECT_EQ(g.getNumFilters(), 4);
    EXPECT_FALSE(g.hasChangedSinceSaved());
}

TEST_F(HostParts, AGraphWithoutASizeStillGetsFinitePositions)
{
    EXPECT_EQ(GraphDocumentComponent::proportion(300, 0), 0.5);
    EXPECT_EQ(GraphDocumentComponent::proportion(300, 600), 0.5);
    EXPECT_EQ(GraphDocumentComponent::proportion(250, 1000), 0.25);
    GraphDocumentComponent component(nullptr);
    InternalPluginFormat format;
    ASSERT_TRUE(component.createNewPlugin(format.getDescriptionFor(InternalPluginFormat::midiInFilter), 300, 250));
    double x = 0, y = 0;
    component.graph.getNodePosition(component.graph.getNode(3)->nodeID, x, y);
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(y, 0.5);
}

TEST_F(HostParts, AFilterGraphFileReadsBackWhatWasWritten)
{
    const auto file = juce::File::createTempFile(".filtergraph");
    FilterGraph g;
    stereo(g);
    const auto in = g.getNode(0)->nodeID, midi = g.getNode(1)->nodeID, out = g.getNode(2)->nodeID;
    ASSERT_TRUE(g.addConnection(in, 0, out, 1));
    g.getNode(2)->properties.set("uiLastX", 40);
    EXPECT_EQ(g.getDocumentTitle(), "Unnamed");
    ASSERT_TRUE(g.saveDocument(file).wasOk());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(text.contains("<STATE>0.</STATE>"));

    FilterGraph back;
    stereo(back);
    back.clear();
    ASSERT_TRUE(back.loadDocument(file).wasOk());
    ASSERT_EQ(back.getNumFilters(), 3);
    EXPECT_EQ(kindOf(back.getNodeForId(midi)), IO::midiInputNode);
    EXPECT_EQ((int)back.getNodeForId(out)->properties["uiLastX"], 40);
    EXPECT_TRUE(back.getConnectionBetween(in, 0, out, 1).has_value());
    double x = 0, y = 0;
    back.getNodePosition(out, x, y);
    EXPECT_EQ(y, (double)0.9f);

    const auto foreign = juce::File::createTempFile(".filtergraph");
    // Each refused at once with the graph untouched: another root, an
    // instruction inside the root (the framework's parser never returns from
    // it), a FIFO that would block the open.
    const auto fifo = foreign.getSiblingFile(foreign.getFileName() + ".fifo");
    ASSERT_EQ(mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    struct Refused
    {
        const char* text;
        juce::File file;
    } const refused[] = {
        {"<OTHER/>", foreign},
        {"<FILTERGRAPH>x<?p?>y</FILTERGRAPH>", foreign},
        {nullptr, fifo},
    };
    for (const auto& r : refused)
    {
        if (r.text != nullptr)
            r.file.replaceWithText(r.text);
        EXPECT_EQ(back.loadDocument(r.file).getErrorMessage(), "Not a valid filter graph file")
            << r.file.getFullPathName();
        EXPECT_EQ(back.getNumFilters(), 3);
    }
    fifo.deleteFile();
    foreign.replaceWithText("<FILTERGRAPH/>");
    EXPECT_TRUE(back.loadDocument(foreign).wasOk());
    EXPECT_EQ(back.getNumFilters(), 0);
    file.deleteFile();
    foreign.deleteFile();
}

// -- choices -----------------------------------------------------------------------

TEST(HostChoices, TheBufferSizeIsTheOfferedOneAtOrBelowThePreferred)
{
    const juce::Array<int> offered{64, 128, 256};
    const struct
    {
        int preferred, chosen;
    } cases[] = {{100, 64}, {128, 128}, {300, 256}, {1024, 256}, {32, 64}, {64, 64}, {256, 256}, {200, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(KPMUtils::chooseBufferSize(offered, c.preferred), c.chosen) << c.preferred;
    // A server that owns the size offers only that one.
    EXPECT_EQ(KPMUtils::chooseBufferSize({1024}, 256), 1024);
    EXPECT_EQ(KPMUtils::chooseBufferSize({}, 256), 512);
}

TEST(HostChoices, TheLaterDeviceNamedForTheInterfaceWins)
{
    const juce::String target = "OVIX Q7vK3.8v Audio";
    const struct
    {
        juce::StringArray names;
        juce::String chosen;
    } cases[] = {
        {{"system", "OVIX Q7vK3.8v Audio", "OVIX Q7vK3.8v Audio (2)"}, "OVIX Q7vK3.8v Audio (2)"},
        {{"OVIX Q7vK3.8v Audio #1", "system", "OVIX Q7vK3.8v Audio #2", "other"}, "OVIX Q7vK3.8v Audio #2"},
        {{"system", "ovix q7vk3.8v audio"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KPMUtils::lastNameContaining(c.names, target), c.chosen) << c.names.joinIntoString(",");
}

TEST(HostChoices, MidiInputIsTheExactNameElseTheFirstCaseBlindMatch)
{
    const juce::String target = "Ovix Q7vK3.8v MIDI";
    const struct
    {
        juce::StringArray names;
        int chosen;
    } cases[] = {
        {{"Through", "OVIX Q7VK3.8V MIDI 20:0", "Ovix Q7vK3.8v MIDI"}, 2},
        {{"Through", "x OVIX Q7VK3.8V MIDI 20:0", "ovix q7vk3.8v midi"}, 1},
        {{"Through", "Ovix Q7vK3.8v"}, -1},
        {{}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KPMUtils::chooseMidiInput(c.names, target), c.chosen) << c.names.joinIntoString(",");
}

TEST_F(HostParts, ThePreferredBufferSizeLivesInTheSettingsFile)
{
    const auto config = juce::File::createTempFile("config");
    ASSERT_TRUE(config.createDirectory().wasOk());
    setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ(KPMUtils::settingsFile(), config.getChildFile("OVIX/KPM Plug-in Host.settings"));
    EXPECT_EQ(KPMUtils::getPreferredBufferSize(), 512);
    KPMUtils::setPreferredBufferSize(256);
    // What another process reads: the file itself.
    auto xml = juce::XmlDocument::parse(KPMUtils::settingsFile());
    ASSERT_NE(xml, nullptr);
    const auto* value = xml->getChildByAttribute("name", "PreferredBufferSize");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getStringAttribute("val"), "256");
    EXPECT_EQ(KPMUtils::getPreferredBufferSize(), 256);

    for (const char* text : {"abc", "", "12abc", "-64", "99999999999"})
    {
        juce::PropertiesFile file(KPMUtils::settingsFile(), KPMUtils::settingsOptions());
        file.setValue("PreferredBufferSize", juce::String(text));
        file.saveIfNeeded();
        EXPECT_EQ(KPMUtils::getPreferredBufferSize(), 512) << text;
    }
    config.deleteRecursively();
    unsetenv("XDG_CONFIG_HOME");
}

// -- versions ------------------------------------------------------------------------

TEST(HostVersions, TheUsbDeviceValueGivesItsText)
{
    const struct
    {
        unsigned value;
        const char* text;
    } cases[] = {{0x1000, "v1.0.0"}, {0x1010, "LE v1.0.0"}, {0x1020, ""},      {0x30ff, ""},
                 {0x9001, "v9.0.0"}, {0xF00F, "v15.0.0"},   {0x0000, "v0.0.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(KPMVersionInfo::usbVersionText(c.value), c.text) << std::hex << c.value;
}

TEST(HostVersions, OnlyAnIdentityReplyOfTheFamilyGivesTheSystemVersion)
{
    using B = std::vector<juce::uint8>;
    const B reply{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x7D, 0x48, 0, 1, 0, 0, 2, 1, 0, 0xF7};
    auto with = [&](int at, juce::uint8 v)
    {
        auto b = reply;
        b[(size_t)at] = v;
        return b;
    };
    const struct
    {
        const char* what;
        B bytes;
        const char* version;
    } cases[] = {
        {"reply", reply, "v2.1.0"},
        {"second family", with(6, 0x49), "v2.1.0"},
        {"other family", with(6, 0x47), ""},
        {"short", B(reply.begin(), reply.begin() + 14), ""},
        {"other maker", with(5, 0x41), ""},
        {"not a reply", with(4, 0x01), ""},
        {"digit out of range", with(12, 10), ""},
        {"our own message head", B{0xF0, 0x7D, 0x7F, 0x06, 0x02, 0x7D, 0x48, 0, 0, 0, 0, 1, 2, 3, 0xF7}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KPMVersionInfo::identityVersion(c.bytes.data(), c.bytes.size()), c.version) << c.what;
}

TEST(HostVersions, TheQueryAsksUntilAnsweredAndSaysNoDetectionWithoutADriver)
{
    using Bytes = kpm::devio::FakeDevice::Bytes;
    {
        kpm::devio::FakeDevice device;
        device.install();
        device.setPresent(false);
        KPMVersionInfo::updateDeviceVersionInfo();
        EXPECT_EQ(KPMVersionInfo::driverVersion, "No Detection");
        EXPECT_EQ(KPMVersionInfo::getMpuVersion(), "No Detection");
        EXPECT_EQ(KPMVersionInfo::usbDeviceVersion, "No Detection");
    }
    const Bytes request{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    for (const bool answers : {true, false})
    {
        kpm::devio::FakeDevice device;
        device.install();
        device.setInfoText("Driver 2.3");
        device.setInfoNumber(0x1010);
        device.setResponder(
            [&](const Bytes& sent) -> std::vector<Bytes>
            {
                if (sent == request && answers)
                    return {{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x7D, 0x48, 0, 1, 0, 0, 2, 1, 0, 0xF7}};
                return {};
            });
        KPMVersionInfo::mpuVersion = {};
        KPMVersionInfo::updateDeviceVersionInfo();
        EXPECT_EQ(KPMVersionInfo::driverVersion, "Driver 2.3");
        EXPECT_EQ(KPMVersionInfo::usbDeviceVersion, "LE v1.0.0");
        int requests = 0;
        for (const auto& s : device.sent())
            requests += s == request ? 1 : 0;
        if (answers)
        {
            EXPECT_EQ(KPMVersionInfo::getMpuVersion(), "v2.1.0");
            EXPECT_EQ(requests, 1);
        }
        else
        {
            EXPECT_EQ(KPMVersionInfo::getMpuVersion(), "");
            EXPECT_EQ(requests, 4);
        }
    }
}

TEST(HostVersions, TheVersionComesFromTheFilesNoteWithoutLoadingIt)
{
    EXPECT_EQ(KPMUtils::getFileVersion(juce::File(KPM_HOST_PATH)), KPM_VERSION);
    EXPECT_EQ(KPMUtils::getFileVersion(juce::File(KPM_PLUGIN_PATH)), KPM_VERSION);
    EXPECT_EQ(KPMUtils::getFileVersion(juce::File("/nonexistent")), "");
    const auto text = juce::File::createTempFile(".txt");
    text.replaceWithText("\x7f"
                         "ELF but not really");
    EXPECT_EQ(KPMUtils::getFileVersion(text), "");
    text.deleteFile();
    // A binary of ours without the note: this test program.
    EXPECT_EQ(KPMUtils::getFileVersion(juce::File::getSpecialLocation(juce::File::currentExecutableFile)), "");
}

// -- state -----------------------------------------------------------------------------

namespace fake
{
juce::MemoryBlock chunk;
juce::pointer_sized_int chunkSize = 0;
juce::MemoryBlock received;

VstIntPtr dispatcher(AEffect*, int opcode, int, VstIntPtr value, void* ptr, float)
{
    if (opcode == effGetChunk)
    {
        *static_cast<void**>(ptr) = chunk.getData();
        return chunkSize;
    }
    if (opcode == effSetChunk)
        received = juce::MemoryBlock(ptr, (size_t)value);
    return 0;
}
} // namespace fake

TEST(HostState, TheChunkIsTakenWholeUpTo64MegabytesAndNothingEmptyIsHandedBack)
{
    AEffect effect{};
    effect.dispatcher = fake::dispatcher;
    fake::chunk.setSize(100);
    fake::chunk.fillWith(7);
    const struct
    {
        juce::pointer_sized_int size;
        size_t taken;
    } cases[] = {{100, 100}, {1, 1}, {0, 0}, {-5, 0}, {KPMHosting::maxStateBytes + 1, 0}};
    for (const auto& c : cases)
    {
        fake::chunkSize = c.size;
        EXPECT_EQ(KPMHosting::getChunk(&effect).getSize(), c.taken) << c.size;
    }
    EXPECT_TRUE(KPMHosting::getChunk(nullptr).isEmpty());
    EXPECT_FALSE(KPMHosting::setChunk(&effect, {}));
    const juce::MemoryBlock state("abc\0def", 7);
    EXPECT_TRUE(KPMHosting::setChunk(&effect, state));
    EXPECT_EQ(fake::received, state);
}

TEST(HostTempo, ThePlayHeadGivesTheTempoSet)
{
    KPMPlayHead head;
    EXPECT_EQ(*head.getPosition()->getBpm(), 120.0);
    head.setTempo(140.0);
    EXPECT_EQ(*head.getPosition()->getBpm(), 140.0);
    head.setTempo(std::nan(""));
    head.setTempo(0.0);
    EXPECT_EQ(head.getTempo(), 140.0);
    EXPECT_FALSE(head.getPosition()->getIsPlaying());
}

// -- pipe -------------------------------------------------------------------------------

class RecordingConnection : public KPMHostPluginConnection
{
public:
    std::atomic<int> connected{0}, disconnected{0};

protected:
    void deviceConnected() override { ++connected; }
    void deviceDisconnected() override { ++disconnected; }
};

void writeFrame(juce::NamedPipe& pipe, const void* bytes, juce::uint32 size, juce::uint32 magic = 0xf2b49e2c)
{
    juce::MemoryBlock frame;
    for (auto v : {magic, size})
        for (int i = 0; i < 4; ++i)
        {
            const auto b = (juce::uint8)(v >> (8 * i));
            frame.append(&b, 1);
        }
    frame.append(bytes, size);
    pipe.write(frame.getData(), (int)frame.getSize(), 1000);
}

void writeText(juce::NamedPipe& pipe, const char* text) { writeFrame(pipe, text, (juce::uint32)strlen(text) + 1); }

bool readFrame(juce::NamedPipe& pipe, juce::MemoryBlock& payload, int timeout);

// Runs the message loop until done() holds (or a generous limit passes): the
// pipe's reader thread and the posted calls come when the machine lets them.
bool pumpUntil(const std::function<bool()>& done)
{
    const auto limit = juce::Time::getMillisecondCounter() + 20000;
    while (!done() && juce::Time::getMillisecondCounter() < limit)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

// Asks until the host answers: every frame written before the answered one
// has then been read, whatever the reader thread dropped on the way (a
// dropped frame takes what follows it within 20 ms).
bool answersAgain(juce::NamedPipe& pipe)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    for (int tries = 0; tries < 40; ++tries)
    {
        writeText(pipe, "KPM_PLUGIN_HOST_INQUIRY_REQUEST");
        juce::MemoryBlock answer;
        if (readFrame(pipe, answer, 500))
            return true;
    }
    return false;
}

bool readFrame(juce::NamedPipe& pipe, juce::MemoryBlock& payload, int timeout)
{
    juce::uint8 head[8];
    if (pipe.read(head, 8, timeout) != 8)
        return false;
    const auto size = (juce::uint32)head[4] | ((juce::uint32)head[5] << 8);
    payload.setSize(size);
    return pipe.read(payload.getData(), (int)size, timeout) == (int)size;
}

TEST_F(HostParts, ThePipeAnswersExactlyTheLinksTextsAndRefusesTheRest)
{
    const auto folder = juce::File::createTempFile("pipe");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    const auto path = folder.getChildFile("KPM_HOST_PLUGIN_CONNECTION.1").getFullPathName();
    RecordingConnection host;
    ASSERT_TRUE(host.createPipe(path));
    juce::NamedPipe plugin;
    ASSERT_TRUE(plugin.openExisting(path));

    writeText(plugin, "KPM_PLUGIN_HOST_INQUIRY_REQUEST");
    juce::MemoryBlock answer;
    ASSERT_TRUE(readFrame(plugin, answer, 2000));
    EXPECT_EQ(answer, juce::MemoryBlock("KPM_HOST_INQUIRY_IS_KPM_HOST", 29));

    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        int connected, disconnected;
        bool inquiry;
    } cases[] = {
        {"wrong case", juce::MemoryBlock("kpm_device_connected", 21), 0, 0, false},
        {"longer text", juce::MemoryBlock("KPM_DEVICE_CONNECTEDX", 22), 0, 0, false},
        {"connected", juce::MemoryBlock("KPM_DEVICE_CONNECTED", 21), 1, 0, false},
        {"disconnected", juce::MemoryBlock("KPM_DEVICE_DISCONNECTED", 24), 1, 1, false},
        {"wrong case inquiry", juce::MemoryBlock("KPM_HOST_INQUIRY_received", 26), 1, 1, false},
        {"inquiry received", juce::MemoryBlock("KPM_HOST_INQUIRY_RECEIVED", 26), 1, 1, true},
    };
    for (const auto& c : cases)
    {
        writeFrame(plugin, c.bytes.getData(), (juce::uint32)c.bytes.getSize());
        pumpUntil(
            [&]
            {
                return host.connected.load() == c.connected && host.disconnected.load() == c.disconnected &&
                       host.inquiryReceived.load() == c.inquiry;
            });
        pump(60);
        EXPECT_EQ(host.connected.load(), c.connected) << c.what;
        EXPECT_EQ(host.disconnected.load(), c.disconnected) << c.what;
        EXPECT_EQ(host.inquiryReceived.load(), c.inquiry) << c.what;
    }

    // An oversized frame and a foreign header are dropped; the link goes on.
    std::vector<char> big(65, 'A');
    std::memcpy(big.data(), "KPM_DEVICE_CONNECTED", 21);
    writeFrame(plugin, big.data(), (juce::uint32)big.size());
    ASSERT_TRUE(answersAgain(plugin));
    writeFrame(plugin, "KPM_DEVICE_CONNECTED", 21, 0x12345678);
    ASSERT_TRUE(answersAgain(plugin));
    pump(60);
    EXPECT_EQ(host.connected.load(), 1);
    writeText(plugin, "KPM_DEVICE_CONNECTED");
    EXPECT_TRUE(pumpUntil([&] { return host.connected.load() == 2; }));

    // A notification still on its way when the end goes is dropped.
    writeText(plugin, "KPM_DEVICE_DISCONNECTED");
    juce::Thread::sleep(100);
    host.disconnect();
    pump(50);
    EXPECT_EQ(host.disconnected.load(), 1);
    plugin.close();
    folder.deleteRecursively();
}

// -- look and dialogs -------------------------------------------------------------------

TEST_F(HostParts, TheNineteenImagesHaveTheirSizes)
{
    const int sizes[KPMResource::numImages][2] = {
        {446, 281}, {143, 37}, {48, 17}, {48, 17}, {309, 220}, {309, 220}, {100, 30}, {100, 30}, {70, 30}, {70, 30},
        {70, 30},   {70, 30},  {65, 30}, {65, 30}, {309, 177}, {70, 30},   {70, 30},  {70, 30},  {70, 30}};
    for (int i = 0; i < KPMResource::numImages; ++i)
    {
        auto image = KPMResource::loadImage(i);
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(image->getWidth(), sizes[i][0]) << i;
        EXPECT_EQ(image->getHeight(), sizes[i][1]) << i;
    }
    EXPECT_EQ(KPMResource::loadImage(19), nullptr);
    EXPECT_EQ(KPMResource::loadImage(-1), nullptr);
}

TEST(HostDialogs, ADialogMovedByOffsetsStays12PixelsInside)
{
    const juce::Rectangle<int> screen(0, 0, 1280, 1024);
    const struct
    {
        juce::Rectangle<int> moved, placed;
    } cases[] = {
        {{1200, 100, 309, 177}, {1280 - 12 - 309, 100, 309, 177}},
        {{-50, -40, 309, 177}, {12, 12, 309, 177}},
        {{400, 1000, 309, 177}, {400, 1024 - 12 - 177, 309, 177}},
        {{400, 300, 309, 177}, {400, 300, 309, 177}},
        {{100, 100, 1400, 177}, {12, 100, 1400, 177}}, // wider than the area: left edge wins
    };
    for (const auto& c : cases)
        EXPECT_EQ(KPMDialogWindow::confine(c.moved, screen), c.placed) << c.moved.toString();
}

TEST_F(HostParts, ALongMessageWrapsInsideItsTextArea)
{
    KPMMessageBoxComponent box(juce::String::repeatedString("a long message ", 20));
    EXPECT_EQ(box.getWidth(), 309);
    EXPECT_EQ(box.getHeight(), 177);
    auto& editor = box.getTextEditor();
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(41, 35, 227, 76));
    EXPECT_TRUE(editor.isMultiLine());
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_LE(editor.getTextWidth(), 227);
    EXPECT_GT(editor.getTextHeight(), 20);
}
} // namespace
