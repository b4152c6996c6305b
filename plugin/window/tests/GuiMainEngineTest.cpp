// The editor on the real engine: the processor makes it, the controller's
// messages reach it, the tuner flag that DirectCall 0 answers follows it,
// and a host closing it during a modal question leaves nothing behind.
#include "EditorTestSupport.h"
#include "EngineEditorFixture.h"
#include "GuiMain.h"
#include "KDialog.h"
#include "KPMUtilities.h"
#include "ProcessorTestSupport.h"
#include "SectionPatch.h"
#include "SectionTab.h"
#include "SectionTuner.h"
#include "controller/InstController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Each test makes its own DspMain after SetUp has installed the parts factory. Being a local, it
// is gone before TearDown removes the factory and the message presenter.
class EditorOnEngine : public ::testing::Test
{
protected:
    void SetUp() override { kpmtest::installEditorParts(); }
    void TearDown() override { kpmtest::removeEditorParts(); }
    // The cast result is dereferenced without a check. It holds because installEditorParts has the
    // factory make an InstController, so use this only on a processor made while that factory is
    // installed.
    static InstController& controllerOf(DspMain& d) { return *dynamic_cast<InstController*>(d.getController()); }
};

TEST_F(EditorOnEngine, TheProcessorMakesItAndTheControllerReachesIt)
{
    DspMain dsp;
    EXPECT_TRUE(dsp.hasEditor());
    // Declared after dsp, so the editor is destroyed first even when an ASSERT leaves the test
    // early.
    std::unique_ptr<juce::AudioProcessorEditor> editor(dsp.createEditor());
    auto* window = dynamic_cast<GuiMain*>(editor.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isComplete());
    auto& c = controllerOf(dsp);
    EXPECT_EQ(c.getEditor(), window);
    EXPECT_EQ(window->getWidth(), 944);
    EXPECT_EQ(window->getHeight(), 672);

    // The tab bar's message runs at once through the controller.
    window->getSectionTab()->setState(SectionTab::tabTuner);
    EXPECT_EQ(window->getShownLeftPane(), (juce::Component*)window->getSectionTuner());
    // -1 is the yes of this call and 0 its no, so the answer is compared with the exact value and
    // not with true.
    EXPECT_EQ(c.DirectCall(dcTunerVisible, 0, 0, 0, nullptr), -1);
    EXPECT_TRUE(c.isTunerShown());
    // The width is read on the next line with no pumping, so the layout message has to run inside
    // RequestKPM. The narrow layout has no left pane: the tuner flag drops while the tab stays on
    // the tuner, and the full layout raises it again without a new tab choice.
    c.RequestKPM(new InstContMesLayoutChg(layoutNarrow));
    EXPECT_EQ(window->getWidth(), 624);
    EXPECT_FALSE(c.isTunerShown());
    c.RequestKPM(new InstContMesLayoutChg(layoutFull));
    EXPECT_TRUE(c.isTunerShown());

    // The engine's refresh, posted.
    c.DirectCall(62, curOrgOriginal, 0, 0, nullptr);
    // The tab bar hears of the change only when the message queue runs, so the check has to wait
    // for the pump.
    ProcessorTest::pump(50);
    EXPECT_EQ(window->getSectionTab()->getCurOrg(), curOrgOriginal);
    c.DirectCall(62, curOrgCurrent, 0, 0, nullptr);
    ProcessorTest::pump(50);
    EXPECT_EQ(window->getSectionTab()->getCurOrg(), curOrgCurrent);

    // No catalog item names a key yet.
    ModuleInf record{"Drive_01", "stale"};
    // The name starts as "stale" to show that a failed lookup empties it and does not leave the
    // caller's old text there.
    EXPECT_EQ(c.DirectCall(69, 0, 0, 0, &record), 0);
    EXPECT_EQ(record.name, "");

    editor.reset();
    // The tuner tab was still chosen when the window went, so the flag can only have been cleared
    // by the closing itself.
    EXPECT_EQ(c.getEditor(), nullptr);
    EXPECT_FALSE(c.isTunerShown());
    EXPECT_EQ(c.DirectCall(dcTunerVisible, 0, 0, 0, nullptr), 0);
}

TEST_F(EditorOnEngine, AnEditorClosedWhileItsQuestionRunsDoesNotCrash)
{
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    DspMain dsp;
    std::unique_ptr<juce::AudioProcessorEditor> editor(dsp.createEditor());
    auto* window = dynamic_cast<GuiMain*>(editor.get());
    ASSERT_NE(window, nullptr);
    // The host closes the editor from inside the question's message loop.
    struct Closer : juce::Timer
    {
        // Points at the test's own unique_ptr and not at the window, so the reset leaves that
        // variable null and the editor is not deleted a second time.
        std::unique_ptr<juce::AudioProcessorEditor>* editor;
        void timerCallback() override
        {
            // The timer may tick before the question is up. It then does nothing and tries again
            // 10 ms later.
            if (KDialogWindow::running().isEmpty())
                return;
            // Stopped before the reset, so the editor is closed once.
            stopTimer();
            editor->reset();
        }
    } closer;
    closer.editor = &editor;
    closer.startTimer(10);
    auto* section = window->getSectionPatch();
    // This call blocks in the dialog's message loop, where the timer fires. By the time it
    // returns, window and section are dangling and must not be used; only the answer, the emptied
    // pointer and the processor are examined.
    const bool answer = KPMUtilities::KMessageBoxOkCancel("Patch has been edited. Are you sure?", section);
    EXPECT_FALSE(answer);
    EXPECT_EQ(editor, nullptr);
    EXPECT_TRUE(KDialogWindow::running().isEmpty());
    EXPECT_EQ(controllerOf(dsp).getEditor(), nullptr);
}
} // namespace

// A played note through the engine's audio road, with the tuner tab shown,
// reaches the panel: the tuner module's pitch is posted by the controller
// and the panel shows what the mode makes of it.
TEST_F(EditorOnEngine, ASineThroughTheEngineReachesTheTunerPanel)
{
    struct Case
    {
        // 82.41 Hz is a guitar's low E. Counted up from A: A sharp 1, B 2, C 3, C sharp 4, D 5, D
        // sharp 6, E 7, hence note 7 in the table.
        double hz;
        const char* mode;
        int note;         // 0 A .. 11 G sharp
        int stringNumber; // what the 7-segment field holds
    } cases[] = {
        {440.0, "Chromatic", 0, 0},
        {82.41, "Chromatic", 7, 0},
        {440.0, "Guitar", 0, 0},
        {82.41, "Guitar", 7, 5},
    };
    for (double rate : {44100.0, 48000.0})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << rate << " in " << c.mode);
            // A new processor and window for each case, so a pitch left from the case before
            // cannot satisfy the checks.
            DspMain dsp;
            dsp.prepareToPlay(rate, 512);
            std::unique_ptr<juce::AudioProcessorEditor> editor(dsp.createEditor());
            auto* window = dynamic_cast<GuiMain*>(editor.get());
            ASSERT_NE(window, nullptr);
            window->getSectionTab()->setState(SectionTab::tabTuner);
            auto& controller = controllerOf(dsp);
            ASSERT_TRUE(controller.isTunerShown());
            SectionTuner* panel = window->getSectionTuner();
            ASSERT_NE(panel, nullptr);
            // Steps through the modes by name. The limit of nine ends the search if the name never
            // comes up, and the assertion after the loop then reports it.
            for (int i = 0; i < 9 && panel->getCurrentMode()->GetName() != c.mode; ++i)
                panel->ChangeMode(true);
            ASSERT_EQ(panel->getCurrentMode()->GetName(), juce::String(c.mode));

            juce::AudioBuffer<float> block(2, 512);
            juce::MidiBuffer midi;
            // Runs on across blocks so the sine keeps its phase. Starting from 0 in each block
            // would put a jump into the signal every 512 samples.
            long frame = 0;
            // The division drops the remainder: 44100 / 512 gives 86 blocks, which is 44032
            // samples, a little under a second.
            for (int b = 0; b < static_cast<int>(rate) / 512; ++b) // one second
            {
                for (int i = 0; i < 512; ++i, ++frame)
                {
                    const auto x = static_cast<float>(0.4 * std::sin(2.0 * M_PI * c.hz * frame / rate));
                    block.setSample(0, i, x);
                    block.setSample(1, i, x);
                }
                dsp.processBlock(block, midi);
            }
            ProcessorTest::pump(200);

            const float posted = controller.getPostedPitch();
            // An ASSERT, because the logarithm below has no meaning for a pitch of zero or less.
            ASSERT_GT(posted, 15.0f) << "the tuner module reported a pitch";
            const double cents = controller.getTunerLib()->ConvertFreqToCent(posted);
            // The distance in cents is 1200 times the base-2 logarithm of the ratio. At 440 Hz the
            // limit of 5 cents lies near 441.27 Hz.
            EXPECT_LT(std::fabs(1200.0 * std::log2(posted / c.hz)), 5.0) << posted;
            EXPECT_EQ(panel->getNoteIndex(), c.note);
            EXPECT_EQ(panel->get7SegNumber(), c.stringNumber);
            // The expected step is worked out from the posted pitch by the mode's own GetLedPos,
            // so this checks the path to the panel and not the scale. The 440 Hz chromatic case
            // below pins a fixed step as well.
            EXPECT_EQ(panel->getLedStep(), panel->getCurrentMode()->GetLedPos(static_cast<float>(cents), 10));
            if (c.hz == 440.0 && juce::String(c.mode) == "Chromatic")
            {
                EXPECT_EQ(panel->getLedStep(), 10) << "within 2.5 cents of A";
            }
        }
}
