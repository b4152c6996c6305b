/*
 * Sets up the process the processor tests run in and gives them helpers to drive a DspMain. The
 * global environment builds a temporary root with a home and an install folder and points HOME and
 * KPM_INSTALL_DIR at them before the first test runs. The scoped helpers change process-wide state
 * and put it back when destroyed, so they have to outlive the instances that depend on them.
 */
#include "ProcessorTestSupport.h"

#include "ChainPatch.h"
#include "FlyWeight.h"
#include "KErrorLog.h"
#include "hosting/DspLoader.h"
#include "patch/PatchChunk.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace
{
// Set by the environment's SetUp; installFolder and ScopedHome build on it, so neither is usable
// during static initialisation.
juce::File processRoot;

// Links the bundles of `from` into `to`; a bundle `to` holds already is kept,
// so a fixture linked first stands in for the staged bundle of its name.
void linkBundles(const std::string& from, const std::string& to)
{
    // directory_iterator throws on an empty path, so an unset folder is passed over here.
    if (from.empty())
        return;
    for (const auto& entry : std::filesystem::directory_iterator(from))
    {
        const std::string link = to + "/" + entry.path().filename().string();
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // present; following it would report nothing there and create_symlink would then fail on
        // the existing name.
        if (entry.path().extension() == ".kpm" && !std::filesystem::exists(std::filesystem::symlink_status(link)))
            std::filesystem::create_symlink(entry.path(), link);
    }
}

class ProcessorTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The thread that creates the message manager becomes the message thread, and pump has to
        // be called on that thread.
        juce::MessageManager::getInstance();
        // A child started by a test keeps the parent's folders.
        if (std::getenv("KPM_PROCESSOR_CHILD") != nullptr)
        {
            // The variable holds the parent's root folder. Returning here leaves HOME and
            // KPM_INSTALL_DIR as the child inherited them.
            processRoot = juce::File(std::getenv("KPM_PROCESSOR_CHILD"));
            return;
        }
        // mkdtemp replaces the X characters in place, so this must be a writable array; afterwards
        // it holds the real path.
        char pattern[] = "/tmp/kpm-processor-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        processRoot = juce::File(pattern);
        const auto home = processRoot.getChildFile("home");
        ASSERT_TRUE(home.createDirectory().wasOk());
        const auto resources = processRoot.getChildFile("install/resources");
        ASSERT_TRUE(resources.createDirectory().wasOk());
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv("KPM_INSTALL_DIR", processRoot.getChildFile("install").getFullPathName().toRawUTF8(), 1);

        const char* staged = std::getenv("KPM_RESOURCES_DIR");
        linkBundles(KPM_PROCESSOR_FIXTURES_DIR, resources.getFullPathName().toStdString());
        linkBundles(staged != nullptr ? staged : KPM_TEST_RESOURCES_DIR, resources.getFullPathName().toStdString());
    }

    void TearDown() override
    {
        // A child must leave the folder to the parent, which still uses it. Symbolic links are not
        // followed by default, so the bundles they point to stay.
        if (std::getenv("KPM_PROCESSOR_CHILD") == nullptr)
            processRoot.deleteRecursively();
        // These objects go before the message manager, since their destructors may still need it.
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

// Registered during static initialisation, ahead of RUN_ALL_TESTS; GoogleTest takes ownership of
// the object, so it is not deleted here.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new ProcessorTestEnvironment);
} // namespace

namespace ProcessorTest
{
juce::File installFolder() { return processRoot.getChildFile("install"); }

ScopedHome::ScopedHome()
    : previous(juce::String::fromUTF8(std::getenv("HOME") != nullptr ? std::getenv("HOME") : ""))
{
    static int homes = 0;
    home = processRoot.getChildFile("homes").getChildFile(juce::String(++homes));
    EXPECT_TRUE(home.createDirectory().wasOk());
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
}

ScopedHome::~ScopedHome()
{
    // HOME is switched back first, so it does not name a folder that is being deleted.
    setenv("HOME", previous.toRawUTF8(), 1);
    home.deleteRecursively();
}

void pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

void RecordingController::midiControlReceived(const std::uint8_t* data, int length)
{
    MidiSeen seen;
    seen.bytes.assign(data, data + length);
    // Without a tuner stage or a loaded module both counters stay 0, which a test cannot tell from
    // a tuner that was not called.
    if (auto* tuner = dsp.getTunerStage(); tuner != nullptr && tuner->getModule() != nullptr)
    {
        seen.tunerCalls = static_cast<int>(tuner->getModule()->getParameter(0));
        seen.lastSegment = static_cast<int>(tuner->getModule()->getParameter(1));
    }
    midi.push_back(seen);
}

ScopedRecordingParts::ScopedRecordingParts()
{
    InstancePartsFactory factory;
    factory.makeController = [](DspMain& dsp) { return std::make_unique<RecordingController>(dsp); };
    InstancePartsFactory::install(factory);
}

// Installs an empty factory, not the one that was there before, so nesting two of these would end
// the outer one's effect early.
ScopedRecordingParts::~ScopedRecordingParts() { InstancePartsFactory::install({}); }

// The reference cast throws std::bad_cast when the instance was created without a
// ScopedRecordingParts in place.
RecordingController& recorderOf(DspMain& dsp) { return dynamic_cast<RecordingController&>(*dsp.getController()); }

bool loadDriveAmpPatch(DspMain& dsp)
{
    // A negative index means the patch has no current amp model, so a load that reports success
    // without one still counts as failed.
    return ChainPatch::loadDriveAmp(dsp) && dsp.getCurrentPatch()->floorGetCurrentAmpMdl() >= 0;
}

// Each sample depends only on its absolute frame, so a signal filled in pieces matches one filled
// at once. At 48000 the period is 960 frames, and frame 1000 repeats frame 40. The rate must be at
// least 50, or the period becomes 0 and the modulo divides by zero.
void fillSignal(juce::AudioBuffer<float>& buffer, int startFrame, double rate)
{
    // Decaying partials restarted every 20 ms: a crude plucked string.
    const int period = static_cast<int>(rate * 0.02);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const int frame = startFrame + i;
        const double t = (frame % period) / rate;
        const double env = std::exp(-t * 60.0);
        const double left = env * (0.5 * std::sin(2 * M_PI * 196.0 * t) + 0.2 * std::sin(2 * M_PI * 392.0 * t));
        const double right = env * 0.4 * std::sin(2 * M_PI * 247.0 * t + 0.3);
        buffer.setSample(0, i, static_cast<float>(left));
        if (buffer.getNumChannels() > 1)
            buffer.setSample(1, i, static_cast<float>(right));
    }
}

// The input needs two channels, and blockSizes must be non-empty and hold positive sizes, as a 0
// would keep the loop from advancing. With 1000 samples and sizes 256 and 100 the blocks are 256,
// 100, 256, 100, 256 and a last one cut to 32.
std::vector<std::vector<double>> render(DspMain& dsp, const juce::AudioBuffer<float>& input,
                                        const std::vector<int>& blockSizes)
{
    const int total = input.getNumSamples();
    std::vector<std::vector<double>> out(2, std::vector<double>((size_t)total, 0.0));
    juce::MidiBuffer midi;
    size_t which = 0;
    for (int done = 0; done < total;)
    {
        const int n = std::min(blockSizes[which % blockSizes.size()], total - done);
        ++which;
        juce::AudioBuffer<float> block(2, n);
        for (int c = 0; c < 2; ++c)
            block.copyFrom(c, 0, input, c, done, n);
        dsp.processBlock(block, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                out[(size_t)c][(size_t)(done + i)] = block.getSample(c, i);
        done += n;
    }
    return out;
}
} // namespace ProcessorTest
