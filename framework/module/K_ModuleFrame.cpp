/*
 * Answers the host's calls for parameters, programs and names from the module's ModuleInfo table.
 * The live values sit beside a bank of program records. setParameter writes both and then calls
 * onParameter, and setProgram replays a record through setParameter, so both kinds of change reach
 * the module by one path. The constructor does not fill the bank; initPrograms does, and then
 * selects program 0.
 */
#include "module/K_ModuleFrame.h"

#include <cstdio>
#include <cstring>

K_ModuleFrame::K_ModuleFrame(audioMasterCallback audioMaster, const ModuleInfo& moduleInfo)
    : K_TypeBase(audioMaster, moduleInfo.numPrograms, moduleInfo.numParams)
    , info(moduleInfo)
{
    setNumInputs(info.numInputs);
    setNumOutputs(info.numOutputs);
    canDoubleReplacing(true);
    setUniqueID(info.uniqueId);
}

K_ModuleFrame::~K_ModuleFrame() = default;

void K_ModuleFrame::initPrograms()
{
    // Fills the whole bank, even records beyond numPrograms, so each one holds the defaults and a
    // name.
    for (int p = 0; p < kMaxPrograms; ++p)
    {
        for (int i = 0; i < info.numParams && i < kMaxParams; ++i)
            programs[p].values[i] = info.params[i].defaultValue;
        vst_strncpy(programs[p].name, "Init", kProgramNameSize - 1);
    }
    if (numPrograms > 0)
        setProgram(0);
}

void K_ModuleFrame::setParameter(VstInt32 index, float value)
{
    if (!hasParam(index))
        return;
    value = kpm::storedParameter(value);
    // Recursive, since setProgram already holds it when it calls here. Both copies are stored
    // before onParameter, so the hook finds the new value in place.
    ScopedCriticalSection guard(lock);
    if (numPrograms > 0)
        programs[curProgram].values[index] = value;
    values[index] = value;
    onParameter(index, value);
}

float K_ModuleFrame::getParameter(VstInt32 index) { return hasParam(index) ? values[index] : 0.0f; }

void K_ModuleFrame::setProgram(VstInt32 program)
{
    if (program < 0 || program >= numPrograms || program >= kMaxPrograms)
        return;
    // Held over the whole loop, so other holders of the lock never see a half-changed program.
    ScopedCriticalSection guard(lock);
    // Must come before the loop: setParameter writes into programs[curProgram], so the new values
    // would otherwise overwrite the program being left.
    curProgram = program;
    for (int i = 0; i < info.numParams; ++i)
        setParameter(i, programs[program].values[i]);
}

void K_ModuleFrame::setProgramName(char* name)
{
    if (numPrograms > 0)
        vst_strncpy(programs[curProgram].name, name, kProgramNameSize - 1);
}

void K_ModuleFrame::getProgramName(char* name)
{
    if (numPrograms <= 0)
    {
        *name = 0;
        return;
    }
    const ProgramRecord& record = programs[curProgram];
    // A program still named "Init" is shown with its number counted from 1: curProgram 2 gives
    // "Init 3". The stored name stays unchanged.
    if (std::strcmp(record.name, "Init") == 0)
    {
        char text[48];
        std::snprintf(text, sizeof text, "%s %d", record.name, curProgram + 1);
        vst_strncpy(name, text, 23);
    }
    else
        vst_strncpy(name, record.name, 23);
}

bool K_ModuleFrame::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    if (index < 0 || index >= numPrograms || index >= kMaxPrograms)
        return false;
    // Gives the stored name as it is, without the number getProgramName adds to "Init".
    vst_strncpy(text, programs[index].name, 23);
    return true;
}

void K_ModuleFrame::getParameterName(VstInt32 index, char* text)
{
    vst_strncpy(text, hasParam(index) ? info.params[index].name : "", kNameSize);
}

void K_ModuleFrame::getParameterLabel(VstInt32 index, char* text)
{
    vst_strncpy(text, hasParam(index) ? info.params[index].label : "", kNameSize);
}

bool K_ModuleFrame::fillMarkedProperties(VstInt32 index, VstParameterProperties* p, ParamProps props, int positions,
                                         float step)
{
    K_ParameterProperties* record = K_ParameterProperties::cleared(p);
    switch (props)
    {
    case ParamProps::Switch:
        record->vst.flags = kVstParameterIsSwitch;
        break;
    case ParamProps::Selector:
        record->vst.flags = kVstParameterUsesIntegerMinMax;
        record->vst.minInteger = 0;
        // Positions count from 0, so a selector with 4 positions runs from 0 to 3.
        record->vst.maxInteger = positions - 1;
        record->vst.stepInteger = 1;
        break;
    case ParamProps::Float:
        record->vst.flags = kVstParameterUsesFloatStep;
        record->vst.stepFloat = step;
        break;
    default:
        // The record has been cleared by now, but gets no label.
        return false;
    }
    getParameterLabel(index, record->vst.label);
    record->extra[0] = 1;
    return true;
}

void K_ModuleFrame::getParameterDisplay(VstInt32 index, char* text)
{
    if (!hasParam(index))
    {
        *text = 0;
        return;
    }
    const float value = values[index];
    // A parameter without its own display function is shown as a plain number.
    if (info.params[index].display != nullptr)
        info.params[index].display(value, text);
    else
        float2string(value, text, kVstMaxParamStrLen);
}

void K_ModuleFrame::silence(double** out, int channels, VstInt32 n)
{
    for (int c = 0; c < channels; ++c)
        for (VstInt32 i = 0; i < n; ++i)
            out[c][i] = 0.0;
}

bool K_ModuleFrame::getEffectName(char* name)
{
    vst_strncpy(name, info.name, kVstMaxEffectNameLen - 1);
    return true;
}

bool K_ModuleFrame::getVendorString(char* text)
{
    vst_strncpy(text, kVendor, 63);
    return true;
}

bool K_ModuleFrame::getProductString(char* text)
{
    vst_strncpy(text, info.name, 63);
    return true;
}
