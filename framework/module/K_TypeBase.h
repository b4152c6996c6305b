#pragma once

#include "vst2/AudioEffectX.h"

#include <cstddef>
#include <cstring>

// What a module may report back to the engine; the engine owns the object.
class K_VstListner
{
public:
    virtual ~K_VstListner() = default;
    virtual void CallBack(float value) = 0;
};

// The engine's properties record: the VST 2.4 record followed by two bytes
// that modules may fill and the engine does not read.
#pragma pack(push, 2)
struct K_ParameterProperties
{
    VstParameterProperties vst;
    unsigned char extra[2];

    // The engine hands modules the VST record at the start of this one.
    static K_ParameterProperties* of(VstParameterProperties* p) { return reinterpret_cast<K_ParameterProperties*>(p); }

    // The whole record behind p, all 154 bytes cleared. Fields are written
    // through the packed record, so any address the caller passes is fine.
    static K_ParameterProperties* cleared(VstParameterProperties* p)
    {
        K_ParameterProperties* record = of(p);
        std::memset(record, 0, sizeof(K_ParameterProperties));
        return record;
    }
};
#pragma pack(pop)
static_assert(sizeof(K_ParameterProperties) == 154, "the engine's properties record is 154 bytes");
static_assert(offsetof(K_ParameterProperties, vst) == 0, "the VST record leads");

// Base of every module's main class: a VST 2.4 effect with jacks and signals.
class K_TypeBase : public AudioEffectX
{
public:
    K_TypeBase(audioMasterCallback audioMaster, int numPrograms, int numParams);
    ~K_TypeBase() override;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    void processReplacing(float**, float**, VstInt32) override {}

    virtual int getNumOfInJacks() { return 1; }
    virtual int getNumOfOutJacks() { return 1; }
    virtual int getNumOfInSig(int) { return 2; }
    virtual int getNumOfOutSig(int) { return 1; }
    virtual int getStartNumInSig(int) { return 0; }
    virtual int getStartNumOutSig(int) { return 0; }
    virtual int getDryInSigNum() { return -1; }
    virtual void setListner(K_VstListner*) {}
    virtual void getParameterDisplayOf(int, float, char*) {}
    virtual int getHeaderVersion() { return headerVersion; }
    virtual void setTime(float) {}

    // Internal rate of the chain (Hz); written only by the rate stages.
    float realFreq;
    // Samples the last block produced; written only by the input rate stage.
    int postSampleNum;
    // Phase of the rate-conversion cycle at the start of a block.
    int interpolatePos;
    // Gain at the bottom of a fader's range.
    double gainFloor;
    int headerVersion;
};

// The handle an entry point returns; the caller owns it.
class K_TypeIF
{
public:
    virtual ~K_TypeIF() = default;
    AEffect* effect = nullptr;
};

// Supplied by each bundle next to its main class.
AudioEffect* createPluginFilter(audioMasterCallback audioMaster);

extern "C"
{
    __attribute__((visibility("default"))) K_TypeIF* getinterface(audioMasterCallback audioMaster);
    __attribute__((visibility("default"))) K_TypeIF* KTypeIF(audioMasterCallback audioMaster);
}

// Creates a module through its bundle's factory; shared by both entry points.
K_TypeIF* kpmCreateInterface(audioMasterCallback audioMaster);
