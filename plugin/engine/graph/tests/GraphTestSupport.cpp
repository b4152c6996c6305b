/*
 * Gives the graph's tests a throwaway install folder and the helpers that fill it. A global test
 * environment creates the folder in /tmp before the first test, points HOME and KPM_INSTALL_DIR
 * into it and links the staged .kpm bundles; it deletes the folder after the last test. The
 * description helpers work on the same folder, so they need the environment to be set up.
 * FakeItem, the graph item used for sound and lifetime checks, is implemented at the end.
 */
#include "GraphTestSupport.h"

#include "FlyWeight.h"
#include "KErrorLog.h"
#include "KrcWriter.h"
#include "hosting/DspLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
juce::File processRoot;

class GraphTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char pattern[] = "/tmp/kpm-graph-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        processRoot = juce::File(pattern);
        const auto home = processRoot.getChildFile("home");
        ASSERT_TRUE(home.createDirectory().wasOk());
        // resources() is derived from processRoot, so it is usable only after the assignment
        // above.
        ASSERT_TRUE(GraphTest::resources().createDirectory().wasOk());
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv("KPM_INSTALL_DIR", processRoot.getChildFile("install").getFullPathName().toRawUTF8(), 1);

        // The staged bundles, linked so that the loader finds them where the
        // install folder keeps them.
        const std::string target = GraphTest::resources().getFullPathName().toStdString();
        for (const auto& entry : std::filesystem::directory_iterator(GraphTest::stagedResources()))
            if (entry.path().extension() == ".kpm")
                std::filesystem::create_symlink(entry.path(), target + "/" + entry.path().filename().string());
    }

    void TearDown() override
    {
        DspLoader::deleteInstance();
        FlyWeight::deleteInstance();
        KErrorLog::close();
        // The folder goes last, after the singletons and the log; the links in it are removed
        // without following them, so the staged bundles stay.
        processRoot.deleteRecursively();
    }
};

// Registered during static initialisation, before the tests run; googletest owns and deletes the
// object.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new GraphTestEnvironment);
} // namespace

namespace GraphTest
{
std::string stagedResources()
{
    if (const char* dir = std::getenv("KPM_RESOURCES_DIR"))
        return dir;
    return KPM_TEST_RESOURCES_DIR;
}

juce::File resources() { return processRoot.getChildFile("install/resources"); }

void writeDescription(const juce::String& type, const juce::String& xml)
{
    const auto source = processRoot.getChildFile("descriptions").getChildFile(type);
    // Starts from an empty folder, so the archive holds nothing from an earlier call. A failing
    // ASSERT here leaves only this helper, not the calling test.
    source.deleteRecursively();
    ASSERT_TRUE(source.createDirectory().wasOk());
    ASSERT_TRUE(source.getChildFile("EfxType.xml").replaceWithText(xml));
    std::string error;
    ASSERT_TRUE(krc::packFolder(source.getFullPathName().toStdString(),
                                resources().getChildFile(type + ".krc").getFullPathName().toStdString(), error))
        << error;
}

void removeDescription(const juce::String& type) { resources().getChildFile(type + ".krc").deleteFile(); }

std::atomic<int> FakeItem::live{0};

FakeItem::FakeItem(const char* name, Shape itemShape, double itemGain)
    : NetListItem(nullptr, kindNone)
    , shape(itemShape)
    , gain(itemGain)
{
    key = name;
    ++live;
}

FakeItem::~FakeItem() { --live; }

void FakeItem::processReplacing(double** in, double** out, int frames)
{
    ++processed;
    // Copied before the loop writes, because an output buffer may be the same memory as the dry
    // input.
    if (shape.dry >= 0)
        lastDry.assign(in[shape.dry], in[shape.dry] + frames);
    for (int s = 0; s < shape.outSignals; ++s)
    {
        const double* source = in[shape.inSignals == 1 ? 0 : s];
        for (int i = 0; i < frames; ++i)
            out[s][i] = gain * source[i];
    }
    // Both pointers are read whatever the shape, so a mono item also needs two entries in out.
    lastOut[0] = out[0];
    lastOut[1] = out[1];
}
} // namespace GraphTest
