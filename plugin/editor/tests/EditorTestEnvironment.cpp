// The process of an editor test: JUCE's GUI side, and a private home and
// install folder so the pictures, settings and archives are the test's own.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
class EditorTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/kpm-editor-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = juce::File(pattern);
        ASSERT_TRUE(root.getChildFile("home").createDirectory().wasOk());
        ASSERT_TRUE(root.getChildFile("install/resources").createDirectory().wasOk());
        setenv("HOME", root.getChildFile("home").getFullPathName().toRawUTF8(), 1);
        setenv("KPM_INSTALL_DIR", root.getChildFile("install").getFullPathName().toRawUTF8(), 1);
        kpmtest::prepareDisplay();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override
    {
        gui.reset();
        root.deleteRecursively();
    }

private:
    juce::File root;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new EditorTestEnvironment);
} // namespace
