// The assignment panel on a recording engine with a real assigner, and the
// pedal calibration dialog on a device object over the fake interface.
#include "SectionAssigner.h"
#include "AssignerTestSupport.h"
#include "DeviceIds.h"
#include "KDialog.h"
#include "KpmJuce_AssignPatch.h"
#include "KpmJuce_AssignerArt.h"
#include "KpmJuce_PedalCalibrationDlg.h"

#include <thread>

using assignertest::deviceMessage;
using paneltest::mouseAt;

namespace
{
constexpr std::uint8_t kQ7v = kpm::devio::kModelFirst;
constexpr std::uint8_t kK38v = kpm::devio::kModelSecond;

// One entry per switch drawn on the shown machine's surface, in index order. Machine 1 gives six
// entries, which the expected vectors below rely on.
std::vector<bool> litSwitches(const SectionAssigner& panel)
{
    std::vector<bool> lit;
    auto* surface = panel.getShownMachine()->getSurface();
    for (int i = 0; i < surface->getNumSwitches(); ++i)
        lit.push_back(surface->getSwitch(i)->isLit());
    return lit;
}

// Reads the LEDs of machine 1 whatever the panel shows, so the result can be compared with
// litSwitches only while machine 1 is the shown one.
std::vector<bool> assignerLeds(Assigner& assigner)
{
    std::vector<bool> leds;
    for (int i = 0; i < Assigner::switchesK38v; ++i)
        leds.push_back(assigner.GetLedStatus(1, i));
    return leds;
}

using kpmtest::whenRunning;

// Every fully opaque pixel of the picture is what the snapshot shows at
// (x, y).
::testing::AssertionResult drawnAt(const juce::Image& shot, const juce::Image& picture, int x, int y, int fromY = 0)
{
    int opaque = 0;
    // A caller passes fromY to leave out top rows that another picture covers in the snapshot.
    for (int py = fromY; py < picture.getHeight(); ++py)
        for (int px = 0; px < picture.getWidth(); ++px)
        {
            // Partly transparent pixels blend with whatever lies beneath, so their colour in the
            // snapshot can't be foretold from the picture alone.
            const auto want = picture.getPixelAt(px, py);
            if (want.getAlpha() != 255)
                continue;
            ++opaque;
            const auto got = shot.getPixelAt(x + px, y + py);
            // Each channel may differ by up to 2: a red of 120 matches 122 but not 123.
            if (std::abs(got.getRed() - want.getRed()) > 2 || std::abs(got.getGreen() - want.getGreen()) > 2 ||
                std::abs(got.getBlue() - want.getBlue()) > 2)
                return ::testing::AssertionFailure() << "pixel (" << px << ", " << py << ") differs";
        }
    // Without this check a picture that failed to load, or one with no opaque pixel, would count
    // as drawn.
    if (opaque == 0)
        return ::testing::AssertionFailure() << "no opaque pixel";
    return ::testing::AssertionSuccess();
}

// Each test gets its own rig with a recording engine and a real assigner. A test that needs an
// interface puts a DeviceRig of its own into rig.device before it builds the panel.
class AssignerPanel : public ::testing::Test
{
protected:
    void needDisplay()
    {
        if (!kpmtest::haveDisplay())
            GTEST_SKIP() << "no display";
    }
    assignertest::EngineRig rig;
};

TEST_F(AssignerPanel, TheConnectedInterfaceChoosesTheFirstMachine)
{
    struct Case
    {
        const char* what;
        bool deviceObject;
        std::uint8_t model;
        int machine;
    };
    // Only a Q7v leads to machine 0. With no device object, or with one that has no interface
    // (model 0), the panel falls back to machine 1, and that is also the one machine with a
    // visible calibration button.
    const Case cases[] = {{"no device object", false, 0, 1},
                          {"no interface", true, 0, 1},
                          {"a Q7v", true, kQ7v, 0},
                          {"a K3.8v", true, kK38v, 1}};
    for (const auto& c : cases)
    {
        assignertest::DeviceRig device;
        if (c.deviceObject)
        {
            device.start(c.model);
            rig.device = &device.io;
        }
        else
            rig.device = nullptr;
        SectionAssigner panel(&rig.engine);
        ASSERT_NE(panel.getShownMachine(), nullptr) << c.what;
        EXPECT_EQ(panel.getShownMachine()->GetType(), c.machine) << c.what;
        EXPECT_EQ(panel.getButton(SectionAssigner::calibrationButton)->isVisible(), c.machine == 1) << c.what;
        EXPECT_EQ(panel.getShownMachine()->getParamList()->getParentComponent(), &panel);
        EXPECT_EQ(panel.getShownMachine()->getSurface()->getBounds(), juce::Rectangle<int>(49, 296, 132, 84));
        // The rig belongs to the fixture and outlives this round's device, so the pointer is
        // cleared before the device goes out of scope.
        rig.device = nullptr;
    }
}

TEST_F(AssignerPanel, ControlsAtTheirPlaces)
{
    SectionAssigner panel(&rig.engine);
    struct Case
    {
        SectionAssigner::ButtonId id;
        const char* name;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {{SectionAssigner::machineChangeButton, "ASSIGNER_MACHINE_CHANGE", {180, 289, 12, 17}},
                          {SectionAssigner::connectButton, "ASSIGNER_CONNECT", {181, 328, 60, 27}},
                          {SectionAssigner::midiButton, "ASSIGNER_MIDI", {249, 328, 60, 27}},
                          {SectionAssigner::calibrationButton, "ASSIGNER_CALIBRATION", {177, 360, 131, 28}}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(panel.getButton(c.id)->getName(), c.name);
        EXPECT_EQ(panel.getButton(c.id)->getBounds(), c.bounds) << c.name;
        // The buttons must leave the keyboard focus alone, because the panel itself wants it.
        EXPECT_FALSE(panel.getButton(c.id)->getWantsKeyboardFocus());
    }
    EXPECT_EQ(panel.getGlobalSwitch()->getBounds(), juce::Rectangle<int>(246, 179, 19, 19));
    EXPECT_TRUE(panel.getWantsKeyboardFocus());
}

TEST_F(AssignerPanel, PicturesAtTheirPlaces)
{
    // The arguments after the assigner are machine, control and slot. Control 0 is the pedal and
    // switch index i is control i + 1, so "Level" on control 2 belongs to switch index 1, the one
    // pressed below.
    assignertest::assign(rig.assigner, 1, 0, 1, "Drive");
    assignertest::assign(rig.assigner, 1, 0, 2, "Fourteen chars");
    assignertest::assign(rig.assigner, 1, 2, 1, "Level");
    rig.assigner.GetGSInfoOf(1, 2)->SetInfo(GlobalSettingInfo::fsaBypass, -1);
    SectionAssigner panel(&rig.engine);
    panel.setSize(334, 406);
    panel.PushedSwitchImg(1, 1);
    panel.ReleasedSwitchImg(1, 1);
    // The refresh comes after the press, so the lit SWITCH 1 checked below also shows that
    // UpdatePatch keeps the LED.
    panel.UpdatePatch();
    // The first field is the machine and the last the pedal's value; 127 selects frame 1, the
    // picture of the pedal at the top.
    const ChangedRTMInfo pedal{1, true, 0, 127};
    panel.ChangedRTM(&pedal);
    const auto shot = kpmtest::snapshot(panel);
    // Positions on the machine are the surface's origin (49, 296) plus an offset within it, so
    // moving the surface shifts all of these together.
    EXPECT_TRUE(drawnAt(shot, KPM_ASSIGNER_PICTURE(pedal01_png), 49 + 83 + 9, 296 + 24 + 1)) << "the pedal at the top";
    EXPECT_TRUE(drawnAt(shot, KPM_ASSIGNER_PICTURE(meta01_png), 49 + 83, 296 + 24, 3)) << "below SWITCH P";
    EXPECT_TRUE(drawnAt(shot, KPM_ASSIGNER_PICTURE(maru01on_png), 49 + 6, 296 + 45)) << "SWITCH 1 lit";
    EXPECT_TRUE(drawnAt(shot, KPM_ASSIGNER_PICTURE(maru01off_png), 49 + 32, 296 + 45)) << "SWITCH 2 dark";
    EXPECT_TRUE(drawnAt(shot, KPM_ASSIGNER_PICTURE(maru02off_png), 49 + 81, 296 + 16)) << "SWITCH P";
    EXPECT_TRUE(drawnAt(shot, KPM_ASSIGNER_PICTURE(pedalcal01_png), 177, 360));
    EXPECT_TRUE(drawnAt(shot, KPM_ASSIGNER_PICTURE(connect02_png), 181, 328)) << "the current instance";
    EXPECT_TRUE(drawnAt(shot, KPM_ASSIGNER_PICTURE(midi01_png), 249, 328));
    // The parameter list starts at (50, 35) with rows 21 pixels high. Row 1 holds the pedal's
    // first slot, at y = 35 + 21 = 56; row 3, at 35 + 63 = 98, is its third slot, which was left
    // empty.
    EXPECT_TRUE(drawnAt(shot, KPM_ASSIGNER_PICTURE(trashcan_png), 50 + 206, 35 + 21)) << "the first slot's trash can";
    EXPECT_TRUE(drawnAt(shot, KPM_ASSIGNER_PICTURE(assign_icon_png), 50 + 197, 35 + 3 * 21)) << "an empty slot";
    EXPECT_TRUE(kpmtest::matchesExpected(shot, "assigner-panel-k38v", 8, 0.01));

    panel.ChangeMachine();
    EXPECT_TRUE(kpmtest::matchesExpected(kpmtest::snapshot(panel), "assigner-panel-q7v", 8, 0.01));
}

TEST_F(AssignerPanel, MachineChangeAlternatesAndResetsTheSwitches)
{
    SectionAssigner panel(&rig.engine);
    assignertest::assign(rig.assigner, 1, 2, 1, "Level");
    panel.UpdatePatch();
    panel.PushedSwitchImg(1, 1);
    panel.ReleasedSwitchImg(1, 1);
    ASSERT_TRUE(rig.assigner.GetLedStatus(1, 1));
    panel.ChangeMachine();
    EXPECT_EQ(panel.getShownMachine()->GetType(), 0);
    EXPECT_FALSE(panel.getButton(SectionAssigner::calibrationButton)->isVisible());
    // The LED is asked of machine 1 after machine 0 has taken its place, so this checks the
    // assigner's own state and not just what is drawn.
    EXPECT_FALSE(rig.assigner.GetLedStatus(1, 1)) << "every switch and LED reset";
    // The list is fetched again after each change because the shown machine brings its own: 12
    // rows for type 0 and 42 for type 1.
    EXPECT_EQ(panel.getShownMachine()->getParamList()->getNumRows(), 12);
    panel.ChangeMachine();
    EXPECT_EQ(panel.getShownMachine()->GetType(), 1);
    EXPECT_EQ(panel.getShownMachine()->getParamList()->getNumRows(), 42);
}

TEST_F(AssignerPanel, LiveEventsOfTheOtherMachineAreIgnored)
{
    SectionAssigner panel(&rig.engine);
    auto* pedal = panel.getShownMachine()->getSurface()->getPedal();
    const ChangedRTMInfo q7v{0, true, 0, 127};
    panel.ChangedRTM(&q7v);
    // Frame 17 is where the pedal stands before any live event, so an unchanged 17 means the event
    // for machine 0 was dropped. The same value sent for machine 1 moves it to frame 1.
    EXPECT_EQ(pedal->getFrameIndex(), 17);
    const ChangedRTMInfo k38v{1, true, 0, 127};
    panel.ChangedRTM(&k38v);
    EXPECT_EQ(pedal->getFrameIndex(), 1);
    // A null event has to be accepted without effect.
    panel.ChangedRTM(nullptr);
}

TEST_F(AssignerPanel, DrawnSwitchLightsItsLedAndDeletingAPedalSlotKeepsThem)
{
    assignertest::assign(rig.assigner, 1, 0, 1, "Wah");
    assignertest::assign(rig.assigner, 1, 2, 1, "Level");
    SectionAssigner panel(&rig.engine);
    auto* surface = panel.getShownMachine()->getSurface();
    auto& sw = *surface->getSwitch(1);
    // The click goes to the drawn switch itself, so this covers the way from the surface through
    // the panel to the assigner and back to the LED.
    sw.mouseDown(mouseAt(sw, {10.0f, 10.0f}));
    sw.mouseUp(mouseAt(sw, {10.0f, 10.0f}));
    EXPECT_EQ(litSwitches(panel), (std::vector<bool>{false, true, false, false, false, false}));

    // The pedal's slot goes by its trash can: the switch keeps its LED.
    auto* pedalRow = dynamic_cast<KpmJuce_UICtrl_Param*>(panel.getShownMachine()->getParamList()->getRow(1));
    ASSERT_TRUE(pedalRow->isAssigned());
    // The trash can is drawn 206 pixels from the list's left edge, so a click at x = 210 lands on
    // it and deletes the slot.
    pedalRow->mouseDown(mouseAt(*pedalRow, {210.0f, 10.0f}));
    pedalRow->mouseUp(mouseAt(*pedalRow, {210.0f, 10.0f}));
    EXPECT_FALSE(rig.assigner.GetAssignInfoOf(1, 0, 1)->isAssigned());
    // Drawing and assigner are compared first, then the exact pattern, so two sides that agree on
    // a wrong state still fail.
    EXPECT_EQ(litSwitches(panel), assignerLeds(rig.assigner));
    EXPECT_EQ(litSwitches(panel), (std::vector<bool>{false, true, false, false, false, false}));

    // The switch's own slot goes: its LED with it.
    panel.DeleteAssign(2, 1, 1);
    // Here the first argument is the control: 2 is switch index 1, the only one lit, so all six
    // LEDs must now be dark.
    EXPECT_EQ(litSwitches(panel), std::vector<bool>(6, false));

    // MIDI on turns every LED off.
    assignertest::assign(rig.assigner, 1, 3, 1, "Gain");
    panel.PushedSwitchImg(2, 1);
    // The drawn LED is set by hand so that one is surely lit; otherwise the check after MIDI goes
    // on could pass without anything being turned off.
    surface->SetSwitchLed(2, true);
    panel.buttonClicked(panel.getButton(SectionAssigner::midiButton));
    EXPECT_TRUE(rig.assigner.isMidiEnabled());
    EXPECT_TRUE(panel.getButton(SectionAssigner::midiButton)->getToggleState());
    EXPECT_EQ(litSwitches(panel), std::vector<bool>(6, false));
}

TEST_F(AssignerPanel, BypassMovesFromSwitch4ToSwitch2)
{
    SectionAssigner panel(&rig.engine);
    auto* list = panel.getShownMachine()->getGlobalList();
    // Row i of the global list belongs to control i + 1, which is why row 3 is compared with
    // GetGSInfoOf(1, 4) and row 1 with GetGSInfoOf(1, 2).
    auto row = [list](int i) { return dynamic_cast<KpmJuce_UICtrl_GlobalSetting*>(list->getRow(i)); };
    row(3)->ChooseMenuItem(GlobalSettingInfo::fsaBypass);
    EXPECT_EQ(row(3)->functionText(), "BYPASS");
    row(1)->ChooseMenuItem(GlobalSettingInfo::fsaBypass);
    EXPECT_EQ(row(1)->functionText(), "BYPASS");
    // Only one switch can hold BYPASS. Choosing it on row 1 must clear row 3 both on screen and in
    // the assigner.
    EXPECT_EQ(row(3)->functionText(), "NO ASSIGN");
    EXPECT_EQ(rig.assigner.GetGSInfoOf(1, 4)->GetValue(), GlobalSettingInfo::fsaNoAssign);
    EXPECT_EQ(rig.assigner.GetGSInfoOf(1, 2)->GetValue(), GlobalSettingInfo::fsaBypass);
    // The rows are filled afresh from the assigner, which would expose a text that had changed
    // only on screen.
    panel.UpdatePatch();
    EXPECT_EQ(row(1)->functionText(), "BYPASS") << "the assigner's record agrees";
}

TEST_F(AssignerPanel, PatchNamesComeFromTheCurrentBank)
{
    juce::StringArray names{"Clean", "Crunch"};
    // Call 43 hands out a pointer to the list and not a copy, so names is declared before the
    // panel and outlives it.
    rig.engine.answer(43,
                      [&](int, int, int, void* io)
                      {
                          *static_cast<const juce::StringArray**>(io) = &names;
                          return -1;
                      });
    SectionAssigner panel(&rig.engine);
    ASSERT_NE(panel.GetPatchName(1), nullptr);
    EXPECT_EQ(*panel.GetPatchName(1), "Crunch");
    // With two names the valid indexes are 0 and 1; 2 and -1 are just past either end and give
    // null.
    EXPECT_EQ(panel.GetPatchName(2), nullptr);
    EXPECT_EQ(panel.GetPatchName(-1), nullptr);
}

TEST_F(AssignerPanel, ConnectInTwoInstancesSwapsTheirPictures)
{
    // The second rig is declared before its panel, so the panel is destroyed while its engine
    // still exists.
    assignertest::EngineRig other;
    rig.current = true;
    other.current = false;
    SectionAssigner first(&rig.engine);
    SectionAssigner second(&other.engine);
    EXPECT_TRUE(first.showsConnected());
    EXPECT_FALSE(second.showsConnected());

    first.buttonClicked(first.getButton(SectionAssigner::connectButton));
    EXPECT_EQ(rig.engine.countOf(66), 0) << "already current: nothing changes";
    EXPECT_TRUE(first.showsConnected());

    // The hub makes the other instance current and tells the first.
    other.engine.answer(66,
                        [&](int, int, int, void*)
                        {
                            // Both flags change before the notices go out, so a panel that asks
                            // its engine during the notice already gets the new answer.
                            rig.current = false;
                            other.current = true;
                            rig.assigner.ChangedCurrentInst(0);
                            first.ChangedCurrentInst(0);
                            return -1;
                        });
    second.buttonClicked(second.getButton(SectionAssigner::connectButton));
    EXPECT_EQ(other.engine.countOf(66), 1);
    EXPECT_TRUE(second.showsConnected());
    EXPECT_FALSE(first.showsConnected());
}

TEST_F(AssignerPanel, WithoutAnAssignerNothingHappens)
{
    // Each entry point has to cope with an engine that supplies no assigner: the press returns
    // null, SetMin returns 0 and the others simply return. A panel with no engine at all still
    // shows machine 1.
    rig.withAssigner = false;
    SectionAssigner panel(&rig.engine);
    EXPECT_EQ(panel.PushedSwitchImg(1, 1), nullptr);
    EXPECT_EQ(panel.SetMin(0, 1, 10, 1), 0);
    panel.ChangeEnableMidi();
    panel.ChangeMachine();
    panel.UpdatePatch();
    SectionAssigner alone(nullptr);
    EXPECT_EQ(alone.getShownMachine()->GetType(), 1);
}

TEST_F(AssignerPanel, CalibrationNeedsAK38v)
{
    needDisplay();
    assignertest::DeviceRig device;
    device.start(kQ7v);
    rig.device = &device.io;
    SectionAssigner panel(&rig.engine);
    juce::String message;
    // StartPedalCaribration stays in a modal loop until the window closes, so the action that
    // reads and closes the window has to be registered before the call. The other dialog tests
    // follow the same order.
    whenRunning(
        [&](KDialogWindow& w)
        {
            if (auto* d = dynamic_cast<KDialog*>(w.getContentComponent()))
                message = d->getMessage();
            w.exitModalState(0);
        });
    panel.StartPedalCaribration();
    EXPECT_EQ(message, "Please connect K3.8v.");
    EXPECT_EQ(panel.getCalibrationDialog(), nullptr);
    // The refusal must come before calibration starts, so the Q7v receives no command.
    EXPECT_TRUE(device.takeCommands().empty());
}

TEST_F(AssignerPanel, CalibrationRunsModallyAndEndsHoweverItCloses)
{
    needDisplay();
    assignertest::DeviceRig device;
    device.start(kK38v);
    rig.device = &device.io;
    SectionAssigner panel(&rig.engine);
    bool ran = false;
    whenRunning(
        [&](KDialogWindow& w)
        {
            ran = true;
            EXPECT_EQ(w.getName(), "Pedal Calibration");
            auto* dialog = panel.getCalibrationDialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(w.getContentComponent(), dialog);
            // The start command 0x68 goes out when the dialog opens. takeCommands also empties the
            // record, so each later check sees only what was sent since the last one.
            EXPECT_EQ(device.takeCommands(), std::vector<int>{0x68});
            dialog->buttonClicked(dialog->getButton(KpmJuce_PedalCalibrationDlg::step1OK));
            EXPECT_EQ(device.takeCommands(), std::vector<int>{0x69});
            device.receive(deviceMessage(0x6B));
            // An answer from the device is shown only on the next timer call, which the test makes
            // itself instead of waiting for the timer.
            dialog->timerCallback();
            EXPECT_EQ(dialog->getStep(), 1);
            // Closed by the window's close button in step 1.
            w.closeButtonPressed();
        });
    panel.StartPedalCaribration();
    // The checks inside the action are silently lost if no window ever opens, so this flag proves
    // they ran.
    EXPECT_TRUE(ran);
    EXPECT_EQ(panel.getCalibrationDialog(), nullptr);
    // Closing the window by its own button must still send the end command 0x6E, although
    // calibration was not finished.
    EXPECT_EQ(device.takeCommands(), std::vector<int>{0x6E});
    // The dialog is gone by now, so the message must not reach a listener it left behind.
    device.receive(deviceMessage(0x6C)); // nobody listens any more
}

TEST_F(AssignerPanel, PanelDestroyedDuringCalibrationEndsIt)
{
    needDisplay();
    assignertest::DeviceRig device;
    device.start(kK38v);
    rig.device = &device.io;
    auto panel = std::make_unique<SectionAssigner>(&rig.engine);
    whenRunning(
        [&](KDialogWindow&)
        {
            // The host closes the editor while the dialog runs.
            panel.reset();
        });
    // The panel is destroyed inside its own member call. That call must not touch the panel once
    // the modal loop returns, and this pointer turns null to confirm that the panel really went.
    juce::Component::SafePointer<SectionAssigner> watch(panel.get());
    panel->StartPedalCaribration();
    EXPECT_EQ(watch, nullptr);
    EXPECT_TRUE(KDialogWindow::running().isEmpty());
    // The dialog was opened and then ended with no step confirmed, so only the start and end
    // commands appear.
    EXPECT_EQ(device.takeCommands(), (std::vector<int>{0x68, 0x6E}));
}

// A bank folder with one bank whose patches are named "P<i>".
struct BankFolder
{
    // The writer is gone when the constructor returns, so a panel that lists these patches has
    // read them from the folder and not from shared memory.
    BankFolder()
    {
        PatchManager writer;
        writer.folderSetFolder(folder.getFullPathName());
        writer.bankAddNew();
        writer.bankSelect(0);
        for (int i = 0; i < 128; ++i)
            writer.patchRename(i, "P" + juce::String(i));
    }
    void answer(kpmtest::RecordingEngine& engine)
    {
        // The answer captures this object, so the bank has to live as long as a panel may ask for
        // the folder. In the test below it is declared before the panel for that reason.
        engine.answer(47,
                      [this](int, int, int, void* io)
                      {
                          *static_cast<juce::String*>(io) = folder.getFullPathName();
                          return -1;
                      });
        engine.answer(40, 0);
    }
    // This member must stay declared before folder, whose initialiser asks it for the path.
    juce::TemporaryFile temp;
    juce::File folder{[this]
                      {
                          auto f = temp.getFile();
                          f.createDirectory();
                          return f;
                      }()};
};

TEST_F(AssignerPanel, PatchSelectGivesTheChosenCellOrNothing)
{
    needDisplay();
    BankFolder bank;
    bank.answer(rig.engine);
    SectionAssigner panel(&rig.engine);
    whenRunning(
        [&](KDialogWindow& w)
        {
            EXPECT_EQ(w.getName(), "Patch Select");
            auto* dialog = panel.getPatchDialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->getPatchIdx(), 0) << "opens on patch 0";
            auto& table = dialog->getTable();
            EXPECT_EQ(table.getBounds(), juce::Rectangle<int>(35, 28, 242, 147));
            // The arguments are column and row in a table eight columns wide: 2 * 8 + 3 = 19 and,
            // for the last cell, 15 * 8 + 7 = 127.
            EXPECT_EQ(table.getTextAt(3, 2), "P19");
            EXPECT_EQ(table.getTextAt(7, 15), "P127");
            EXPECT_TRUE(kpmtest::matchesExpected(kpmtest::snapshot(*dialog), "assigner-patch-select"));
            table.setCurrent(3, 2, true);
            dialog->buttonClicked(&dialog->getOkButton());
        });
    EXPECT_EQ(panel.ShowDialogPatch(), 19);
    EXPECT_EQ(panel.getPatchDialog(), nullptr);

    // Each opening needs an action of its own; this one closes the window without OK, and -1 keeps
    // that apart from a choice of patch 0.
    whenRunning([](KDialogWindow& w) { w.closeButtonPressed(); });
    EXPECT_EQ(panel.ShowDialogPatch(), -1) << "closed without OK";

    // Chosen through a switch's function menu, the row shows the name.
    auto* row = dynamic_cast<KpmJuce_UICtrl_GlobalSetting*>(panel.getShownMachine()->getGlobalList()->getRow(0));
    juce::StringArray names;
    for (int i = 0; i < 128; ++i)
        names.add("Patch number " + juce::String(i));
    rig.engine.answer(43,
                      [&](int, int, int, void* io)
                      {
                          *static_cast<const juce::StringArray**>(io) = &names;
                          return -1;
                      });
    whenRunning(
        [&](KDialogWindow&)
        {
            panel.getPatchDialog()->setPatchIdx(9);
            panel.getPatchDialog()->buttonClicked(&panel.getPatchDialog()->getOkButton());
        });
    row->ChooseMenuItem(GlobalSettingInfo::fsaPatch);
    EXPECT_EQ(rig.assigner.GetGSInfoOf(1, 1)->GetValueEx(), 9);
    // "Patch number 9" has 14 characters; the row keeps the first ten and adds three dots.
    EXPECT_EQ(row->functionText(), "Patch numb...");
}

TEST_F(AssignerPanel, PanelDestroyedDuringPatchSelectEndsIt)
{
    needDisplay();
    auto panel = std::make_unique<SectionAssigner>(&rig.engine);
    auto* row = dynamic_cast<KpmJuce_UICtrl_GlobalSetting*>(panel->getShownMachine()->getGlobalList()->getRow(0));
    whenRunning([&](KDialogWindow&) { panel.reset(); });
    // The row belongs to the panel and is destroyed while its own menu handler waits for the
    // dialog, so the handler must not go on to use the row or store a result.
    row->ChooseMenuItem(GlobalSettingInfo::fsaPatch);
    EXPECT_EQ(panel, nullptr);
    EXPECT_TRUE(KDialogWindow::running().isEmpty());
    // The assigner outlives the panel, which lets the test see that the broken-off choice was not
    // recorded.
    EXPECT_EQ(rig.assigner.GetGSInfoOf(1, 1)->GetValue(), GlobalSettingInfo::fsaNoAssign);
}

// -- the calibration dialog alone -----------------------------------------------------

class Calibration : public ::testing::Test
{
protected:
    void SetUp() override { device.start(kK38v); }

    bool visible(KpmJuce_PedalCalibrationDlg& d, int b) { return d.getButton(b)->isVisible(); }
    // Entries follow the button ids 0 to 3. The tests expect the first and fourth in step 0, the
    // second and fourth in step 1, and the third alone in step 2.
    std::vector<bool> buttons(KpmJuce_PedalCalibrationDlg& d)
    {
        return {visible(d, 0), visible(d, 1), visible(d, 2), visible(d, 3)};
    }

    assignertest::DeviceRig device;
};

TEST_F(Calibration, RangeNotGoodGoesBackToStep1WithoutANewStart)
{
    KpmJuce_PedalCalibrationDlg dialog(&device.io);
    EXPECT_EQ(device.takeCommands(), std::vector<int>{0x68});
    EXPECT_EQ(buttons(dialog), (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(kpmtest::matchesExpected(kpmtest::snapshot(dialog), "assigner-calibration-step1"));

    dialog.buttonClicked(dialog.getButton(KpmJuce_PedalCalibrationDlg::step1OK));
    device.receive(deviceMessage(0x6B));
    dialog.timerCallback();
    EXPECT_EQ(buttons(dialog), (std::vector<bool>{false, true, false, true}));
    dialog.buttonClicked(dialog.getButton(KpmJuce_PedalCalibrationDlg::step2OK));
    // Each OK sends its own command, 0x69 for step 1 and 0x6A for step 2; both are collected here
    // in the order of the clicks.
    EXPECT_EQ(device.takeCommands(), (std::vector<int>{0x69, 0x6A}));
    // 0x6D ends the measurement with a range that is not good, 0x6C with a good one. Either leads
    // to step 2, and isRangeGood tells them apart.
    device.receive(deviceMessage(0x6D));
    dialog.timerCallback();
    EXPECT_EQ(dialog.getStep(), 2);
    EXPECT_FALSE(dialog.isRangeGood());
    EXPECT_EQ(buttons(dialog), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(kpmtest::matchesExpected(kpmtest::snapshot(dialog), "assigner-calibration-ng"));

    // OK on the failed result returns to step 0 while the calibration keeps running on the device,
    // so no second 0x68 may be sent.
    dialog.buttonClicked(dialog.getButton(KpmJuce_PedalCalibrationDlg::step3OK));
    dialog.timerCallback();
    EXPECT_EQ(dialog.getStep(), 0);
    EXPECT_EQ(buttons(dialog), (std::vector<bool>{true, false, false, true}));
    dialog.buttonClicked(dialog.getButton(KpmJuce_PedalCalibrationDlg::step1OK));
    device.receive(deviceMessage(0x6B));
    dialog.timerCallback();
    EXPECT_EQ(dialog.getStep(), 1);
    EXPECT_EQ(device.takeCommands(), std::vector<int>{0x69}) << "no second start";

    // Step 2's OK is not clicked this time: the answer alone moves the dialog on from step 1.
    device.receive(deviceMessage(0x6C));
    dialog.timerCallback();
    EXPECT_TRUE(dialog.isRangeGood());
    EXPECT_TRUE(kpmtest::matchesExpected(kpmtest::snapshot(dialog), "assigner-calibration-ok"));
}

TEST_F(Calibration, AnswersOutOfStepAreIgnoredAndOnePeriodGivesOneUpdate)
{
    KpmJuce_PedalCalibrationDlg dialog(&device.io);
    // Only an answer that fits the current step counts. Both of these arrive in step 0 and are
    // dropped; then 0x6B leads to step 1, its repeat is dropped, and 0x6D leads to step 2.
    device.receive(deviceMessage(0x6C));
    device.receive(deviceMessage(0x6D));
    EXPECT_EQ(dialog.getStep(), 0) << "a maximum before the minimum";
    device.receive(deviceMessage(0x6B));
    device.receive(deviceMessage(0x6B));
    device.receive(deviceMessage(0x6D));
    EXPECT_EQ(dialog.getStep(), 2);
    // The step changes as soon as a message arrives but the buttons wait for the timer, so step 1
    // is passed without ever being shown.
    EXPECT_EQ(buttons(dialog), (std::vector<bool>{true, false, false, true})) << "nothing shown before the timer";
    dialog.timerCallback();
    EXPECT_EQ(buttons(dialog), (std::vector<bool>{false, false, true, false})) << "the latest wanted state";
    device.receive(deviceMessage(0x6B));
    device.receive(deviceMessage(0x6C));
    EXPECT_FALSE(dialog.isRangeGood()) << "step 2 takes no further answer";
}

TEST_F(Calibration, WithoutADeviceNothingIsSent)
{
    KpmJuce_PedalCalibrationDlg dialog(nullptr);
    dialog.buttonClicked(dialog.getButton(KpmJuce_PedalCalibrationDlg::step1OK));
    dialog.timerCallback();
    // The step advances on the device's answer and not on the click, so without a device the
    // dialog stays in step 0.
    EXPECT_EQ(dialog.getStep(), 0);
    EXPECT_TRUE(device.takeCommands().empty());
}
} // namespace
