// The assignment tab in the editor on a running instance, with the simulated
// K3.8v as the interface: a pressed switch lights its LED in the picture, the
// pedal tilts, and calibration runs on the simulator's answers; while the
// stored patch is shown the assignment rows refuse every edit.
#include "EditorTestSupport.h"
#include "GuiMain.h"
#include "KDialog.h"
#include "KpmJuce_PedalCalibrationDlg.h"
#include "PanelTestSupport.h"
#include "PumpedDevsim.h"
#include "SectionAssigner.h"
#include "SectionTab.h"
#include "assigner/tests/AssignerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace AssignerTest;

namespace
{
using kpmtest::whenRunning;

class PanelOnDevice : public AssignerInstance
{
};

TEST_F(PanelOnDevice, SwitchPedalAndCalibrationThroughTheSimulatedK38v)
{
    kpmtest::prepareDisplay();
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    PumpedDevsim device("second", "panel");
    ASSERT_TRUE(device.running());
    prepare();
    ASSERT_TRUE(device.expect("initial information request")) << "the interface was identified";
    ASSERT_TRUE(pumpUntil([&] { return assigner().getConnectedMachine() == Assigner::machineK38v; }));
    loadChain({"Drive_01"});
    TypeLib* drive = item(0);

    GuiMain window(*dsp, &controller(), true);
    auto* panel = window.getSectionAssigner();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getShownMachine()->GetType(), 1);
    EXPECT_TRUE(panel->getButton(SectionAssigner::calibrationButton)->isVisible());

    // SWITCH 1 latches the drive's first parameter; the row hears of it from
    // the engine.
    assigner().SetNewAssign(drive, 1, false, 2, 1, 1);
    auto* row = dynamic_cast<KpmJuce_UICtrl_Param*>(panel->getShownMachine()->getParamList()->getRow(13));
    EXPECT_TRUE(pumpUntil([&] { return row->isAssigned(); }));
    auto* surface = panel->getShownMachine()->getSurface();
    device.type("switch 1 on");
    EXPECT_TRUE(device.expect("LED 0 on"));
    EXPECT_TRUE(pumpUntil([&] { return surface->getSwitch(1)->isLit(); })) << "the picture's LED follows";
    device.type("switch 1 off");
    ProcessorTest::pump(50);
    EXPECT_TRUE(surface->getSwitch(1)->isLit()) << "latched";

    // The pedal tilts.
    device.type("pedal 127");
    EXPECT_TRUE(pumpUntil([&] { return surface->getPedal()->getFrameIndex() == 1; }));
    device.type("pedal 64");
    EXPECT_TRUE(pumpUntil([&] { return surface->getPedal()->getFrameIndex() == 9; }));

    // Calibration: a range too small, then a good one.
    bool ran = false;
    whenRunning(
        [&](KDialogWindow&)
        {
            ran = true;
            auto* dialog = panel->getCalibrationDialog();
            ASSERT_NE(dialog, nullptr);
            auto click = [dialog](int b) { dialog->buttonClicked(dialog->getButton(b)); };
            EXPECT_TRUE(device.expect("calibration start"));
            device.type("calibration ng");
            click(KpmJuce_PedalCalibrationDlg::step1OK);
            EXPECT_TRUE(device.expect("calibration min"));
            EXPECT_TRUE(
                pumpUntil([&] { return dialog->getButton(KpmJuce_PedalCalibrationDlg::step2OK)->isVisible(); }));
            click(KpmJuce_PedalCalibrationDlg::step2OK);
            EXPECT_TRUE(device.expect("calibration max"));
            EXPECT_TRUE(
                pumpUntil([&] { return dialog->getButton(KpmJuce_PedalCalibrationDlg::step3OK)->isVisible(); }));
            EXPECT_FALSE(dialog->isRangeGood());
            click(KpmJuce_PedalCalibrationDlg::step3OK);
            click(KpmJuce_PedalCalibrationDlg::step1OK);
            EXPECT_TRUE(device.expect("calibration min"));
            EXPECT_TRUE(pumpUntil([&] { return dialog->getStep() == 1; }));
            click(KpmJuce_PedalCalibrationDlg::step2OK);
            EXPECT_TRUE(device.expect("calibration max"));
            EXPECT_TRUE(pumpUntil([&] { return dialog->isRangeGood(); }));
            click(KpmJuce_PedalCalibrationDlg::step3OK);
        });
    panel->StartPedalCaribration();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(device.expect("calibration exit"));
    EXPECT_EQ(panel->getCalibrationDialog(), nullptr);
}

// The rows ask the real controller whether the stored patch is shown; its
// answer for yes is -1, and the rows once took only 1 for yes.
TEST_F(PanelOnDevice, AssignmentRowsRefuseEditsWhileTheStoredPatchIsShown)
{
    using paneltest::mouseAt;
    kpmtest::prepareDisplay();
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    prepare();
    loadChain({"Drive_01"});
    TypeLib* drive = item(0);
    GuiMain window(*dsp, &controller(), true);
    auto* panel = window.getSectionAssigner();
    ASSERT_NE(panel, nullptr);
    window.getSectionTab()->setState(SectionTab::tabAssigner);
    ASSERT_EQ(window.getShownLeftPane(), (juce::Component*)panel);
    panel->SetMachine(Assigner::machineQ7v);
    auto* list = panel->getShownMachine()->getParamList();
    // Control 0 (the pedal): its header is row 0, slot s is row s.
    auto* assignedRow = dynamic_cast<KpmJuce_UICtrl_Param*>(list->getRow(1));
    auto* emptyRow = dynamic_cast<KpmJuce_UICtrl_Param*>(list->getRow(2));
    ASSERT_NE(assignedRow, nullptr);
    ASSERT_NE(emptyRow, nullptr);
    assigner().SetNewAssign(drive, 1, false, 0, 1, Assigner::machineQ7v);
    ASSERT_TRUE(pumpUntil([&] { return assignedRow->isAssigned(); }));
    const int stepMin = assignedRow->getStepMin();
    auto stored = [&] { return assigner().GetAssignInfoOf(Assigner::machineQ7v, 0, 1); };

    auto tryEdits = [&]
    {
        // A marker drag from the minimum marker, one step to the right.
        const juce::Point<float> marker{122.0f + (float)stepMin + 1.0f, 8.0f};
        assignedRow->mouseMove(mouseAt(*assignedRow, marker));
        assignedRow->mouseDown(mouseAt(*assignedRow, marker));
        assignedRow->mouseDrag(mouseAt(*assignedRow, marker.translated(1.0f, 0.0f), marker));
        assignedRow->mouseUp(mouseAt(*assignedRow, marker.translated(1.0f, 0.0f), marker));
        // An assignment drag from an empty slot's icon.
        emptyRow->mouseDown(mouseAt(*emptyRow, {210.0f, 10.0f}));
        emptyRow->mouseDrag(mouseAt(*emptyRow, {220.0f, 10.0f}, {210.0f, 10.0f}));
        const bool dragStarted = emptyRow->isDragging();
        emptyRow->mouseUp(mouseAt(*emptyRow, {220.0f, 10.0f}, {210.0f, 10.0f}));
        return dragStarted;
    };

    ASSERT_EQ(controller().DirectCall(62, curOrgOriginal, 0, 0, nullptr), -1);
    ProcessorTest::pump(50);
    ASSERT_EQ(controller().DirectCall(6, 0, 0, 0, nullptr), -1);
    EXPECT_TRUE(assignedRow->IsOriginal());
    EXPECT_FALSE(tryEdits()) << "no assignment drag starts";
    EXPECT_EQ(assignedRow->getStepMin(), stepMin) << "the marker does not move";
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(stored()->stepMin, stepMin);
    assignedRow->mouseDown(mouseAt(*assignedRow, {210.0f, 10.0f}));
    assignedRow->mouseUp(mouseAt(*assignedRow, {210.0f, 10.0f}));
    EXPECT_TRUE(assignedRow->isAssigned()) << "the trash can does nothing";
    ASSERT_NE(stored(), nullptr);
    EXPECT_NE(stored()->paramType, -1) << "the assignment is kept";

    // The edited patch again: the same edits work.
    ASSERT_EQ(controller().DirectCall(62, curOrgCurrent, 0, 0, nullptr), -1);
    ProcessorTest::pump(50);
    EXPECT_FALSE(assignedRow->IsOriginal());
    EXPECT_TRUE(tryEdits());
    EXPECT_EQ(assignedRow->getStepMin(), stepMin + 1);
    EXPECT_EQ(stored()->stepMin, stepMin + 1);
    assignedRow->mouseDown(mouseAt(*assignedRow, {210.0f, 10.0f}));
    assignedRow->mouseUp(mouseAt(*assignedRow, {210.0f, 10.0f}));
    EXPECT_FALSE(assignedRow->isAssigned());
    EXPECT_TRUE(stored() == nullptr || stored()->paramType == -1) << "the trash can empties the slot";
}
} // namespace
