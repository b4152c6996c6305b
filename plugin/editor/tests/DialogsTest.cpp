// Message boxes, modal runs whose caller goes, the splash and the choosers.
#include "AppInfo.h"
#include "EditorTestSupport.h"
#include "KDialog.h"
#include "KPMUtilities.h"
#include "KSplash.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <thread>

namespace
{
using kpmtest::whenRunning;

// These tests open real windows, so without a display they are skipped rather than failed.
class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!kpmtest::haveDisplay())
            GTEST_SKIP() << "no display";
    }

    // The cast result is dereferenced unchecked, so this suits only windows whose content is a
    // KDialog, not those showing a plain component.
    static KDialog& dialogOf(KDialogWindow& w) { return *dynamic_cast<KDialog*>(w.getContentComponent()); }
};

TEST_F(Dialogs, EscapeAnswersCancelAndOkAnswersTrue)
{
    // The handler has to be set before the call that opens the box, because that call returns only
    // once the box has been answered. The checks therefore run inside the modal loop.
    whenRunning(
        [](KDialogWindow& w)
        {
            EXPECT_EQ(w.getName(), "KPM Plug-in");
            EXPECT_EQ(w.getTitleBarHeight(), 0);
            auto& d = dialogOf(w);
            EXPECT_EQ(d.getMessage(), "Patch has been edited. Are you sure?");
            EXPECT_TRUE(d.getCancelButton().isShowing());
            // The two buttons overlap by two pixels: Cancel reaches from 150 to 220 while OK
            // starts at 218.
            EXPECT_EQ(d.getOkButton().getBounds(), juce::Rectangle<int>(218, 131, 70, 30));
            EXPECT_EQ(d.getCancelButton().getBounds(), juce::Rectangle<int>(150, 131, 70, 30));
            EXPECT_TRUE(kpmtest::matchesExpected(kpmtest::snapshot(d), "dialog-okcancel"));
            // Escape is sent as a real key, so the window needs the keyboard focus first.
            w.toFront(true);
            w.grabKeyboardFocus();
            kpmtest::pressKey(XK_Escape);
        });
    EXPECT_FALSE(KPMUtilities::KMessageBoxOkCancel("Patch has been edited. Are you sure?"));

    whenRunning(
        [](KDialogWindow& w)
        {
            auto& d = dialogOf(w);
            // The middle of the 70 by 30 button.
            kpmtest::clickAt(d.getOkButton(), {35, 15});
        });
    EXPECT_TRUE(KPMUtilities::KMessageBoxOkCancel("Patch has been edited. Are you sure?"));

    whenRunning([](KDialogWindow& w) { kpmtest::clickAt(dialogOf(w).getCancelButton(), {35, 15}); });
    EXPECT_FALSE(KPMUtilities::KMessageBoxOkCancel("Patch has been edited. Are you sure?"));
}

TEST_F(Dialogs, TheOkBoxHasNoCancelButton)
{
    // Set by the handler, so that the test fails if the box never appears and the checks inside
    // never run.
    bool shown = false;
    whenRunning(
        [&](KDialogWindow& w)
        {
            auto& d = dialogOf(w);
            EXPECT_EQ(d.getType(), KDialog::typeOk);
            EXPECT_FALSE(d.getCancelButton().isShowing());
            // A null parent tells that the button was never added to the box, not merely hidden.
            EXPECT_EQ(d.getCancelButton().getParentComponent(), nullptr);
            shown = true;
            kpmtest::clickAt(d.getOkButton(), {35, 15});
        });
    KPMUtilities::KMessageBox("File Access Denied.");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(KDialogWindow::running().isEmpty());
}

TEST_F(Dialogs, ABoxAskedFromAnotherThreadShowsOnTheMessageThread)
{
    // The message thread is blocked in join() here, so a call that waited for the box to be shown
    // or answered would hang the test.
    std::thread asker([] { KPMUtilities::KMessageBox("Invalid Bank Data."); });
    asker.join(); // it returned without waiting for anybody
    bool onMessageThread = false;
    juce::String message;
    // This is early enough although the request has already been made: the box needs the message
    // thread, which runs no messages until runUntil below.
    whenRunning(
        [&](KDialogWindow& w)
        {
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            message = dialogOf(w).getMessage();
            kpmtest::clickAt(dialogOf(w).getOkButton(), {35, 15});
        });
    // Waits for the box to close as well, since the handler writes to locals of this test and must
    // be done before they go.
    ASSERT_TRUE(kpmtest::runUntil([&] { return message.isNotEmpty() && KDialogWindow::running().isEmpty(); }));
    EXPECT_TRUE(onMessageThread);
    EXPECT_EQ(message, "Invalid Bank Data.");
}

TEST_F(Dialogs, ARunWhoseCallerGoesAnswersCancelled)
{
    // The caller (a section of an editor the host closes) is deleted while
    // the box runs; OK was never pressed by anyone still there.
    auto* caller = new juce::Component();
    juce::Component::SafePointer<juce::Component> watch(caller);
    // The caller dies while its own modal run is still on the stack; the SafePointer turns null
    // and proves it below.
    whenRunning([&](KDialogWindow&) { delete caller; });
    // A fallback that fires once. If the box outlives its caller, the click on OK ends the run
    // with true and the expectation fails, instead of the test hanging. If the run has already
    // ended, the list is empty and nothing is clicked.
    struct Later : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            if (auto r = KDialogWindow::running(); !r.isEmpty())
                kpmtest::clickAt(dynamic_cast<KDialog*>(r.getLast()->getContentComponent())->getOkButton(), {35, 15});
        }
    } later;
    later.startTimer(300);
    EXPECT_FALSE(KPMUtilities::KMessageBoxOkCancel("Patch has been edited. Are you sure?", caller));
    EXPECT_EQ(watch.getComponent(), nullptr);

    // A closing editor ends the runs its parts started.
    juce::Component editor;
    juce::Component section;
    editor.addAndMakeVisible(section);
    juce::Component content;
    content.setSize(100, 60);
    // The run was started for section, while the editor passed here is only its parent, so the
    // runs of child components have to be found too. A run ended this way answers 0.
    whenRunning([&](KDialogWindow&) { KDialogWindow::endRunsOf(&editor); });
    EXPECT_EQ(KPMUtilities::KShowModalDialog("Storing Patches", &content, &section), 0);
    EXPECT_EQ(content.getParentComponent(), nullptr); // left to its owner, not deleted
}

TEST_F(Dialogs, ModalDialogAtItsPlaceGivesTheContentsResult)
{
    // The content lives on the stack, so the window may show it but must not delete it.
    juce::Component content;
    content.setSize(120, 50);
    whenRunning(
        [&](KDialogWindow& w)
        {
            EXPECT_EQ(w.getContentComponent(), &content);
            EXPECT_EQ(w.getScreenPosition(), juce::Point<int>(40, 30));
            EXPECT_FALSE(w.isResizable());
            // The value given here has to come back unchanged as the result of the call below.
            w.exitModalState(7);
        });
    EXPECT_EQ(KPMUtilities::KShowModalDialogAt(&content, 40, 30), 7);
}

TEST_F(Dialogs, SplashShowsTheVersionAndGoesByTimer)
{
    auto* splash = new KSplash();
    ASSERT_TRUE(splash->hasImage());
    EXPECT_EQ(splash->getText(), "Plugin version: " + AppInfo::getVersionInfo());
    splash->showSplash();
    EXPECT_TRUE(splash->isShowing());
    EXPECT_EQ(splash->getName(), "KPM");
    EXPECT_EQ(splash->getWidth(), 424);
    EXPECT_TRUE(kpmtest::matchesExpected(kpmtest::snapshot(*splash), "splash", 8, 0.02));
    const auto before = juce::Time::getMillisecondCounter();
    // The splash is not the test's to delete after this call, which only schedules the end.
    splash->hideAndDelete(KSplash::displayMs);
    // Returned at once: the host's thread is not held for the second.
    EXPECT_LT(juce::Time::getMillisecondCounter() - before, 200u);
    // The splash is still there after the call returned, waiting for its time. hideNow() ends it
    // without the wait, and the pointer in splash must not be used after that.
    ASSERT_EQ(KSplash::live(), splash);
    KSplash::live()->hideNow();
    EXPECT_EQ(KSplash::live(), nullptr);
}

// Replaces the chooser with a runner that records each request and hands back a prepared file, so
// no dialog opens and no display is needed.
class Choosers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KFileDialogs::setRunner(
            [this](const KFileDialogs::Request& r)
            {
                requests.push_back(r);
                return answer;
            });
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kpm-chooser-test");
        folder.createDirectory();
    }
    void TearDown() override
    {
        // The runner captured this fixture, so it has to be removed before the fixture is
        // destroyed.
        KFileDialogs::setRunner(nullptr);
        folder.deleteRecursively();
    }
    std::vector<KFileDialogs::Request> requests;
    juce::File answer;
    juce::File folder;
};

TEST_F(Choosers, SaveSuggestsTheNameWithoutExtensionInItsFolder)
{
    const auto bank = folder.getChildFile("My Bank.kpb");
    ASSERT_TRUE(bank.create().wasOk());
    juce::String result = "unchanged";
    // An empty file plays the user cancelling: the call answers false and leaves result as it was.
    answer = juce::File();
    EXPECT_FALSE(KPMUtilities::KFileDialogSave(bank.getFullPathName(), "kpb", result, nullptr));
    EXPECT_EQ(result, "unchanged");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, KFileDialogs::Mode::save);
    EXPECT_EQ(requests[0].title, "KPM Plug-in");
    // "My Bank.kpb" is suggested as "My Bank"; the extension comes back only when the choice is
    // returned.
    EXPECT_EQ(requests[0].fileName, "My Bank");
    EXPECT_EQ(requests[0].start, folder.getChildFile("My Bank"));

    // A chosen name without the extension gets it.
    answer = folder.getChildFile("Live");
    EXPECT_TRUE(KPMUtilities::KFileDialogSave(bank.getFullPathName(), "kpb", result, nullptr));
    EXPECT_EQ(result, folder.getChildFile("Live.kpb").getFullPathName());
    // A name that already ends in the extension must not become "Live.kpb.kpb".
    answer = folder.getChildFile("Live.kpb");
    EXPECT_TRUE(KPMUtilities::KFileDialogSave(bank.getFullPathName(), "kpb", result, nullptr));
    EXPECT_EQ(result, folder.getChildFile("Live.kpb").getFullPathName());
}

TEST_F(Choosers, OpenAndFolderChoosers)
{
    // The file is never created, so the open chooser has to accept a name without checking that it
    // exists.
    const auto patch = folder.getChildFile("clean.kpp");
    juce::String result = "unchanged";
    answer = folder.getChildFile("other.kpb"); // not of the one type
    EXPECT_FALSE(KPMUtilities::KFileDialogOpen(patch.getFullPathName(), "kpp", result, nullptr));
    EXPECT_EQ(result, "unchanged");
    answer = patch;
    EXPECT_TRUE(KPMUtilities::KFileDialogOpen(patch.getFullPathName(), "kpp", result, nullptr));
    EXPECT_EQ(result, patch.getFullPathName());
    EXPECT_EQ(requests.back().mode, KFileDialogs::Mode::open);
    // Unlike saving, opening starts in the folder itself and suggests no name.
    EXPECT_EQ(requests.back().start, folder);
    EXPECT_TRUE(requests.back().fileName.isEmpty());

    answer = folder;
    EXPECT_TRUE(KPMUtilities::KFileDialogFolder(folder.getFullPathName(), result, nullptr));
    EXPECT_EQ(result, folder.getFullPathName());
    EXPECT_EQ(requests.back().mode, KFileDialogs::Mode::folder);
    EXPECT_EQ(requests.back().title, "KPM Plug-in");
    // Cancelling the folder chooser leaves the result alone as well.
    answer = juce::File();
    result = "kept";
    EXPECT_FALSE(KPMUtilities::KFileDialogFolder(folder.getFullPathName(), result, nullptr));
    EXPECT_EQ(result, "kept");
}
} // namespace
