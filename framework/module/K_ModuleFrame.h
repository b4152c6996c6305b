#pragma once

#include "module/CriticalSection.h"
#include "module/K_TypeBase.h"

#include <new>

// One parameter of a module: what the host's name, label and display
// requests show, and its value in a fresh program.
struct ParamSpec
{
    const char* name;
    const char* label;
    float defaultValue;
    // Text for the host's display request; null shows the value as a number.
    void (*display)(float value, char* text);
};

// A module's identity and its parameter table.
struct ModuleInfo
{
    const char* name; // effect and product name
    VstInt32 uniqueId;
    int numInputs;
    int numOutputs;
    int numPrograms;
    const ParamSpec* params;
    int numParams;
};

constexpr VstInt32 kpmFourCC(const char (&id)[5])
{
    return static_cast<VstInt32>((static_cast<unsigned>(static_cast<unsigned char>(id[0])) << 24) |
                                 (static_cast<unsigned>(static_cast<unsigned char>(id[1])) << 16) |
                                 (static_cast<unsigned>(static_cast<unsigned char>(id[2])) << 8) |
                                 static_cast<unsigned>(static_cast<unsigned char>(id[3])));
}

// The plumbing every module shares: programs, parameter storage under the
// module's lock, names and identity. A module derives from it, calls
// initPrograms() at the end of its constructor and reacts to parameter
// changes in onParameter.
class K_ModuleFrame : public K_TypeBase
{
public:
    static constexpr int kMaxParams = 32;
    static constexpr int kMaxPrograms = 16;
    static constexpr int kProgramNameSize = 24;
    // Longest parameter name or label handed out. Some names ("LevelMeter")
    // exceed VST's nominal 8 characters; the engine and common hosts pass
    // buffers far larger than that.
    static constexpr int kNameSize = 23;

    explicit K_ModuleFrame(audioMasterCallback audioMaster, const ModuleInfo& info);
    ~K_ModuleFrame() override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;

    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;

    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return 1000; }
    VstPlugCategory getPlugCategory() override { return kPlugCategEffect; }

    static constexpr const char* kVendor = "OVIX";

protected:
    struct ProgramRecord
    {
        float values[kMaxParams];
        char name[kProgramNameSize];
    };

    // Fills every program with the table's defaults and applies program 0.
    void initPrograms();
    // Called under the lock after a parameter value was stored.
    virtual void onParameter(VstInt32, float) {}
    bool hasParam(VstInt32 index) const { return index >= 0 && index < info.numParams; }

    const ModuleInfo& info;
    CriticalSection lock;
    float values[kMaxParams] = {};
    ProgramRecord programs[kMaxPrograms] = {};
};
