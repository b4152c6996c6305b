/*
 * Maps pedals and switches to parameters of amps, cabinets, microphones and effects, and switches
 * to global functions. An AssignInfo keeps its range as two steps; UpdateParamFromStep turns them
 * into parameter values, which the two GetValueMinMax methods use to answer a pedal position or a
 * switch state. Whatever changes the steps or the target's range must therefore be followed by
 * UpdateParamFromStep. SetInfoParam and GetInfoParam carry an assignment from and to a binary
 * record, while GlobalSettingInfo moves a function and its extra value between itself and the
 * fields of InstanceData_Assigner.
 */
#include "AssignInfo.h"

#include "InstanceData.h"
#include "controller/InstController.h"
#include "graph/TypeLib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int dcResolveTarget = 71;

// The record's words, little-endian; bytes beyond the block read as zero.
std::uint32_t readWord(const juce::MemoryBlock& block, std::size_t offset)
{
    // The bytes 01 02 00 00 give 1 + 2 * 256 = 513.
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (offset + i < block.getSize())
            v |= (std::uint32_t)(std::uint8_t)block[offset + i] << (8 * i);
    return v;
}

// There is no bounds check here: the caller makes sure that four bytes fit at offset.
void writeWord(juce::MemoryBlock& block, std::size_t offset, std::int32_t value)
{
    const auto v = (std::uint32_t)value;
    auto* p = static_cast<std::uint8_t*>(block.getData()) + offset;
    for (std::size_t i = 0; i < 4; ++i)
        p[i] = (std::uint8_t)(v >> (8 * i));
}

bool isKnownType(int type)
{
    switch (type)
    {
    case AssignInfo::typeAmp:
    case AssignInfo::typeMic:
    case AssignInfo::typeCabinet:
    case AssignInfo::typeEffect:
    case AssignInfo::typeTap:
        return true;
    default:
        return false;
    }
}

// low + truncation of ((high - low) / 52 x step), in single precision.
int intFromStep(int low, int high, int step)
{
    // With low 0, high 127 and step 26 this is 127 / 52 * 26 = 63.5, cut to 63. The step is
    // clamped, so a stray one cannot leave the range.
    const float span = (float)(high - low) / (float)AssignInfo::numSteps;
    return low + (int)std::trunc(span * (float)std::clamp(step, 0, AssignInfo::numSteps));
}

float floatFromStep(float low, float high, int step)
{
    return low + (high - low) / (float)AssignInfo::numSteps * (float)std::clamp(step, 0, AssignInfo::numSteps);
}
} // namespace

juce::String AssignInfo::controlName(int machine, int control)
{
    if (machine == 0 && control == 0)
        return "EXT PEDAL";
    if (machine == 0 && control == 1)
        return "EXT SWITCH";
    if (machine == 1 && control == 0)
        return "PEDAL";
    if (machine == 1 && control == 1)
        return "SWITCH P";
    // Controls 2 to 6 are the numbered switches: control 4 is "SWITCH 3".
    if (machine == 1 && control >= 2 && control <= 6)
        return "SWITCH " + juce::String(control - 1);
    return {};
}

AssignInfo::AssignInfo(int machine, int controlIndex, int slotIndex, bool withName)
    : control(controlIndex)
    , slot(slotIndex)
{
    if (withName)
        headerName = controlName(machine, controlIndex);
}

int AssignInfo::GetParamTypeFromLib(TypeLib* lib, bool withTap)
{
    if (lib == nullptr)
        return typeNone;
    switch (lib->getKind())
    {
    case NetListItem::kindAmp:
        return typeAmp;
    case NetListItem::kindCabinet:
        return typeCabinet;
    case NetListItem::kindMic:
        return typeMic;
    case NetListItem::kindEffect:
        // withTap matters for effects only; the other kinds ignore it.
        return withTap ? typeTap : typeEffect;
    default:
        return typeNone;
    }
}

// The flag goes with the target index when GetParamFromInstController resolves a target. Effects
// and taps have no flag of their own and give 0.
int AssignInfo::GetFlagFromType(int type)
{
    switch (type)
    {
    case typeAmp:
        return 1;
    case typeCabinet:
        return 2;
    case typeMic:
        return 4;
    default:
        return 0;
    }
}

void AssignInfo::SetAssign(TypeLib* lib, int newTargetIndex, int newParameter, bool withTap, int newControl,
                           int newSlot)
{
    control = newControl;
    slot = newSlot;
    targetIndex = newTargetIndex;
    parameter = newParameter;
    reserved = 0;
    // The type comes first because tap, stepMax and the names read by GetParamFromTypeLib depend
    // on it. With a null lib the type is typeNone and both steps are 0.
    paramType = GetParamTypeFromLib(lib, withTap);
    tap = paramType == typeTap;
    stepMin = 0;
    stepMax = paramType == typeNone ? 0 : numSteps;
    GetParamFromTypeLib(lib);
    UpdateParamFromStep();
}

// Control, slot and header name are kept, so the object still stands for the same pedal or switch.
// The steps go back to the full range, unlike in SetInfoParam, which sets both to 0 for an empty
// assignment.
void AssignInfo::ResetAssign()
{
    targetIndex = -1;
    parameter = 0;
    stepMin = 0;
    stepMax = numSteps;
    paramType = typeNone;
    reserved = 0;
    target = nullptr;
    tap = false;
    floatMin = 0.0f;
    floatMax = 1.0f;
    valueMin = 0;
    valueMax = 0;
    paramName = text1 = text2 = suffix = {};
    floatLow = 0.0f;
    floatHigh = 1.0f;
    intLow = 0;
    intHigh = 0;
}

int AssignInfo::SetStepMin(int step)
{
    // A step out of range is ignored and the current value returned. The minimum may lie above the
    // maximum, which makes the control work in reverse.
    if (step >= 0 && step <= numSteps)
    {
        stepMin = step;
        UpdateParamFromStep();
    }
    return valueMin;
}

int AssignInfo::SetStepMax(int step)
{
    if (step >= 0 && step <= numSteps)
    {
        stepMax = step;
        UpdateParamFromStep();
    }
    return valueMax;
}

void AssignInfo::UpdateParamFromStep()
{
    valueMin = GetParamInt(stepMin);
    valueMax = GetParamInt(stepMax);
    floatMin = GetParamFloat(stepMin);
    floatMax = GetParamFloat(stepMax);
}

float AssignInfo::GetParamFloat(int step) const { return floatFromStep(floatLow, floatHigh, step); }

int AssignInfo::GetParamInt(int step) const { return intFromStep(intLow, intHigh, step); }

void AssignInfo::GetParamFromTypeLib(TypeLib* lib)
{
    target = lib;
    text1 = text2 = {};
    if (lib == nullptr)
    {
        paramName = suffix = {};
        floatLow = floatHigh = 0.0f;
        intLow = intHigh = 0;
        return;
    }
    // A tap has a fixed name and no unit, so the library is not asked for them.
    if (paramType == typeTap)
    {
        paramName = "TAP";
        suffix = {};
    }
    else
    {
        lib->getPrmName(parameter, paramName);
        lib->getPrmSuffix(parameter, suffix);
    }
    intLow = 0;
    // The upper limit belongs to the current parameter, so parameter must be set before this
    // method runs.
    intHigh = lib->getPrmMaxInt(parameter);
}

// Needs targetIndex and paramType to be set already. On failure the names and ranges are cleared,
// but index, parameter, steps and type stay, so GetInfoParam still writes the assignment as it was
// read.
bool AssignInfo::GetParamFromInstController(InstController* controller)
{
    TypeLib* lib = nullptr;
    if (controller != nullptr && isAssigned() &&
        controller->DirectCall(dcResolveTarget, targetIndex, GetFlagFromType(paramType), 0, &lib) != 0 &&
        lib != nullptr)
    {
        GetParamFromTypeLib(lib);
        // Released last, after the names and the range have been read from lib.
        lib->release();
        return true;
    }
    GetParamFromTypeLib(nullptr);
    return false;
}

int AssignInfo::GetValueMinMaxByValue(int value) const
{
    int v = std::clamp(value, 0, 127);
    int a = valueMin;
    int b = valueMax;
    // A reversed range is handled by mirroring the position and swapping the ends: with 10 to 0,
    // position 0 becomes 127 and gives 10.
    if (a > b)
    {
        v = 127 - v;
        std::swap(a, b);
    }
    // The + 1 gives the top value a share of the travel too. For 0 to 10, position 64 gives 11 *
    // 64 / 127 = 5, and position 127 gives 11, which min brings back to 10.
    return std::min(b, a + ((b - a + 1) * v) / 127);
}

int AssignInfo::GetValueMinMaxBySwitch(bool on) const
{
    if (tap)
        return 0;
    return on ? valueMax : valueMin;
}

// The record size is returned even when the record does not fit and nothing is written, so the
// result does not tell whether it was stored.
int AssignInfo::GetInfoParam(juce::MemoryBlock& block, int offset) const
{
    const auto at = (std::size_t)offset;
    if (offset < 0 || at + recordSize > block.getSize())
        return recordSize;
    writeWord(block, at, targetIndex);
    writeWord(block, at + 4, parameter);
    writeWord(block, at + 8, stepMin);
    writeWord(block, at + 12, stepMax);
    writeWord(block, at + 16, paramType);
    // The sixth word is written as zero, whatever reserved holds.
    writeWord(block, at + 20, 0);
    return recordSize;
}

int AssignInfo::SetInfoParam(const juce::MemoryBlock& block, int offset, InstController* controller)
{
    // A negative offset reads from the start of the block.
    const auto at = (std::size_t)std::max(offset, 0);
    targetIndex = (int)readWord(block, at);
    parameter = (int)readWord(block, at + 4);
    // Steps beyond 0..52 would reach past the parameter's range.
    stepMin = std::clamp((int)readWord(block, at + 8), 0, numSteps);
    stepMax = std::clamp((int)readWord(block, at + 12), 0, numSteps);
    paramType = (int)readWord(block, at + 16);
    // A word that names no type (zeros of a short section among them) is no
    // assignment, rather than one on whatever sits at floor index 0.
    if (!isKnownType(paramType))
        paramType = typeNone;
    reserved = 0;
    tap = paramType == typeTap;
    if (paramType == typeNone)
        stepMin = stepMax = 0;
    // Must follow the type check above, because the type decides whether and with which flag the
    // target is looked up; the values then need the range found here.
    GetParamFromInstController(controller);
    UpdateParamFromStep();
    return recordSize;
}

//==============================================================================
juce::String GlobalSettingInfo::label(int function)
{
    switch (function)
    {
    case fsaNextPatch:
        return "NEXT PATCH";
    case fsaPrevPatch:
        return "PREV PATCH";
    case fsaNextBank:
        return "NEXT BANK";
    case fsaPrevBank:
        return "PREV BANK";
    case fsaPatch:
        return "PATCH";
    case fsaBypass:
        return "BYPASS";
    case fsaMute:
        return "MUTE";
    default:
        return "NO ASSIGN";
    }
}

void GlobalSettingInfo::SetInfo(int newFunction, int newExtra)
{
    function = newFunction;
    extra = newExtra;
}

// A number outside fsaNextPatch to fsaMute is reported as 8, so the record never receives a stray
// one.
int GlobalSettingInfo::GetValue() const { return function >= fsaNextPatch && function <= fsaMute ? function : 8; }

// The extra value has a meaning for fsaPatch only; the other functions give -1.
int GlobalSettingInfo::GetValueEx() const { return GetValue() == fsaPatch ? extra : -1; }

namespace
{
// Pointers to the two record fields of one switch, so that reading and writing share one table
// instead of five cases each.
struct K38vKeys
{
    int InstanceData_Assigner::*function;
    int InstanceData_Assigner::*extra;
};

constexpr K38vKeys k38vKeys[5] = {{&InstanceData_Assigner::GS_Assign1, &InstanceData_Assigner::GS_Assign1ex},
                                  {&InstanceData_Assigner::GS_Assign2, &InstanceData_Assigner::GS_Assign2ex},
                                  {&InstanceData_Assigner::GS_Assign3, &InstanceData_Assigner::GS_Assign3ex},
                                  {&InstanceData_Assigner::GS_Assign4, &InstanceData_Assigner::GS_Assign4ex},
                                  {&InstanceData_Assigner::GS_Assign5, &InstanceData_Assigner::GS_Assign5ex}};
} // namespace

void GlobalSettingInfo::SetInfoForK38v(const InstanceData_Assigner& record, int number)
{
    // Numbers start at 1. Any other number leaves the object as it was.
    if (number < 1 || number > 5)
        return;
    const auto& keys = k38vKeys[number - 1];
    switchNumber = number;
    // Switch 1 is control 2 in controlName, hence the + 1: number 1 is named "SWITCH 1".
    name = AssignInfo::controlName(1, number + 1);
    SetInfo(record.*keys.function, record.*keys.extra);
    // Stores the checked values, so function and extra agree with what the getters report.
    function = GetValue();
    extra = GetValueEx();
}

void GlobalSettingInfo::SetInfoForQ7v(const InstanceData_Assigner& record)
{
    // Zero marks this as none of the five switches, so GetInfoForK38v writes nothing for it.
    switchNumber = 0;
    name = AssignInfo::controlName(0, 1);
    SetInfo(record.GS_AssignQ7v, record.GS_AssignQ7vex);
    function = GetValue();
    extra = GetValueEx();
}

void GlobalSettingInfo::GetInfoForK38v(InstanceData_Assigner& record) const
{
    // Writes back to the switch that SetInfoForK38v last chose.
    if (switchNumber < 1 || switchNumber > 5)
        return;
    const auto& keys = k38vKeys[switchNumber - 1];
    record.*keys.function = GetValue();
    record.*keys.extra = GetValueEx();
}

// Does not look at switchNumber, so the caller must pick the object that was filled by
// SetInfoForQ7v.
void GlobalSettingInfo::GetInfoForQ7v(InstanceData_Assigner& record) const
{
    record.GS_AssignQ7v = GetValue();
    record.GS_AssignQ7vex = GetValueEx();
}
