#include "FlyWeight.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
// The panels need JUCE's message thread and desktop for the whole run.
class PanelsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The effects' pictures come from the staged bundles, the install
        // folder being the one that holds them.
        const char* staged = std::getenv("KPM_RESOURCES_DIR");
        const juce::File resources(staged != nullptr ? staged : KPM_TEST_RESOURCES_DIR);
        setenv("KPM_INSTALL_DIR", resources.getParentDirectory().getFullPathName().toRawUTF8(), 1);
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override
    {
        FlyWeight::deleteInstance();
        juce.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new PanelsEnvironment);
} // namespace
