/*
 * Runs pedal and foot switch events of two floor interfaces against the current patch, and keeps
 * the latches and lamps that go with them. SendControl filters an event by source and passes it to
 * ExecPedal or ExecSwitch; these send mapped values to the assigned parameters, or a switch runs
 * its global function instead. The controller is reached only through _directCall and RequestKPM.
 * Patch data and global settings are read and written here as well, and reading a patch also
 * decides which latches survive. One lock guards the slot tables, settings, latches and lamp
 * states; methods that hold it call others that take it again, which a JUCE CriticalSection
 * allows.
 */
#include "Assigner.h"

#include "InstanceData.h"
#include "controller/InstController.h"
#include "graph/TypeLib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The controller's DirectCall codes the model uses, beside its own names.
enum
{
    dcGetBankIndex = 40,
    dcGetPatchIndex = 41,
    dcGetBankList = 42,
    dcSetBypass = 63,
    dcGetBypass = 64,
    dcIsCurrent = 65,
    dcGetVendorIO = 68,
    dcExternalCtrl = 70,
    dcResolveTarget = 71,
    dcTargetIndex = 72,
    dcAutomate = 74
};

// What DirectCall gives back for success. It differs from the 0 that _directCall returns without a
// controller, so every test against it then takes the failure path.
constexpr int done = -1;
constexpr int numPatchSlots = 128;
constexpr int firstSlot = 1;
constexpr int lastSlot = 5;

bool isBypassOrMute(int function)
{
    return function == GlobalSettingInfo::fsaBypass || function == GlobalSettingInfo::fsaMute;
}

// Call this only with one of the two functions: anything that is not bypass gives bypass.
int otherOfBypassAndMute(int function)
{
    return function == GlobalSettingInfo::fsaBypass ? GlobalSettingInfo::fsaMute : GlobalSettingInfo::fsaBypass;
}
} // namespace

Assigner::Assigner(InstController* owner)
    : controller(owner)
{
    // This has to be known before the lamps are put out below, because _sendLed sends nothing
    // while connectEnabled is false.
    connectEnabled = _directCall(dcIsCurrent) == done;
    // Empty slots and no global functions until a patch and the settings are
    // read, so the panel finds every place even when no patch could be.
    SetNewInfoArrayK38v();
    SetNewInfoArrayQ7v();
    globalSettingInput(InstanceData_Assigner());
    const juce::ScopedLock sl(lock);
    for (int n = 1; n < switchesK38v; ++n)
        _sendLed(n, false);
}

Assigner::~Assigner()
{
    // The timer stops first, so that no timerCallback starts on an object being torn down. The
    // lamps are then put out through _sendLed, which still needs the controller to be alive.
    stopTimer();
    const juce::ScopedLock sl(lock);
    for (int n = 1; n < switchesK38v; ++n)
        _sendLed(n, false);
}

// Without a controller the answer is 0. Callers that compare with done see a failure, while
// callers that want an index read it as index 0.
int Assigner::_directCall(int code, int a, int b, void* io)
{
    return controller != nullptr ? controller->DirectCall(code, a, b, 0, io) : 0;
}

// -- persistence --------------------------------------------------------------

void Assigner::SetNewInfoArrayK38v()
{
    if (infoK38v.isEmpty())
        for (int i = 0; i < controlsK38v * slotsPerControl; ++i)
            infoK38v.add(new AssignInfo());
    // Existing objects are overwritten in place, never replaced, so a pointer handed out by
    // GetAssignInfoOf stays valid across a patch load, though its contents change. The list is
    // flat: control 2, slot 3 sits at 2 * slotsPerControl + 3. Slot 0 carries the control's name
    // and no assignment.
    for (int c = 0; c < controlsK38v; ++c)
        for (int s = 0; s < slotsPerControl; ++s)
            *infoK38v[c * slotsPerControl + s] = AssignInfo(machineK38v, c, s, s == 0);
}

void Assigner::SetNewInfoArrayQ7v()
{
    if (infoQ7v.isEmpty())
        for (int i = 0; i < controlsQ7v * slotsPerControl; ++i)
            infoQ7v.add(new AssignInfo());
    for (int c = 0; c < controlsQ7v; ++c)
        for (int s = 0; s < slotsPerControl; ++s)
            *infoQ7v[c * slotsPerControl + s] = AssignInfo(machineQ7v, c, s, s == 0);
}

void Assigner::patchSettingOutput(juce::MemoryBlock& out)
{
    const juce::ScopedLock sl(lock);
    // The loops below index the lists directly, so both must be filled before them.
    if (infoK38v.isEmpty())
        SetNewInfoArrayK38v();
    if (infoQ7v.isEmpty())
        SetNewInfoArrayQ7v();

    // Each control: a 16-byte header of zeros, then slots 1 to 5.
    juce::MemoryBlock section(sectionSize, true);
    for (int machine : {machineK38v, machineQ7v})
    {
        const int start = machine == machineK38v ? 0 : sectionQ7vOffset;
        const int controls = machine == machineK38v ? controlsK38v : controlsQ7v;
        auto& list = _list(machine);
        // Slot s starts 16 + 24 * (s - 1) bytes into its control's block, so slot 1 is at 16, slot
        // 3 at 64 and slot 5 at 112. Slot 0 is not stored. _readMachine uses the same formula, and
        // the two must change together or saved patches are read from the wrong places.
        for (int c = 0; c < controls; ++c)
            for (int s = firstSlot; s <= lastSlot; ++s)
                list[c * slotsPerControl + s]->GetInfoParam(section, start + controlSize * c + AssignInfo::headerSize +
                                                                         AssignInfo::recordSize * (s - 1));
    }
    out.append(section.getData(), section.getSize());
}

// The machine's slots are emptied first, so nothing of the previous patch remains whatever the
// section holds. The caller holds the lock.
void Assigner::_readMachine(int machine, const juce::MemoryBlock& section, int start)
{
    if (machine == machineK38v)
        SetNewInfoArrayK38v();
    else
        SetNewInfoArrayQ7v();
    const int controls = machine == machineK38v ? controlsK38v : controlsQ7v;
    auto& list = _list(machine);
    for (int c = 0; c < controls; ++c)
        for (int s = firstSlot; s <= lastSlot; ++s)
            list[c * slotsPerControl + s]->SetInfoParam(
                section, start + controlSize * c + AssignInfo::headerSize + AssignInfo::recordSize * (s - 1),
                controller);
}

void Assigner::patchSettingInput(const juce::MemoryBlock& section)
{
    const juce::ScopedLock sl(lock);
    _readMachine(machineK38v, section, 0);
    _readMachine(machineQ7v, section, sectionQ7vOffset);
    // Latches are kept only if a PATCH switch announced this load by setting patchBeingLoaded. A
    // patch loaded in any other way clears every latch and lamp.
    _patchChangeReset(patchBeingLoaded != -1);
}

void Assigner::patchSettingClear()
{
    const int current = _directCall(dcGetPatchIndex);
    const juce::ScopedLock sl(lock);
    SetNewInfoArrayK38v();
    SetNewInfoArrayQ7v();
    // The current patch is treated as the one being loaded, so with global functions on, a PATCH
    // switch that points at it keeps its latch, as do bypass and mute. With them off, or with a
    // current index of -1, everything is cleared.
    patchBeingLoaded = current;
    _patchChangeReset(globalEnabled);
}

void Assigner::globalSettingInput(const InstanceData_Assigner& record)
{
    const juce::ScopedLock sl(lock);
    // The objects are created once and refilled on later calls. The constructor passes a default
    // record through here, so GetGSInfoOf and the loops over switches 1 to 5 can rely on them
    // being there.
    if (gsK38v.isEmpty())
        for (int n = 1; n <= 5; ++n)
            gsK38v.add(new GlobalSettingInfo());
    if (gsQ7v.isEmpty())
        gsQ7v.add(new GlobalSettingInfo());
    for (int n = 1; n <= 5; ++n)
        gsK38v[n - 1]->SetInfoForK38v(record, n);
    gsQ7v[0]->SetInfoForQ7v(record);
    globalEnabled = record.Enable;
}

void Assigner::globalSettingOutput(InstanceData_Assigner& record)
{
    const juce::ScopedLock sl(lock);
    for (auto* gs : gsK38v)
        gs->GetInfoForK38v(record);
    for (auto* gs : gsQ7v)
        gs->GetInfoForQ7v(record);
    record.Enable = globalEnabled;
}

// Reads up to thirteen 32-bit little-endian words: six functions, their six extra values in the
// same order, then the enable word. Only whole words count, and a field with no word keeps what
// the record already held. A block of 50 bytes gives 12 words, so the functions and extras are set
// and Enable is left alone.
void Assigner::Convert(InstanceData_Assigner& record, const juce::MemoryBlock& block)
{
    int* const words[12] = {&record.GS_Assign1,   &record.GS_Assign2,   &record.GS_Assign3,   &record.GS_Assign4,
                            &record.GS_Assign5,   &record.GS_AssignQ7v, &record.GS_Assign1ex, &record.GS_Assign2ex,
                            &record.GS_Assign3ex, &record.GS_Assign4ex, &record.GS_Assign5ex, &record.GS_AssignQ7vex};
    auto word = [&block](std::size_t i)
    {
        std::uint32_t v = 0;
        // The cast to an unsigned byte comes before the widening: a plain char of 0xFF could
        // otherwise be sign-extended and set all the higher bits. The bytes 05 00 00 00 give 5.
        for (std::size_t k = 0; k < 4; ++k)
            v |= (std::uint32_t)(std::uint8_t)block[i * 4 + k] << (8 * k);
        return v;
    };
    const std::size_t available = block.getSize() / 4;
    for (std::size_t i = 0; i < 12 && i < available; ++i)
        *words[i] = (int)word(i);
    if (available >= 13)
        record.Enable = word(12) != 0;
}

// -- access -------------------------------------------------------------------

juce::OwnedArray<AssignInfo>* Assigner::GetAssginInfo(int machine)
{
    if (machine != machineK38v && machine != machineQ7v)
        return nullptr;
    // This is the live list and not a copy, and it is handed out without taking the lock.
    return &_list(machine);
}

juce::OwnedArray<GlobalSettingInfo>* Assigner::GetGlobalSettingInfo(int machine)
{
    if (machine == machineK38v)
        return &gsK38v;
    if (machine == machineQ7v)
        return &gsQ7v;
    return nullptr;
}

AssignInfo* Assigner::GetAssignInfoOf(int machine, int control, int slot)
{
    const juce::ScopedLock sl(lock);
    // An unknown machine gets 0 controls, so the range test below rejects every control and _list
    // is never asked for it.
    const int controls = machine == machineK38v ? controlsK38v : machine == machineQ7v ? controlsQ7v : 0;
    if (control < 0 || control >= controls || slot < 0 || slot >= slotsPerControl)
        return nullptr;
    return _list(machine)[control * slotsPerControl + slot];
}

GlobalSettingInfo* Assigner::GetGSInfoOf(int machine, int switchNumber)
{
    const juce::ScopedLock sl(lock);
    if (machine == machineK38v && switchNumber >= 1 && switchNumber <= 5)
        return gsK38v[switchNumber - 1];
    if (machine == machineQ7v && switchNumber == 0)
        return gsQ7v[0];
    return nullptr;
}

// Gives the lowest numbered slot in use, or null. _updateLeds takes a switch's lamp behaviour from
// this slot alone: with a plain parameter in slot 1 and a tap in slot 2, the lamp latches and does
// not blink.
AssignInfo* Assigner::GetFirstAssignedInfoPrm(int machine, int control)
{
    const juce::ScopedLock sl(lock);
    for (int s = firstSlot; s <= lastSlot; ++s)
        if (auto* info = GetAssignInfoOf(machine, control, s); info != nullptr && info->isAssigned())
            return info;
    return nullptr;
}

// On the second interface, number 0 is the pedal switch and 1 to 5 are the foot switches; the
// other interface has only number 0. The pointer leads into shared state, so the caller holds the
// lock for as long as it uses it.
bool* Assigner::_switchState(int machine, int switchNumber)
{
    if (machine == machineK38v && switchNumber >= 0 && switchNumber < switchesK38v)
        return &switchK38v[switchNumber];
    if (machine == machineQ7v && switchNumber == 0)
        return &switchQ7v[0];
    return nullptr;
}

bool Assigner::IsSwitchPushed(int switchNumber, int machine)
{
    const juce::ScopedLock sl(lock);
    // This is the latch, which flips on each press, and not whether the switch is held down at the
    // moment.
    const bool* state = _switchState(machine, switchNumber);
    return state != nullptr && *state;
}

bool Assigner::GetLedStatus(int machine, int switchNumber)
{
    const juce::ScopedLock sl(lock);
    return machine == machineK38v && switchNumber >= 0 && switchNumber < switchesK38v && ledK38v[switchNumber];
}

int Assigner::GetCurrentPatchIndex() { return _directCall(dcGetPatchIndex); }
int Assigner::GetCurrentBankIndex() { return _directCall(dcGetBankIndex); }

bool Assigner::isGlobalEnabled()
{
    const juce::ScopedLock sl(lock);
    return globalEnabled;
}

bool Assigner::isMidiEnabled()
{
    const juce::ScopedLock sl(lock);
    return midiEnabled;
}

bool Assigner::isConnectEnabled()
{
    const juce::ScopedLock sl(lock);
    return connectEnabled;
}

int Assigner::getConnectedMachine()
{
    const juce::ScopedLock sl(lock);
    return connectedMachine;
}

// -- editing --------------------------------------------------------------------

void Assigner::SetNewAssign(TypeLib* target, int parameter, bool tap, int control, int slot, int machine)
{
    if (target == nullptr || slot < firstSlot || slot > lastSlot || (tap && control == 0))
        return;
    // Only an item of the current patch can be found again after a reload.
    const int index = _directCall(dcTargetIndex, 0, 0, target);
    if (index < 0)
        return;
    {
        const juce::ScopedLock sl(lock);
        auto* info = GetAssignInfoOf(machine, control, slot);
        if (info == nullptr)
            return;
        // One control may drive a parameter only once. The loop includes the slot being set, so
        // assigning the same parameter to the same slot again also ends here, with no message and
        // no edited mark.
        for (int s = firstSlot; s <= lastSlot; ++s)
        {
            // The other slot's module is looked up afresh: the item it last
            // saw may have gone with a patch read on another thread.
            const auto* other = GetAssignInfoOf(machine, control, s);
            if (!other->isAssigned() || other->targetIndex != index || other->parameter != parameter)
                continue;
            TypeLib* lib = nullptr;
            if (_directCall(dcResolveTarget, other->targetIndex, AssignInfo::GetFlagFromType(other->paramType), &lib) !=
                    done ||
                lib == nullptr)
                continue;
            // Index and parameter do not settle it alone, because the type's flag also picks a
            // part within an amp model; the keys do. The key is compared before the release, and
            // the release happens on both outcomes.
            const bool same = lib->getKey() == target->getKey();
            lib->release();
            if (same)
                return;
        }
        info->SetAssign(target, index, parameter, tap, control, slot);
    }
    if (controller != nullptr)
        controller->RequestKPM(new InstContMesAsgnInfToAsgnUI(control, slot));
    _directCall(dcSetEdited);
}

void Assigner::DeleteAssign(int control, int slot, int machine)
{
    {
        const juce::ScopedLock sl(lock);
        auto* info = GetAssignInfoOf(machine, control, slot);
        // The first assigned slot has to be found before the reset, since afterwards the search
        // would skip the slot being deleted. With nothing assigned on the control there is nothing
        // to delete, and the patch is not marked as edited.
        auto* first = GetFirstAssignedInfoPrm(machine, control);
        if (info == nullptr || first == nullptr)
            return;
        info->ResetAssign();
        // The switch's latch and lamp belonged to the assignment that goes.
        if (machine == machineK38v && control >= 1 && first == info && _functionInUse(machine, control - 1) == nullptr)
        {
            switchK38v[control - 1] = false;
            _setLed(control - 1, false);
        }
    }
    _directCall(dcSetEdited);
}

int Assigner::SetStepMin(int control, int slot, int step, int machine)
{
    int value = 0;
    {
        const juce::ScopedLock sl(lock);
        auto* info = GetAssignInfoOf(machine, control, slot);
        if (info == nullptr)
            return 0;
        value = info->SetStepMin(step);
    }
    // A step outside 0 to 52 changed nothing, so the patch is not marked. For step 53 the caller
    // still gets the current end value back.
    if (step >= 0 && step <= AssignInfo::numSteps)
        _directCall(dcSetEdited);
    return value;
}

int Assigner::SetStepMax(int control, int slot, int step, int machine)
{
    int value = 0;
    {
        const juce::ScopedLock sl(lock);
        auto* info = GetAssignInfoOf(machine, control, slot);
        if (info == nullptr)
            return 0;
        value = info->SetStepMax(step);
    }
    if (step >= 0 && step <= AssignInfo::numSteps)
        _directCall(dcSetEdited);
    return value;
}

void Assigner::SetNewGlobalSetting(int machine, int switchNumber, int function, int extra, int& clearedSwitch)
{
    clearedSwitch = -1;
    const juce::ScopedLock sl(lock);
    auto* gs = GetGSInfoOf(machine, switchNumber);
    if (gs == nullptr)
        return;
    gs->SetInfo(function, extra);
    // Stores the function and extra in their normal form: a function outside 1 to 7 becomes 8, and
    // the extra becomes -1 unless the function is PATCH.
    gs->SetInfo(gs->GetValue(), gs->GetValueEx());

    // Bypass and mute are each held by one switch of the second interface.
    if (machine == machineK38v && isBypassOrMute(gs->GetValue()))
        for (int n = 1; n <= 5; ++n)
            if (n != switchNumber && gsK38v[n - 1]->GetValue() == gs->GetValue())
            {
                // The earlier holder loses the function along with its latch and lamp, and its
                // number goes back to the caller in clearedSwitch. If switch 2 held mute and
                // switch 4 now gets it, clearedSwitch is 2.
                gsK38v[n - 1]->SetInfo(GlobalSettingInfo::fsaNoAssign, -1);
                switchK38v[n] = false;
                _setLed(n, false);
                clearedSwitch = n;
            }

    if (globalEnabled)
    {
        *_switchState(machine, switchNumber) = false;
        if (machine == machineK38v)
            _setLed(switchNumber, false);
    }
}

void Assigner::UpdateChainIndex(bool removeMissing)
{
    const juce::ScopedLock sl(lock);
    for (auto* list : {&infoK38v, &infoQ7v})
        for (auto* info : *list)
        {
            // A slot whose item was never found keeps its record for the
            // next save.
            if (info->slot < firstSlot || !info->isAssigned() || info->target == nullptr)
                continue;
            // The stored index goes stale when the chain is reordered. An item moved from place 2
            // to place 4 gets targetIndex 4 here, so later events and the next save reach the same
            // item.
            const int index = _directCall(dcTargetIndex, 0, 0, info->target);
            if (index >= 0)
                info->targetIndex = index;
            else if (removeMissing)
                info->ResetAssign();
        }
}

// -- modes ----------------------------------------------------------------------

bool Assigner::ChangeEnableMidi()
{
    const juce::ScopedLock sl(lock);
    midiEnabled = !midiEnabled;
    _resetSwitches();
    return midiEnabled;
}

void Assigner::ChangeEnableGlobalSetting()
{
    const juce::ScopedLock sl(lock);
    globalEnabled = !globalEnabled;
    _resetSwitches();
}

void Assigner::ChangeEnableConnect(bool enable)
{
    const bool current = _directCall(dcIsCurrent) == done;
    const juce::ScopedLock sl(lock);
    // The request counts only if the controller already reports the same state, and only if it
    // changes something. An ineffective call must not clear the latches.
    if (enable != current || enable == connectEnabled)
        return;
    connectEnabled = enable;
    _resetSwitches();
}

void Assigner::ChangedCurrentInst(int current)
{
    const juce::ScopedLock sl(lock);
    if ((current != 0) == connectEnabled)
        return;
    // Set before the reset, because _sendLed looks at it. On becoming current the dark lamps are
    // sent to the device; on ceasing to be current nothing is sent.
    connectEnabled = current != 0;
    _resetSwitches();
}

void Assigner::ChangedMachineUI()
{
    const juce::ScopedLock sl(lock);
    _resetSwitches();
}

void Assigner::ChangedMachine(int deviceId, int)
{
    const juce::ScopedLock sl(lock);
    // Any other id leaves the last known machine in place.
    if (deviceId == 72)
        connectedMachine = machineQ7v;
    else if (deviceId == 73)
        connectedMachine = machineK38v;
}

// -- events ---------------------------------------------------------------------

void Assigner::SendControl(const VendorIO::KPMRequest& incoming, int source)
{
    VendorIO::KPMRequest request = incoming;
    // Clamped before use, so the pedal mapping, the host and the panel all get the same value
    // within 0 to 127.
    request.value = std::clamp(request.value, 0, 127);
    auto info = std::make_unique<ChangedRTMInfo>();
    {
        const juce::ScopedLock sl(lock);
        if (!connectEnabled)
            return;
        // Device events pass only while MIDI is off and MIDI events only while it is on, so the
        // two cannot drive the latches at once. Automation passes in both modes.
        if ((source == extCtrlDevice && midiEnabled) || (source == extCtrlMidi && !midiEnabled) ||
            (source != extCtrlDevice && source != extCtrlMidi && source != extCtrlAutomation))
            return;

        switch (request.type)
        {
        case VendorIO::kReqSecondPedal:
            *info = {machineK38v, true, 0, request.value};
            ExecPedal(machineK38v, request.value);
            break;
        case VendorIO::kReqSecondFootSwitch:
            // Targets 0 to 4 become switch numbers 1 to 5, since number 0 is the pedal switch. A
            // bad target leaves the method before the host or the panel hears of it.
            if (request.target < 0 || request.target > 4)
                return;
            *info = {machineK38v, false, request.target + 1, request.value};
            ExecSwitch(machineK38v, request.target + 1, request.value);
            break;
        case VendorIO::kReqSecondPedalSwitch:
            if (request.target != 0)
                return;
            *info = {machineK38v, false, 0, request.value};
            ExecSwitch(machineK38v, request.target, request.value);
            break;
        case VendorIO::kReqFirstPedal:
            *info = {machineQ7v, true, 0, request.value};
            ExecPedal(machineQ7v, request.value);
            break;
        case VendorIO::kReqFirstFootSwitch:
            if (request.target != 0)
                return;
            *info = {machineQ7v, false, 0, request.value};
            ExecSwitch(machineQ7v, request.target, request.value);
            break;
        default:
            return;
        }
    }

    // Outside the lock: the host may take its own locks while it is told.
    if (source != extCtrlAutomation)
        _directCall(dcAutomate, 0, 0, &request);
    if (controller != nullptr)
        controller->RequestKPM(new InstContMesRTMInfToAsgnUI(std::move(info)));
}

// The module is resolved by index for each event and not taken from info.target, which belongs to
// the message thread. When it cannot be found the event is dropped for this slot and the other
// slots still run.
void Assigner::_sendCtrlParam(const AssignInfo& info, int value)
{
    TypeLib* lib = nullptr;
    if (_directCall(dcResolveTarget, info.targetIndex, AssignInfo::GetFlagFromType(info.paramType), &lib) != done ||
        lib == nullptr)
        return;
    ExternalCtrl request;
    request.kind = 2;
    request.target = lib;
    request.parameter = info.parameter;
    request.value = value;
    request.tap = info.tap;
    request.temporary = false;
    _directCall(dcExternalCtrl, 0, 0, &request);
    // The resolve call hands over a reference, so this must come after the request that uses the
    // pointer, and exactly once.
    lib->release();
}

// The pedal is control 0. One movement goes to as many as five parameters, each through its own
// range, so one may rise while another falls.
void Assigner::ExecPedal(int machine, int value)
{
    const juce::ScopedLock sl(lock);
    for (int s = firstSlot; s <= lastSlot; ++s)
        if (const auto* info = GetAssignInfoOf(machine, 0, s); info != nullptr && info->isAssigned())
            _sendCtrlParam(*info, info->GetValueMinMaxByValue(value));
}

// Gives the global function that takes the place of the switch's own assignments, or null when
// those apply. The second interface's pedal switch has no global setting, so it always gets null.
GlobalSettingInfo* Assigner::_functionInUse(int machine, int switchNumber)
{
    auto* gs = GetGSInfoOf(machine, switchNumber);
    return globalEnabled && gs != nullptr && gs->GetValue() != GlobalSettingInfo::fsaNoAssign ? gs : nullptr;
}

void Assigner::ExecSwitch(int machine, int switchNumber, int value)
{
    const juce::ScopedLock sl(lock);
    bool* state = _switchState(machine, switchNumber);
    if (state == nullptr)
        return;
    // Only 127 is a press; any lower value counts as a release. The latch flips on the press
    // alone, so press, release, press takes it from off to on and back to off.
    const bool pressed = value == 127;
    if (pressed)
    {
        *state = !*state;
        if (const auto* gs = _functionInUse(machine, switchNumber))
            _runGlobal(machine, switchNumber, *gs, *state);
        else
        {
            // Control 0 is the pedal, so a switch's assignments sit one place further on: foot
            // switch 3 of the second interface uses control 4.
            const int control = machine == machineK38v ? switchNumber + 1 : 1;
            for (int s = firstSlot; s <= lastSlot; ++s)
                if (const auto* info = GetAssignInfoOf(machine, control, s); info != nullptr && info->isAssigned())
                    _sendCtrlParam(*info, info->GetValueMinMaxBySwitch(*state));
        }
    }
    if (machine == machineK38v)
        _updateLeds(switchNumber, pressed, *state);
}

void Assigner::_selectPatch(int slot)
{
    ExternalCtrl request;
    request.kind = 1;
    request.value = slot;
    _directCall(dcExternalCtrl, 0, 0, &request);
}

void Assigner::_selectBank(int step)
{
    const juce::StringArray* banks = nullptr;
    if (_directCall(dcGetBankList, 0, 0, &banks) != done || banks == nullptr || banks->isEmpty())
        return;
    const int count = banks->size();
    const int current = _directCall(dcGetBankIndex);
    int bank;
    // With no valid current bank, stepping forward starts at the first and stepping back at the
    // last. Otherwise the step wraps; count is added first because % keeps a negative sign in C++.
    // With 10 banks, back from bank 0 is (0 - 1 + 10) % 10 = 9.
    if (current < 0 || current >= count)
        bank = step > 0 ? 0 : count - 1;
    else
        bank = (current + step + count) % count;
    ExternalCtrl request;
    request.kind = 0;
    request.value = bank;
    _directCall(dcExternalCtrl, 0, 0, &request);
}

void Assigner::_applyBypass(int machine, int switchNumber, int function, bool on)
{
    const int wanted = function == GlobalSettingInfo::fsaBypass ? 1 : 2;
    if (machine == machineK38v)
    {
        // Here the engine follows the latch. There is one state value, 1 for bypass and 2 for
        // mute, so switching one on replaces the other.
        _directCall(dcSetBypass, on ? wanted : 0, 1);
        // The replaced function's latch must drop too, or the next press of its switch would turn
        // it off where it should turn on. Its lamp is put out in _updateLeds.
        if (on)
            for (int n = 1; n <= 5; ++n)
                if (n != switchNumber && gsK38v[n - 1]->GetValue() == otherOfBypassAndMute(function))
                    switchK38v[n] = false;
        return;
    }
    // This interface toggles by the engine's state and ignores its latch, since bypass may have
    // been changed elsewhere. With the engine at 1, a mute press sets 2, and a second one sets 0.
    const int engine = _directCall(dcGetBypass);
    _directCall(dcSetBypass, engine == wanted ? 0 : wanted, 1);
}

void Assigner::_runGlobal(int machine, int switchNumber, const GlobalSettingInfo& gs, bool on)
{
    switch (gs.GetValue())
    {
    case GlobalSettingInfo::fsaNextPatch:
    case GlobalSettingInfo::fsaPrevPatch:
    {
        const int step = gs.GetValue() == GlobalSettingInfo::fsaNextPatch ? 1 : -1;
        const int current = _directCall(dcGetPatchIndex);
        // Wraps within the 128 patches: back from 0 gives (-1 + 128) % 128 = 127, and on from 127
        // gives 0.
        _selectPatch(((current + step) % numPatchSlots + numPatchSlots) % numPatchSlots);
        break;
    }
    case GlobalSettingInfo::fsaNextBank:
        _selectBank(1);
        break;
    case GlobalSettingInfo::fsaPrevBank:
        _selectBank(-1);
        break;
    case GlobalSettingInfo::fsaPatch:
    {
        const int slot = gs.GetValueEx();
        if (slot >= 0 && slot < numPatchSlots && slot != _directCall(dcGetPatchIndex))
        {
            // Set before the patch is requested, so that patchSettingInput finds it when the patch
            // is read. It is not set for the patch already current, as no load would follow to
            // clear it.
            patchBeingLoaded = slot;
            _selectPatch(slot);
        }
        break;
    }
    case GlobalSettingInfo::fsaBypass:
    case GlobalSettingInfo::fsaMute:
        _applyBypass(machine, switchNumber, gs.GetValue(), on);
        break;
    default:
        break;
    }
}

// -- LEDs -------------------------------------------------------------------------

void Assigner::_updateLeds(int n, bool pressed, bool on)
{
    const auto* gs = _functionInUse(machineK38v, n);
    const int function = gs != nullptr ? gs->GetValue() : GlobalSettingInfo::fsaNoAssign;
    // Assignments of switch n are on control n + 1, as in ExecSwitch.
    const auto* first = GetFirstAssignedInfoPrm(machineK38v, n + 1);
    const bool steps = function >= GlobalSettingInfo::fsaNextPatch && function <= GlobalSettingInfo::fsaPrevBank;

    if (!pressed)
    {
        // A release matters only for momentary lamps: the patch and bank steps, and tap. Latched
        // lamps stay as the press left them.
        if (gs != nullptr)
        {
            if (steps)
                _setLed(n, false);
        }
        else if (first != nullptr && first->tap && !(globalEnabled && n == 0))
        {
            if (blinkingLed == n)
            {
                stopTimer();
                blinkingLed = -1;
            }
            _setLed(n, false);
        }
        return;
    }

    if (gs == nullptr)
    {
        if (first == nullptr)
            _setLed(n, false);
        else if (first->tap)
        {
            // Only one lamp blinks at a time: one still lit goes out now.
            if (blinkingLed >= 0 && blinkingLed != n)
                _setLed(blinkingLed, false);
            _setLed(n, true);
            blinkingLed = n;
            blinkStartMs = juce::Time::getMillisecondCounterHiRes();
            startTimer(blinkMs);
        }
        else
            _setLed(n, on);
        return;
    }

    if (steps)
    {
        _setLed(n, true);
        // Stepping leaves the patch that a PATCH switch showed as chosen, so those lamps go out.
        for (int k = 1; k <= 5; ++k)
            if (k != n && gsK38v[k - 1]->GetValue() == GlobalSettingInfo::fsaPatch)
                _setLed(k, false);
    }
    else if (function == GlobalSettingInfo::fsaPatch)
    {
        _setLed(n, true);
        // PATCH lamps show which patch was chosen. If switches 1 and 3 both hold slot 12 and
        // switch 4 holds slot 20, pressing 1 lights 1 and 3 and darkens 4.
        for (int k = 1; k <= 5; ++k)
            if (k != n && gsK38v[k - 1]->GetValue() == GlobalSettingInfo::fsaPatch)
                _setLed(k, gsK38v[k - 1]->GetValueEx() == gs->GetValueEx());
    }
    else if (isBypassOrMute(function))
    {
        if (on)
        {
            _setLed(n, true);
            for (int k = 1; k <= 5; ++k)
                if (k != n && gsK38v[k - 1]->GetValue() == otherOfBypassAndMute(function))
                    _setLed(k, false);
        }
        else
            _setLed(n, false);
    }
}

void Assigner::timerCallback()
{
    const juce::ScopedLock sl(lock);
    // A timer started while the message thread was busy may come early; the
    // lamp is lit for the whole blink all the same.
    const double left = blinkStartMs + blinkMs - juce::Time::getMillisecondCounterHiRes();
    // With 30.4 ms left the timer is started again for 31. Less than a millisecond counts as
    // finished, which avoids a pointless extra round.
    if (blinkingLed >= 0 && left >= 1.0)
    {
        startTimer((int)std::ceil(left));
        return;
    }
    // Reached as well when a patch change has set blinkingLed to -1 without stopping the timer;
    // the timer then ends here and no lamp is touched.
    stopTimer();
    if (blinkingLed >= 0)
        _setLed(blinkingLed, false);
    blinkingLed = -1;
}

void Assigner::_setLed(int n, bool on)
{
    if (n < 0 || n >= switchesK38v)
        return;
    // Recorded even when nothing can be sent, so GetLedStatus still answers for the pedal switch
    // and while the device is not connected to this instance.
    ledK38v[n] = on;
    _sendLed(n, on);
}

void Assigner::_sendLed(int n, bool on)
{
    // The pedal switch has no lamp. The device I/O object lives as long as
    // the process-wide services and is asked for each time.
    if (n < 1 || n > 5 || !connectEnabled)
        return;
    VendorIO::VendorIONative* io = nullptr;
    if (_directCall(dcGetVendorIO, 0, 0, &io) != done || io == nullptr)
        return;
    VendorIO::LEDInf led;
    // The device counts its lamps from 0, so switches 1 to 5 become 0 to 4.
    led.number = (juce::uint8)(n - 1);
    led.value = on ? 127 : 0;
    io->SetLED(led);
}

void Assigner::_sendAllLeds()
{
    for (int n = 1; n <= 5; ++n)
        _sendLed(n, ledK38v[n]);
}

// Clears all latches, lamp states and the blink, then sends the result. Bypass in the engine is
// not touched. The caller holds the lock.
void Assigner::_resetSwitches()
{
    if (blinkingLed >= 0)
        stopTimer();
    blinkingLed = -1;
    std::fill(std::begin(switchK38v), std::end(switchK38v), false);
    std::fill(std::begin(switchQ7v), std::end(switchQ7v), false);
    std::fill(std::begin(ledK38v), std::end(ledK38v), false);
    _sendAllLeds();
}

void Assigner::_patchChangeReset(bool keeping)
{
    if (!keeping || patchBeingLoaded == -1)
    {
        patchBeingLoaded = -1;
        _resetSwitches();
        return;
    }
    // Bypass and mute stay as they are across a patch change, and so does
    // the PATCH switch that asked for the patch now read.
    auto keeps = [this](const GlobalSettingInfo* gs)
    {
        return gs != nullptr && (isBypassOrMute(gs->GetValue()) || (gs->GetValue() == GlobalSettingInfo::fsaPatch &&
                                                                    gs->GetValueEx() == patchBeingLoaded));
    };
    // Say switch 1 is BYPASS, switch 2 PATCH 12 and switch 3 PATCH 20, and patch 12 was read: 1
    // and 2 keep latch and lamp, 3 loses both. The pedal switch has no global setting and is
    // always cleared.
    for (int n = 0; n < switchesK38v; ++n)
        if (!keeps(GetGSInfoOf(machineK38v, n)))
        {
            switchK38v[n] = false;
            ledK38v[n] = false;
            if (blinkingLed == n)
                blinkingLed = -1;
        }
    if (!keeps(GetGSInfoOf(machineQ7v, 0)))
        switchQ7v[0] = false;
    // The mark serves one load only. Left standing, it would make the next, unrelated patch change
    // keep latches too.
    patchBeingLoaded = -1;
    _sendAllLeds();
}
