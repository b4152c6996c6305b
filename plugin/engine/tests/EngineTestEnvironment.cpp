/*
 * Gives the test process a private folder tree and points HOME and KPM_INSTALL_DIR into it before
 * the first test runs. The folder functions derive their paths from that one root, and
 * resetFolders empties the tree between tests. The tree is deleted after the last test.
 */
#include "EngineTestSupport.h"

#include "KErrorLog.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Empty until the environment's SetUp has run, so the folder functions are of use only from within
// tests and fixtures.
juce::File processRoot;

class EngineTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kpm-engine-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        processRoot = juce::File(pattern);

        const auto home = processRoot.getChildFile("home");
        ASSERT_TRUE(home.createDirectory().wasOk());
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        // Without a trailing separator on purpose: the engine appends it.
        setenv("KPM_INSTALL_DIR", processRoot.getChildFile("install").getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        KErrorLog::close();
        processRoot.deleteRecursively();
    }
};

// Registered during static initialisation, before main starts the tests. GoogleTest takes
// ownership and deletes the object.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new EngineTestEnvironment);
} // namespace

namespace EngineTest
{
juce::File root() { return processRoot; }
juce::File installFolder() { return processRoot.getChildFile("install"); }
juce::File documentsFolder() { return processRoot.getChildFile("home/Documents"); }
juce::File userSettingFolder() { return documentsFolder().getChildFile("OVIX/KPM/setting"); }

void resetFolders()
{
    KErrorLog::close();
    documentsFolder().deleteRecursively();
    installFolder().deleteRecursively();
    installFolder().createDirectory();
}

juce::String readLog() { return userSettingFolder().getChildFile("ErrLog.log").loadFileAsString(); }

bool logHasLine(const juce::String& line) { return juce::StringArray::fromLines(readLog()).contains(line); }
} // namespace EngineTest
