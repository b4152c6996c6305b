#pragma once

// What the editor's tests on the real engine share: the processor making the
// real controller and window, and a running instance with its window open.
#include "EditorTestSupport.h"
#include "GuiMain.h"
#include "KPMToolTip.h"
#include "KpmJuce_CombiXml.h"
#include "ProcessorTestSupport.h"
#include "controller/InstController.h"

#include <gtest/gtest.h>

#include <memory>

namespace kpmtest
{
// The processor makes the real controller and window; its messages to the
// user go nowhere.
inline void installEditorParts()
{
    prepareDisplay();
    InstancePartsFactory factory;
    factory.makeController = [](DspMain& d) { return std::make_unique<InstController>(d); };
    factory.makeEditor = [](DspMain& d) -> juce::AudioProcessorEditor*
    { return new GuiMain(d, dynamic_cast<InstController*>(d.getController()), true); };
    InstancePartsFactory::install(factory);
    DspMain::setMessagePresenter([](const juce::String&) {});
}

inline void removeEditorParts()
{
    InstancePartsFactory::install({});
    DspMain::setMessagePresenter(nullptr);
}

// The editor data (pictures, combination file) beside the bundles the
// processor's folder already links; copies, so a test that rewrites one
// leaves the staged file alone.
inline void copyEditorData()
{
    const juce::File staged(KPM_TEST_RESOURCES_DIR);
    const auto resources = ProcessorTest::installFolder().getChildFile("resources");
    for (const auto& f : staged.findChildFiles(juce::File::findFiles, false, "*.krc;Kpm_combi.xml"))
    {
        const auto target = resources.getChildFile(f.getFileName());
        if (!target.existsAsFile())
        {
            ASSERT_TRUE(f.copyFileTo(target)) << f.getFullPathName();
        }
    }
}

// A prepared instance on the real engine with its window made.
class InstanceWithEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        copyEditorData();
        KpmJuce_CombiXml::deleteInstance();
        installEditorParts();

        dsp = std::make_unique<DspMain>();
        dsp->setPlayConfigDetails(2, 2, 48000.0, 256);
        dsp->prepareToPlay(48000.0, 256);
        ASSERT_TRUE(dsp->_initIfNot());
        controller = dynamic_cast<InstController*>(dsp->getController());
        ASSERT_NE(controller, nullptr);
        editor.reset(dsp->createEditor());
        window = dynamic_cast<GuiMain*>(editor.get());
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        editor.reset();
        if (dsp != nullptr)
            dsp->releaseResources();
        dsp.reset();
        if (KPMToolTip::exists())
            KPMToolTip::deleteInstance();
        removeEditorParts();
        KpmJuce_CombiXml::deleteInstance();
    }

    std::unique_ptr<DspMain> dsp;
    InstController* controller = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    GuiMain* window = nullptr;
};
} // namespace kpmtest
