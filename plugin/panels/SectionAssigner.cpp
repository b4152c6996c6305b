/*
 * Connects the assignment panel's buttons, its two machine surfaces and its lists to the assigner
 * and the device, both reached through numbered directCall requests to the engine. User actions go
 * to the assigner first, and the controls and LEDs are then set from what it reports. Engine
 * notices take the other direction and refresh the shown surface from the model. Both surfaces
 * exist for the panel's whole life, and shown points to one of them. The LED states live in one
 * member array whose address is given to the surfaces. The two dialogs run modally inside a method
 * of this panel, so that method must check that the panel still exists when the run returns.
 */
#include "SectionAssigner.h"

#include "KPMUtilities.h"
#include "KpmJuce_AssignPatch.h"
#include "KpmJuce_AssignerArt.h"
#include "KpmJuce_PedalCalibrationDlg.h"
#include "assigner/Assigner.h"
#include "controller/InstController.h"
#include "device/VendorIO.h"
#include "graph/TypeLib.h"

namespace
{
// Wraps a picture for setImages, which makes its own copies, so the callers may let the result go
// at the end of their block.
std::unique_ptr<juce::Drawable> drawable(const juce::Image& image)
{
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage(image);
    return d;
}
} // namespace

// The order is fixed: InitCtrl needs the buttons, and CheckAndSetMachine needs both the machines
// and the calibration button, which it shows or hides.
SectionAssigner::SectionAssigner(EditorEngineIF* engine)
    : KPMComponent(engine)
{
    setWantsKeyboardFocus(true);
    for (auto& b : buttons)
        b = std::make_unique<juce::DrawableButton>(juce::String(), juce::DrawableButton::ImageRaw);
    buttons[machineChangeButton]->setName("ASSIGNER_MACHINE_CHANGE");
    buttons[connectButton]->setName("ASSIGNER_CONNECT");
    buttons[midiButton]->setName("ASSIGNER_MIDI");
    buttons[calibrationButton]->setName("ASSIGNER_CALIBRATION");
    background = KPM_ASSIGNER_PICTURE(assign_q7v_no_png_png);
    InitCtrl();
    InitMachines();
    CheckAndSetMachine();
}

SectionAssigner::~SectionAssigner()
{
    // A modal run inside this panel's own call would go on in freed memory:
    // end it and destroy the dialog now (which ends calibration mode); the
    // call sees this panel gone once the run returns.
    if (calibration != nullptr)
    {
        if (auto* window = calibration->findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState(0);
        calibration.reset();
    }
    if (patchDialog != nullptr)
    {
        if (auto* window = patchDialog->findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState(0);
        patchDialog.reset();
    }
    for (auto& b : buttons)
        b->removeListener(this);
    globalSwitch->removeListener(this);
    // shown does not own its surface, so the surface is told to hide while it still exists and the
    // pointer is cleared before the machines are destroyed.
    if (shown != nullptr)
        shown->Visible(false, *this);
    shown = nullptr;
    machine1.reset();
    machine0.reset();
    globalSwitch.reset();
}

// The engine writes the model through the last argument and answers 0 on failure. The result is
// null without an engine, after a failed call, or when the model is not an Assigner, so each
// caller has to test it.
Assigner* SectionAssigner::assigner() const
{
    AssignerIF* model = nullptr;
    if (controller == nullptr || directCall(67, 0, 0, 0, &model) == 0)
        return nullptr;
    return dynamic_cast<Assigner*>(model);
}

VendorIO::VendorIONative* SectionAssigner::device() const
{
    VendorIO::VendorIONative* vendor = nullptr;
    if (controller == nullptr || directCall(68, 0, 0, 0, &vendor) == 0)
        return nullptr;
    return vendor;
}

// Start states are read from the model and set without notification, so building the panel does
// not count as a click. Without a model both the MIDI button and the global switch start off.
void SectionAssigner::InitCtrl()
{
    auto* model = assigner();
    connect01 = KPM_ASSIGNER_PICTURE(connect01_png);
    connect02 = KPM_ASSIGNER_PICTURE(connect02_png);
    {
        const auto normal = drawable(KPM_ASSIGNER_PICTURE(buttonmachinechange_png));
        buttons[machineChangeButton]->setImages(normal.get());
        buttons[machineChangeButton]->setBounds(180, 289, 12, 17);
    }
    SetConnectPicture();
    // JUCE flips the toggle state before buttonClicked runs, which is why ChangeEnableConnect puts
    // it back to false each time.
    buttons[connectButton]->setClickingTogglesState(true);
    buttons[connectButton]->setBounds(181, 328, 60, 27);
    {
        const auto off = drawable(KPM_ASSIGNER_PICTURE(midi01_png));
        const auto on = drawable(KPM_ASSIGNER_PICTURE(midi02_png));
        // The first four images are for the off state (normal, over, down, disabled), the rest for
        // the on state; a null one falls back on another image.
        buttons[midiButton]->setImages(off.get(), nullptr, off.get(), nullptr, on.get(), on.get(), on.get());
        buttons[midiButton]->setClickingTogglesState(true);
        buttons[midiButton]->setToggleState(model != nullptr && model->isMidiEnabled(), juce::dontSendNotification);
        buttons[midiButton]->setBounds(249, 328, 60, 27);
    }
    {
        const auto normal = drawable(KPM_ASSIGNER_PICTURE(pedalcal01_png));
        const auto over = drawable(KPM_ASSIGNER_PICTURE(pedalcal02_png));
        buttons[calibrationButton]->setImages(normal.get(), over.get(), over.get());
        buttons[calibrationButton]->setBounds(177, 360, 131, 28);
    }
    for (auto& b : buttons)
    {
        // Both backgrounds are transparent so that only the pictures show, also while a button is
        // toggled on. Refusing the focus keeps a click from taking the keyboard away from the
        // panel.
        b->setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
        b->setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
        b->setWantsKeyboardFocus(false);
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    globalSwitch = std::make_unique<juce::ToggleButton>(juce::String());
    globalSwitch->setColour(juce::ToggleButton::tickDisabledColourId, juce::Colours::lightgrey);
    globalSwitch->setToggleState(model != nullptr && model->isGlobalEnabled(), juce::dontSendNotification);
    globalSwitch->setBounds(246, 179, 19, 19);
    globalSwitch->setWantsKeyboardFocus(false);
    globalSwitch->addListener(this);
    addAndMakeVisible(*globalSwitch);
}

// The digit in each name is the number SetMachine takes: 1 for the K3.8v, 0 for the Q7v.
void SectionAssigner::InitMachines()
{
    machine1 = std::make_unique<KpmJuce_MachineK38v>(this, this, this);
    machine0 = std::make_unique<KpmJuce_MachineQ7v>(this, this, this);
}

// Asks the engine anew whether this instance is connected. The same picture serves the on and off
// states, so the toggle state cannot be seen; only connectedPicture tells the two looks apart.
void SectionAssigner::SetConnectPicture()
{
    connectedPicture = directCall(65) != 0;
    const auto picture = drawable(connectedPicture ? connect02 : connect01);
    buttons[connectButton]->setImages(picture.get(), nullptr, picture.get(), nullptr, picture.get(), picture.get(),
                                      picture.get());
}

void SectionAssigner::CheckAndSetMachine()
{
    // With a Q7v connected the Q7v; with the K3.8v, none, or no device
    // object at all the K3.8v, so the panel is never empty.
    auto* vendor = device();
    SetMachine(vendor != nullptr && vendor->getDeviceType() == VendorIO::kDeviceFirst ? 0 : 1);
}

// The old surface is hidden before the new one is shown, then filled from the model. Any number
// other than 0 or 1 keeps the current surface and the calibration button as they are. That button
// is visible for machine 1 only.
void SectionAssigner::SetMachine(int m)
{
    if (shown != nullptr)
        shown->Visible(false, *this);
    if (m == 1)
        shown = machine1.get();
    else if (m == 0)
        shown = machine0.get();
    if (m == 0 || m == 1)
        buttons[calibrationButton]->setVisible(m == 1);
    if (shown != nullptr)
        shown->Visible(true, *this);
    UpdateMachine();
    repaint();
}

// Refreshes the whole surface, assignments as well as LEDs. Without a model the surface keeps what
// it shows.
void SectionAssigner::UpdateMachine()
{
    auto* model = assigner();
    if (model == nullptr || shown == nullptr)
        return;
    shown->UpdateUIByPatch(*model);
    // The surface receives the address of this array, so it has to be a member and not a local
    // that ends with the call.
    leds = assignerLedStates(*model);
    shown->SetSwitchLeds(&leds);
}

void SectionAssigner::ShowLedsFromAssigner()
{
    auto* model = assigner();
    if (model == nullptr || shown == nullptr)
        return;
    leds = assignerLedStates(*model);
    shown->SetSwitchLeds(&leds);
}

void SectionAssigner::UpdatePatch() { UpdateMachine(); }

// A notice for the machine that is not shown can be dropped, because SetMachine reads the model
// again when that machine comes up.
void SectionAssigner::ChangedRTM(const ChangedRTMInfo* info)
{
    auto* model = assigner();
    if (info == nullptr || model == nullptr || shown == nullptr || info->machine != shown->GetType())
        return;
    shown->UpdateUIByRTM(*model, *info);
}

void SectionAssigner::ChangedAssign(int control, int slot)
{
    auto* model = assigner();
    if (model != nullptr && shown != nullptr)
        shown->UpdateUIByAssign(*model, control, slot);
}

// Only 0, the loss of the connection, is handled here. The connect picture is updated even when
// there is no model.
void SectionAssigner::ChangedCurrentInst(int current)
{
    if (current != 0)
        return;
    SetConnectPicture();
    auto* model = assigner();
    if (model == nullptr)
        return;
    model->ChangeEnableConnect(false);
    // The assigner resets its switches when the connection changes; the
    // picture shows its LED states either way.
    ShowLedsFromAssigner();
}

void SectionAssigner::paint(juce::Graphics& g)
{
    // The background comes first, as the surface draws on top of it.
    if (background.isValid())
        g.drawImageAt(background, 0, 0);
    if (shown != nullptr)
        shown->Draw(g);
}

void SectionAssigner::buttonClicked(juce::Button* button)
{
    if (button == buttons[machineChangeButton].get())
        ChangeMachine();
    else if (button == buttons[connectButton].get())
        ChangeEnableConnect();
    else if (button == buttons[midiButton].get())
        ChangeEnableMidi();
    else if (button == buttons[calibrationButton].get())
        StartPedalCaribration();
    else if (button == globalSwitch.get())
        ChangeEnableGlobalSetting();
}

// SetMachine has already filled the new surface, but the LEDs are read once more after
// ChangedMachineUI so that they show the assigner's state following that call.
void SectionAssigner::ChangeMachine()
{
    if (shown == machine1.get())
        SetMachine(0);
    else if (shown == machine0.get())
        SetMachine(1);
    if (auto* model = assigner())
        model->ChangedMachineUI();
    ShowLedsFromAssigner();
}

void SectionAssigner::ChangeEnableConnect()
{
    auto* model = assigner();
    if (model == nullptr || directCall(65) != 0)
    {
        // Already the current instance: the click changes nothing, and the
        // button keeps showing that.
        buttons[connectButton]->setToggleState(false, juce::dontSendNotification);
        return;
    }
    // The engine is asked first, then the assigner is told. The picture comes after both because
    // SetConnectPicture queries the engine for the result.
    directCall(66);
    model->ChangeEnableConnect(true);
    ShowLedsFromAssigner();
    SetConnectPicture();
    buttons[connectButton]->setToggleState(false, juce::dontSendNotification);
}

void SectionAssigner::ChangeEnableMidi()
{
    auto* model = assigner();
    if (model == nullptr)
        return;
    // The button follows the state the model returns, not the toggle JUCE made on the click.
    const bool on = model->ChangeEnableMidi();
    buttons[midiButton]->setToggleState(on, juce::dontSendNotification);
    if (shown != nullptr)
        shown->SetSwitchLed(-1, false);
}

// The model does the switching, and the toggle is set from what it reports afterwards, so the two
// agree even if the model keeps its old state.
void SectionAssigner::ChangeEnableGlobalSetting()
{
    auto* model = assigner();
    if (model == nullptr)
        return;
    model->ChangeEnableGlobalSetting();
    globalSwitch->setToggleState(model->isGlobalEnabled(), juce::dontSendNotification);
    ShowLedsFromAssigner();
}

// Runs the calibration dialog, for the second device type only. A dialog that is already open
// makes a further call return at once, since the modal loop still delivers events to this panel's
// code.
void SectionAssigner::StartPedalCaribration()
{
    auto* vendor = device();
    if (vendor == nullptr || calibration != nullptr)
        return;
    if (vendor->getDeviceType() != VendorIO::kDeviceSecond)
    {
        KPMUtilities::KMessageBox("Please connect K3.8v.", "Error!");
        return;
    }
    // Held in a member, not a local, so that the destructor can reach the dialog and end it while
    // the modal call below is still running.
    calibration = std::make_unique<KpmJuce_PedalCalibrationDlg>(vendor);
    calibration->setAlwaysOnTop(true);
    calibration->setVisible(true);
    juce::Component::SafePointer<SectionAssigner> self(this);
    KPMUtilities::KShowModalDialog("Pedal Calibration", calibration.get(), this);
    // The editor may have closed meanwhile: its destructor ended the dialog.
    if (self == nullptr)
        return;
    toFront(false);
    // Reached only if the panel survived; destroying the dialog here also ends calibration mode.
    calibration.reset();
}

// -- the surfaces -----------------------------------------------------------------

const juce::Array<bool>* SectionAssigner::PushedSwitchImg(int switchIndex, int m)
{
    auto* model = assigner();
    if (model == nullptr)
        return nullptr;
    // A press is sent as 127 and a release as 0. Note the order: the assigner takes the machine
    // first, the callbacks of the surfaces take it last.
    model->ExecSwitch(m, switchIndex, 127);
    if (m != Assigner::machineK38v)
        return nullptr;
    // Computed after ExecSwitch so that the answer includes the effect of this press. Only the
    // K3.8v gets LED states back; the other machine gets null.
    leds = assignerLedStates(*model);
    return &leds;
}

const juce::Array<bool>* SectionAssigner::ReleasedSwitchImg(int switchIndex, int m)
{
    auto* model = assigner();
    if (model == nullptr)
        return nullptr;
    model->ExecSwitch(m, switchIndex, 0);
    if (m != Assigner::machineK38v)
        return nullptr;
    leds = assignerLedStates(*model);
    // The caller borrows the panel's array: the next LED update overwrites its contents, and it
    // ends with the panel.
    return &leds;
}

void SectionAssigner::MovedPedalImg(int value, int m)
{
    if (auto* model = assigner())
        model->ExecPedal(m, value);
}

// -- the parameter list --------------------------------------------------------------

int SectionAssigner::SetMin(int control, int slot, int step, int m)
{
    auto* model = assigner();
    // The model's own result goes back to the list, or 0 when there is no model.
    return model != nullptr ? model->SetStepMin(control, slot, step, m) : 0;
}

int SectionAssigner::SetMax(int control, int slot, int step, int m)
{
    auto* model = assigner();
    return model != nullptr ? model->SetStepMax(control, slot, step, m) : 0;
}

// A non-null result carries a reference that the caller must give back with one release(), as
// GetTargetName and GetParamStr do.
TypeLib* SectionAssigner::targetOf(int effectIndex, int type) const
{
    TypeLib* lib = nullptr;
    if (directCall(71, effectIndex, AssignInfo::GetFlagFromType(type), 0, &lib) == 0)
        return nullptr;
    return lib;
}

// Works in two steps: the target library supplies the key, then the engine completes info from it,
// including the name. The second request is made without a target too, with info as constructed.
// Without an engine, out is left untouched.
void SectionAssigner::GetTargetName(int effectIndex, int type, juce::String& out)
{
    if (controller == nullptr)
        return;
    ModuleInf info;
    if (auto* lib = targetOf(effectIndex, type))
    {
        // The key has to be read before release(), after which lib may no longer be used.
        info.key = lib->getKey();
        lib->release();
    }
    directCall(69, 0, 0, 0, &info);
    out = info.name;
}

// Without an engine or a target, out keeps the text the caller put in.
void SectionAssigner::GetParamStr(int effectIndex, int type, int param, int value, juce::String& out)
{
    if (controller == nullptr)
        return;
    if (auto* lib = targetOf(effectIndex, type))
    {
        lib->getPrmDisp(param, value, out);
        lib->release();
    }
}

// Controls count from the pedal, so control n above 0 is switch n - 1: deleting on control 3
// refreshes LED 2 alone. The assignment is deleted in the model even if no surface is shown.
void SectionAssigner::DeleteAssign(int control, int slot, int m)
{
    auto* model = assigner();
    if (model == nullptr)
        return;
    model->DeleteAssign(control, slot, m);
    if (shown == nullptr)
        return;
    // The pedal (control 0) has no switch of its own: its LEDs stay as the
    // assigner keeps them.
    if (control == 0)
        ShowLedsFromAssigner();
    else
        shown->SetSwitchLed(control - 1, model->GetLedStatus(m, control - 1));
}

// -- the global-function list ----------------------------------------------------------

const juce::String* SectionAssigner::GetPatchName(int patch)
{
    const juce::StringArray* names = nullptr;
    // The tests run left to right, so names is known to be non-null before its size is read. With
    // 10 names, patches 0 to 9 are valid; -1 and 10 give null.
    if (directCall(43, 0, 0, 0, &names) == 0 || names == nullptr || patch < 0 || patch >= names->size())
        return nullptr;
    // Points into the engine's own list, so the caller should use it at once and not keep it.
    return &names->getReference(patch);
}

// cleared is passed through for the model to fill; without a model it keeps the caller's value.
// The LEDs are read afterwards because the new setting can change them.
void SectionAssigner::SetGlobalSetting(int switchIndex, int function, int value, int m, int& cleared)
{
    auto* model = assigner();
    if (model == nullptr)
        return;
    model->SetNewGlobalSetting(m, switchIndex, function, value, cleared);
    ShowLedsFromAssigner();
}

// Returns the chosen patch index, or -1 if the dialog was not executed, is already open, or the
// panel was destroyed during the run. The dialog starts at patch 0.
int SectionAssigner::ShowDialogPatch()
{
    if (patchDialog != nullptr)
        return -1;
    patchDialog = std::make_unique<KpmJuce_AssignPatch>(controller);
    patchDialog->setPatchIdx(0);
    patchDialog->setBounds(0, 0, KpmJuce_AssignPatch::width, KpmJuce_AssignPatch::height);
    patchDialog->setVisible(true);
    juce::Component::SafePointer<SectionAssigner> self(this);
    KPMUtilities::KShowModalDialog("Patch Select", patchDialog.get(), this);
    // The editor may have closed meanwhile: its destructor ended the dialog.
    if (self == nullptr)
        return -1;
    toFront(false);
    // The choice has to be read before the reset below destroys the dialog.
    const int chosen = patchDialog->isExecuted() ? patchDialog->getPatchIdx() : -1;
    patchDialog.reset();
    return chosen;
}
