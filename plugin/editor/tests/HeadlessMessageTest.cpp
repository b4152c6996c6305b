// A process with no display, as a host that renders on a server or exports
// without a window runs the plug-in: every message the engine or the editor
// would show goes to the error log, nothing is shown and nothing crashes.
#include "AppInfo.h"
#include "KErrorLog.h"
#include "KException.h"
#include "KPMUtilities.h"
#include "ProcessorTestSupport.h"
#include "controller/InstController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
// Before anything in the process opens the window system.
[[maybe_unused]] const bool displayGone = [] { return unsetenv("DISPLAY") == 0; }();

void showReport(const juce::String& text) { KPMUtilities::KMessageBox(text); }

class Headless : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(std::getenv("DISPLAY"), nullptr);
        // What the plug-in installs: engine reports and notices in the
        // editor's message box.
        InstancePartsFactory factory;
        factory.makeController = [](DspMain& d) { return std::make_unique<InstController>(d); };
        InstancePartsFactory::install(factory);
        KException::setDialogFunction(&showReport);
        DspMain::setMessagePresenter([](const juce::String& text) { KPMUtilities::KMessageBox(text); });
    }
    void TearDown() override
    {
        KException::setDialogFunction(nullptr);
        DspMain::setMessagePresenter(nullptr);
        InstancePartsFactory::install({});
    }

    static juce::String log() { return KErrorLog::getLogFile().loadFileAsString(); }
    static int call(DspMain& dsp, int code, int a, int b, void* io)
    {
        return dynamic_cast<InstController*>(dsp.getController())->DirectCall(code, a, b, 0, io);
    }
};

// A folder inside the installed program's own, which no bank may use.
juce::String refusedFolder() { return juce::File(AppInfo::getInstallPath()).getChildFile("Banks").getFullPathName(); }

struct PostedCase
{
    const char* what;
    std::function<void(DspMain&, const juce::File& scratch)> post;
    juce::String text;
};

TEST_F(Headless, EveryMessageTheEngineShowsGoesToTheLog)
{
    const PostedCase cases[] = {
        {"unsupported rate", [](DspMain& dsp, const juce::File&) { dsp.prepareToPlay(22050.0, 256); },
         DspMain::unsupportedRateText},
        {"folder refused",
         [](DspMain& dsp, const juce::File&)
         {
             juce::String folder = refusedFolder();
             EXPECT_EQ(call(dsp, 51, 0, 0, &folder), 0);
         },
         "Folder " + refusedFolder() + " cannot be selected."},
        {"invalid patch",
         [](DspMain& dsp, const juce::File& scratch)
         {
             const auto file = scratch.getChildFile("broken.kpp");
             ASSERT_TRUE(file.replaceWithText("not a patch"));
             juce::String path = file.getFullPathName();
             EXPECT_EQ(call(dsp, 52, call(dsp, 40, 0, 0, nullptr), 3, &path), 0);
         },
         "Invalid Patch Data."},
        {"invalid bank",
         [](DspMain& dsp, const juce::File& scratch)
         {
             const auto file = scratch.getChildFile("broken.kpb");
             ASSERT_TRUE(file.replaceWithText("not a bank"));
             juce::String path = file.getFullPathName();
             EXPECT_EQ(call(dsp, 54, 0, 0, &path), 0);
         },
         "Invalid Bank Data."},
        {"access denied",
         [](DspMain& dsp, const juce::File& scratch)
         {
             // A folder stands where the file would go.
             juce::String path = scratch.getChildFile("banks").getFullPathName();
             EXPECT_EQ(call(dsp, 55, 0, 0, &path), 0);
         },
         "File Access Denied."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ProcessorTest::ScopedHome home;
        const auto scratch = juce::File::createTempFile("headless");
        ASSERT_TRUE(scratch.createDirectory().wasOk());
        {
            DspMain dsp;
            ASSERT_TRUE(dsp._initIfNot());
            // A bank folder with one bank, as a user has.
            const auto banks = scratch.getChildFile("banks");
            ASSERT_TRUE(banks.createDirectory().wasOk());
            auto& pm = dsp.getPatchManager();
            ASSERT_TRUE(pm.folderSetFolder(banks.getFullPathName()));
            ASSERT_TRUE(pm.folderSaveSetting());
            ASSERT_EQ(call(dsp, 58, 0, 0, nullptr), -1);
            c.post(dsp, scratch);
            ProcessorTest::pump(50);
            EXPECT_TRUE(log().contains("Not shown (no display): " + c.text)) << log();
        }
        scratch.deleteRecursively();
    }
}

TEST_F(Headless, TheEditorsBoxesAnswerCancelAndLeaveTheirTextInTheLog)
{
    const ProcessorTest::ScopedHome home;
    DspMain dsp;
    ASSERT_TRUE(dsp._initIfNot());
    KPMUtilities::KMessageBox("Please connect K3.8v.", "Error!");
    EXPECT_FALSE(KPMUtilities::KMessageBoxOkCancel("Patch has been edited. Are you sure?"));
    juce::Component content;
    content.setSize(309, 400);
    EXPECT_EQ(KPMUtilities::KShowModalDialog("Storing Patches", &content), 0);
    EXPECT_EQ(KPMUtilities::KShowModalDialogAt(&content, 10, 10), 0);
    for (const char* text : {"Please connect K3.8v.", "Patch has been edited. Are you sure?"})
        EXPECT_TRUE(log().contains(juce::String("Not shown (no display): ") + text)) << text;
}
} // namespace
