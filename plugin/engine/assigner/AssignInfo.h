#pragma once

// One assignment of a pedal or switch to a parameter of the current patch,
// and the global function of one foot switch. Both are plain records the
// assigner owns; the assigner's lock guards them.
#include <juce_core/juce_core.h>

class InstController;
class TypeLib;
struct InstanceData_Assigner;

class AssignInfo
{
public:
    // The parameter type word of the patch chunk's assignment record. A
    // cabinet gets its own word: sharing the microphone's would make a
    // cabinet assignment act on the microphone once the patch is read back.
    // Records that hold the shared word for either part read as microphone.
    enum ParamType
    {
        typeNone = -1,
        typeAmp = 256,
        typeMic = 512,
        typeCabinet = 513,
        typeEffect = 768,
        typeTap = 769
    };

    static constexpr int numSteps = 52;
    static constexpr int recordSize = 24;
    static constexpr int headerSize = 16;

    // An empty slot: type none, every number 0, texts empty.
    AssignInfo() = default;
    // The same at that place; withName gives it the control's name.
    AssignInfo(int machine, int control, int slot, bool withName);
    virtual ~AssignInfo() = default;

    void SetAssign(TypeLib* lib, int targetIndex, int parameter, bool tap, int control, int slot);
    void ResetAssign();
    // A step of 0..52 sets that end of the range; others change nothing.
    // Both give the end's value afterwards.
    int SetStepMin(int step);
    int SetStepMax(int step);
    void UpdateParamFromStep();
    void GetParamFromTypeLib(TypeLib* lib);
    // Resolves the target in the controller's current patch and reads it;
    // false (target texts cleared) when it is not found.
    bool GetParamFromInstController(InstController* controller);
    static int GetParamTypeFromLib(TypeLib* lib, bool tap);
    // The content flag that picks the part of an amp model (1 amplifier,
    // 2 cabinet, 4 microphone); 0 for an effect or none.
    static int GetFlagFromType(int type);
    // A pedal value 0..127 mapped onto the range; a reversed range runs
    // backwards.
    int GetValueMinMaxByValue(int value) const;
    int GetValueMinMaxBySwitch(bool on) const;
    float GetParamFloat(int step) const;
    int GetParamInt(int step) const;

    // The 24-byte record at offset; both return the record's size. The
    // block must hold offset + 24 bytes for the writer; the reader takes
    // missing bytes as zero.
    int GetInfoParam(juce::MemoryBlock& block, int offset) const;
    int SetInfoParam(const juce::MemoryBlock& block, int offset, InstController* controller);
    int GetInfoHeader(juce::MemoryBlock&, int) const { return headerSize; }
    int SetInfoHeader(const juce::MemoryBlock&, int) { return headerSize; }

    bool isAssigned() const { return paramType != typeNone; }

    int targetIndex = 0;
    int parameter = 0;
    int stepMin = 0;
    int stepMax = 0;
    int paramType = typeNone;
    int reserved = 0;
    TypeLib* target = nullptr; // not owned; message thread
    bool tap = false;
    float floatMin = 0.0f;
    float floatMax = 0.0f;
    int valueMin = 0;
    int valueMax = 0;
    int control = 0;
    int slot = 0;
    juce::String paramName;
    juce::String text1;
    juce::String text2;
    juce::String suffix;
    float floatLow = 0.0f;
    float floatHigh = 0.0f;
    int intLow = 0;
    int intHigh = 0;
    juce::String headerName;

    // The name of control `control` of `machine` ("EXT PEDAL", "SWITCH 1",
    // ...); empty for a place that does not exist.
    static juce::String controlName(int machine, int control);
};

class GlobalSettingInfo
{
public:
    enum FSA_ASSIGN_SETTING
    {
        fsaNextPatch = 1,
        fsaPrevPatch = 2,
        fsaNextBank = 3,
        fsaPrevBank = 4,
        fsaPatch = 5,
        fsaBypass = 6,
        fsaMute = 7,
        fsaNoAssign = 8
    };

    GlobalSettingInfo() = default;
    virtual ~GlobalSettingInfo() = default;

    // The label the assignment panel shows for a function; "NO ASSIGN" for
    // anything outside 1..7.
    static juce::String label(int function);

    void SetInfo(int function, int extra);
    // 1..7, else 8.
    int GetValue() const;
    // The slot of a PATCH function, else -1.
    int GetValueEx() const;

    void SetInfoForQ7v(const InstanceData_Assigner& record);
    void SetInfoForK38v(const InstanceData_Assigner& record, int switchNumber);
    void GetInfoForQ7v(InstanceData_Assigner& record) const;
    void GetInfoForK38v(InstanceData_Assigner& record) const;

    int switchNumber = 0;
    int extra = -1;
    int function = fsaNoAssign;
    juce::String name;
};
