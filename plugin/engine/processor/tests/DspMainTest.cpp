#include "ProcessorTestSupport.h"

#include "InstanceData.h"
#include "KErrorLog.h"
#include "KSettingsFile.h"
#include "KXMLLib.h"
#include "ProcessLock.h"
#include "assigner/Assigner.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

using namespace ProcessorTest;

namespace
{
// A bank folder of the test's own, kept in the global settings so that later
// instances find it.
void useBankFolder(DspMain& dsp)
{
    const auto folder = installFolder().getSiblingFile("banks");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    dsp.getPatchManager().folderSetFolder(folder.getFullPathName());
    ASSERT_TRUE(dsp.getPatchManager().folderSaveSetting());
}

double rms(const std::vector<double>& x, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += x[i] * x[i];
    return x.size() > from ? std::sqrt(sum / (double)(x.size() - from)) : 0.0;
}

juce::AudioBuffer<float> signal(int frames, double rate)
{
    juce::AudioBuffer<float> input(2, frames);
    fillSignal(input, 0, rate);
    return input;
}

// Puts the install folder's bundles aside for its lifetime, so the instances
// made meanwhile find none to load. Only while no instance lives: the
// loader that holds them goes with the last one.
class ScopedEmptyResources
{
public:
    ScopedEmptyResources()
    {
        EXPECT_TRUE(resources.moveFileTo(aside));
        EXPECT_TRUE(resources.createDirectory().wasOk());
    }
    ~ScopedEmptyResources()
    {
        resources.deleteRecursively();
        aside.moveFileTo(resources);
    }
    ScopedEmptyResources(const ScopedEmptyResources&) = delete;
    ScopedEmptyResources& operator=(const ScopedEmptyResources&) = delete;

private:
    const juce::File resources = installFolder().getChildFile("resources");
    const juce::File aside = installFolder().getChildFile("resources-aside");
};

void storeMasterLevel(float level)
{
    InstanceData_Setting setting;
    setting.MasterLv = level;
    ASSERT_TRUE(
        KSettingsFile::write(*InstanceData::createDocument(setting), KSettingsFile::locate(InstanceData::fileName)));
}

float storedMasterLevel()
{
    KXMLDocument document(KSettingsFile::locate(InstanceData::fileName));
    InstanceData_Setting setting;
    setting.MasterLv = -1.0f;
    EXPECT_TRUE(InstanceData::readSetting(document, setting));
    return setting.MasterLv;
}

class DspMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DspMain::setMessagePresenter(
            [this](const juce::String& text)
            {
                messages.add(text);
                onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            });
    }
    void TearDown() override
    {
        DspMain::setMessagePresenter(nullptr);
        EXPECT_FALSE(MultiInstance::exists());
    }

    juce::StringArray messages;
    bool onMessageThread = false;
};

struct RateCase
{
    double host;
    double internal;
    bool supported;
};

TEST_F(DspMainTest, HostRatesMapToTheInternalRates)
{
    const RateCase cases[] = {{44100, 44100, true},  {88200, 44100, true},  {48000, 48000, true}, {96000, 48000, true},
                              {192000, 48000, true}, {22050, 22050, false}, {32000, 32000, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.host);
        messages.clear();
        DspMain dsp;
        dsp.prepareToPlay(c.host, 256);
        EXPECT_EQ(dsp.getInternalRate(), c.internal);
        EXPECT_EQ(MultiInstance::getSampleRate(), c.internal);

        const auto out = render(dsp, signal((int)c.host / 4, c.host), {256});
        pump(20);
        if (c.supported)
        {
            EXPECT_GT(rms(out[0], 4096), 1e-3);
            EXPECT_TRUE(messages.isEmpty());
        }
        else
        {
            // The rate stages pass only silence; the message reaches the
            // user from the message thread.
            EXPECT_EQ(rms(out[0]) + rms(out[1]), 0.0);
            EXPECT_EQ(messages, juce::StringArray(DspMain::unsupportedRateText));
            EXPECT_TRUE(onMessageThread);
        }
    }
}

TEST_F(DspMainTest, MidiEventsSplitTheBlockWhereTheyLie)
{
    ScopedRecordingParts parts;
    DspMain dsp;
    dsp.prepareToPlay(44100, 256);
    recorderOf(dsp).tunerShown = true;

    juce::AudioBuffer<float> block = signal(256, 44100);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 1), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 2), 100);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 3), 100);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 4), 900); // past the end: at the end
    dsp.processBlock(block, midi);

    const auto& seen = recorderOf(dsp).midi;
    ASSERT_EQ(seen.size(), 4u);
    // The tuner runs on each non-empty segment: none before the first event,
    // [0, 100) before the second, nothing between the two at 100, then
    // [100, 256) before the one past the end.
    const int calls[] = {0, 1, 1, 2};
    const int lengths[] = {0, 100, 100, 156};
    for (size_t i = 0; i < seen.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].bytes, (std::vector<std::uint8_t>{0xB0, 7, (std::uint8_t)(i + 1)}));
        EXPECT_EQ(seen[i].tunerCalls, calls[i]);
        EXPECT_EQ(seen[i].lastSegment, lengths[i]);
    }
    EXPECT_EQ(static_cast<int>(dsp.getTunerStage()->getModule()->getParameter(0)), 2);
}

TEST_F(DspMainTest, InputSourceChoosesTheChannels)
{
    // Left carries the signal, right is silent.
    juce::AudioBuffer<float> input = signal(8192, 44100);
    input.clear(1, 0, input.getNumSamples());

    struct Case
    {
        int source;
        bool left, right;
    } cases[] = {{0, true, true}, {1, false, false}, {2, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        DspMain dsp;
        dsp.prepareToPlay(44100, 512);
        dsp.setInputSource(c.source);
        const auto out = render(dsp, input, {512});
        EXPECT_EQ(rms(out[0]) > 1e-3, c.left);
        EXPECT_EQ(rms(out[1]) > 1e-3, c.right);
        if (c.source == 0)
        {
            EXPECT_EQ(out[0], out[1]);
        }
    }
}

TEST_F(DspMainTest, StoredAndEditedSwitch)
{
    DspMain dsp;
    dsp.prepareToPlay(48000, 128);
    ASSERT_EQ(dsp.getActivePatch(), dsp.getCurrentPatch());
    dsp._switchOrgCur(curOrgOriginal);
    EXPECT_EQ(dsp.getActivePatch(), dsp.getOriginalPatch());
    EXPECT_EQ(dsp.getActiveState(), curOrgOriginal);
    // Already active: nothing happens, not even a fade.
    dsp._switchOrgCur(curOrgOriginal);
    EXPECT_EQ(dsp.getActivePatch(), dsp.getOriginalPatch());
    dsp._switchOrgCur(7);
    EXPECT_EQ(dsp.getActivePatch(), dsp.getOriginalPatch());

    // The switched-to patch plays once its fade-in has run.
    const auto out = render(dsp, signal(9600, 48000), {128});
    EXPECT_GT(rms(out[0], 4800), 1e-3);
    dsp._switchOrgCur(curOrgCurrent);
    EXPECT_EQ(dsp.getActivePatch(), dsp.getCurrentPatch());
    const auto back = render(dsp, signal(9600, 48000), {128});
    EXPECT_GT(rms(back[0], 4800), 1e-3);
}

TEST_F(DspMainTest, PatchSlotOperationsReportWhatHappened)
{
    DspMain dsp;
    dsp.prepareToPlay(44100, 256);
    ASSERT_TRUE(dsp._initIfNot());
    useBankFolder(dsp);
    auto& manager = dsp.getPatchManager();
    ASSERT_TRUE(manager.bankAddNew());
    const int bank = manager.bankGetCurrentIndex();
    ASSERT_GE(bank, 0);

    // A slot that does not exist leaves the patch index alone, so a later
    // store does not write the wrong slot.
    ASSERT_TRUE(dsp._setProgram(3));
    EXPECT_EQ(dsp.getPatchIndex(), 3);
    EXPECT_FALSE(dsp._setOriginal(500));
    EXPECT_EQ(dsp.getPatchIndex(), 3);
    EXPECT_TRUE(dsp._setOriginal(5));
    EXPECT_EQ(dsp.getPatchIndex(), 5);

    EXPECT_TRUE(dsp._storeAs(bank, 7));
    EXPECT_EQ(dsp.getPatchIndex(), 7);
    EXPECT_FALSE(dsp._storeAs(bank + 10, 7));

    // A save that fails (no slot 128) is reported as a failure and changes
    // nothing.
    EXPECT_FALSE(dsp._storeAs(bank, 128));
    EXPECT_EQ(dsp.getPatchIndex(), 7);
    const auto saved = installFolder().getSiblingFile("one.kpp");
    juce::MemoryBlock chunk;
    ASSERT_TRUE(PatchManager::makeEmptyPatchChunk(chunk));
    ASSERT_TRUE(saved.replaceWithData(chunk.getData(), chunk.getSize()));
    EXPECT_FALSE(dsp._storeAsFromFile(bank, 128, saved));
    EXPECT_EQ(dsp.getPatchIndex(), 7);
    EXPECT_TRUE(dsp._storeAsFromFile(bank, 9, saved));
    EXPECT_EQ(dsp.getPatchIndex(), 9);
    EXPECT_FALSE(dsp._storeAsFromFile(bank, 9, saved.getSiblingFile("missing.kpp")));

    // A FIFO picked in the dialog ends at once instead of freezing the host.
    const auto fifo = saved.getSiblingFile("pipe.kpp");
    ASSERT_EQ(mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE(dsp._storeAsFromFile(bank, 9, fifo));
    fifo.deleteFile();
}

TEST_F(DspMainTest, StoredBankNameIsTakenInsideTheBankFolder)
{
    const juce::File before = juce::File::getCurrentWorkingDirectory();
    // Keeps the services, and so the settings record, alive between the
    // instances below.
    DspMain keeper;
    ASSERT_TRUE(keeper._initIfNot());
    useBankFolder(keeper);
    ASSERT_TRUE(keeper.getPatchManager().bankAddNew());
    const juce::File bank(keeper.getPatchManager().bankGetCurrentPath());
    auto& setting = InstanceData::getInstance()->getSetting();

    struct Case
    {
        juce::String name;
        int index;
    } cases[] = {{bank.getFileName(), 4}, {bank.getFullPathName(), 4}, {"no such bank.kpb", 0}, {"", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        setting.BankFileName = c.name;
        setting.PatchIdx = 4;
        DspMain dsp;
        ASSERT_TRUE(dsp._initIfNot());
        EXPECT_EQ(dsp.getPatchIndex(), c.index);
        EXPECT_EQ(juce::File::getCurrentWorkingDirectory(), before);
    }
}

TEST_F(DspMainTest, AClosingInstanceStoresTheMasterLevelOnlyWhenItsOutputStageHasOne)
{
    // Without its bundle the output stage has no level to report; the one
    // stored is the user's and must outlive the failure.
    struct Case
    {
        const char* name;
        bool bundles;
        float set;
        float stored;
    } cases[] = {
        {"bundles missing", false, 0.25f, 0.7f}, {"set to 0.25", true, 0.25f, 0.25f}, {"set to 0", true, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedHome home;
        storeMasterLevel(0.7f);
        {
            std::unique_ptr<ScopedEmptyResources> empty;
            if (!c.bundles)
                empty = std::make_unique<ScopedEmptyResources>();
            DspMain dsp;
            ASSERT_TRUE(dsp._initIfNot());
            ASSERT_NE(dsp.getOutStage(), nullptr);
            ASSERT_EQ(dsp.getOutStage()->getModule() != nullptr, c.bundles);
            dsp.setMaster(c.set);
        }
        EXPECT_EQ(storedMasterLevel(), c.stored);
    }
}

TEST_F(DspMainTest, AFailedInitialisationIsRetriedWithoutDoingAnythingTwice)
{
    int attempts = 0;
    InstancePartsFactory factory;
    factory.makeAssigner = [&attempts](InstControllerIF&) -> std::unique_ptr<AssignerIF>
    {
        if (++attempts == 1)
            throw std::runtime_error("no assigner yet");
        return std::make_unique<Assigner>(nullptr);
    };
    InstancePartsFactory::install(factory);
    {
        DspMain dsp;
        EXPECT_FALSE(dsp._initIfNot());
        auto* controller = dsp.getController();
        auto* current = dsp.getCurrentPatch();
        EXPECT_EQ(MultiInstance::numRegistered(), 1);

        // Audio before the initialisation completed is left as it is.
        juce::AudioBuffer<float> block = signal(64, 44100);
        const juce::AudioBuffer<float> copy(block);
        juce::MidiBuffer midi;
        dsp.processBlock(block, midi);
        EXPECT_EQ(attempts, 2);
        EXPECT_TRUE(dsp.isInitialised());
        EXPECT_EQ(dsp.getController(), controller);
        EXPECT_EQ(dsp.getCurrentPatch(), current);
        EXPECT_EQ(MultiInstance::numRegistered(), 1);
    }
    InstancePartsFactory::install({});
}

TEST_F(DspMainTest, TwoInstancesInOneProcessKeepTheirOwnBlockSizes)
{
    auto first = std::make_unique<DspMain>();
    DspMain second;
    first->prepareToPlay(44100, 32);
    second.prepareToPlay(96000, 1024);
    EXPECT_EQ(ProcessLock::references(), 2);
    EXPECT_EQ(first->getController()->getBlockSize(), 32);
    EXPECT_EQ(second.getController()->getBlockSize(), 1024);
    EXPECT_EQ(first->getController()->getSampleRate(), 44100.0);
    EXPECT_EQ(second.getController()->getSampleRate(), 48000.0);

    // Each processes at its own size after the other last set the shared one.
    const auto a = render(*first, signal(4410, 44100), {32});
    const auto b = render(second, signal(9600, 96000), {1024});
    const auto a2 = render(*first, signal(4410, 44100), {32});
    EXPECT_GT(rms(a2[0], 2000), 1e-3);
    EXPECT_GT(rms(b[0], 4800), 1e-3);

    // The first instance's end does not give the process lock away.
    first.reset();
    EXPECT_EQ(ProcessLock::references(), 1);
}

// Runs DspMainChild in a new process: "refused" when its instance was.
juce::String runChild()
{
    setenv("KPM_PROCESSOR_CHILD", installFolder().getParentDirectory().getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const bool started =
        child.start(juce::StringArray{self, "--gtest_filter=DspMainChild.*", "--gtest_also_run_disabled_tests"});
    unsetenv("KPM_PROCESSOR_CHILD");
    if (!started)
        return juce::String("not started");
    const auto output = child.readAllProcessOutput();
    return child.getExitCode() == 0 && output.contains("[  PASSED  ] 1 test") ? juce::String("refused") : output;
}

// Run as a child process by SecondProcessIsRefused.
TEST(DspMainChild, RefusedWhileAnotherProcessRunsInstances)
{
    if (std::getenv("KPM_PROCESSOR_CHILD") == nullptr)
        GTEST_SKIP() << "only run as the child of SecondProcessIsRefused";
    try
    {
        DspMain dsp;
        FAIL() << "a second process made an instance";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), DspMain::multipleInstanceText);
    }
    // No host shows the refusal, and this process has no log open: the
    // refusal is appended to the log file the other process writes.
    EXPECT_TRUE(KErrorLog::getLogFile().loadFileAsString().contains(DspMain::multipleInstanceText));
}

TEST_F(DspMainTest, SecondProcessIsRefused)
{
    auto first = std::make_unique<DspMain>();
    DspMain second;
    EXPECT_EQ(runChild(), "refused");
    first.reset();
    // Still refused while any instance of this process lives.
    EXPECT_EQ(runChild(), "refused");
}

TEST_F(DspMainTest, LockFileMovesToThePrivateFolderWhenTheHomeHasNoRoom)
{
    const auto runtime = installFolder().getSiblingFile("runtime");
    ASSERT_TRUE(runtime.createDirectory().wasOk());
    ASSERT_EQ(chmod(runtime.getFullPathName().toRawUTF8(), 0700), 0);
    const juce::String savedHome = std::getenv("HOME");
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const juce::String savedRuntimeValue = savedRuntime != nullptr ? savedRuntime : "";
    setenv("HOME", installFolder().getSiblingFile("no-such-home").getFullPathName().toRawUTF8(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

    {
        ASSERT_EQ(ProcessLock::references(), 0);
        DspMain first;
        EXPECT_TRUE(runtime.getChildFile("OVIX-KPM").getChildFile(ProcessLock::name).existsAsFile());
        EXPECT_EQ(runChild(), "refused") << "the lock in the private folder keeps other processes out";
    }

    // With no place for a lock file at all nobody can be seen holding it, so
    // the instance is not refused.
    const auto notAFolder = installFolder().getSiblingFile("runtime-file");
    ASSERT_TRUE(notAFolder.replaceWithText("x"));
    setenv("XDG_RUNTIME_DIR", notAFolder.getFullPathName().toRawUTF8(), 1);
    EXPECT_NO_THROW(DspMain());

    setenv("HOME", savedHome.toRawUTF8(), 1);
    if (savedRuntime != nullptr)
        setenv("XDG_RUNTIME_DIR", savedRuntimeValue.toRawUTF8(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}
} // namespace
