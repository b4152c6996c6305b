// The assignment tab in the editor on a running instance, with the simulated
// K3.8v as the interface: a pressed switch lights its LED in the picture, the
// pedal tilts, and calibration runs on the simulator's answers.
#include "EditorTestSupport.h"
#include "GuiMain.h"
#include "KDialog.h"
#include "KpmJuce_PedalCalibrationDlg.h"
#include "PumpedDevsim.h"
#include "SectionAssigner.h"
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
} // namespace
