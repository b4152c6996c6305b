#pragma once

#include "NetListItem.h"
#include "TapState.h"
#include "hosting/FxInstance.h"

#include <memory>

// The step rule of one parameter, from the module's properties record.
class PrmPropLib
{
public:
    explicit PrmPropLib(std::unique_ptr<K_ParameterProperties> record);
    virtual ~PrmPropLib() = default;

    // The value at the centre of the step's bin, 0..1.
    float toFloat(int step) const;
    // The step a value falls in, 0..getSteps().
    int toStep(float value) const;
    // The highest step (the integer range is 0..steps).
    int getSteps() const { return steps; }
    bool isSwitch() const;

    static constexpr int defaultSteps = 300;

private:
    std::unique_ptr<K_ParameterProperties> properties;
    int steps = 0;
};

template <class T> class Mediator
{
public:
    explicit Mediator(T* targetObject)
        : target(targetObject)
    {
    }
    virtual ~Mediator() = default;

protected:
    T* const target;
};

class TypeLib;

// The listener a module reports through. The holder chooses the mode before
// it calls CallBack and reads the result after a mode-1 call.
class TypeListner : public K_VstListner, public Mediator<TypeLib>
{
public:
    explicit TypeListner(TypeLib* target);
    void CallBack(float value) override;

    enum Mode
    {
        modeTunerPitch = 0,
        modeNoteOfFrequency = 1,
        modeParameterChanged = 2
    };
    int mode = modeTunerPitch;
    int result = 0;
};

// The engine's handle on one module instance: parameter copies and steps,
// links, tap and time input, texts, and the 768-byte effect record.
class TypeLib : public NetListItem
{
public:
    TypeLib(const juce::String& typeName, ItemOwner* owner, bool withDsp, bool withGui);
    // From one effect record (recordSize bytes).
    TypeLib(const char* record, ItemOwner* owner, bool withGui);
    ~TypeLib() override;

    static bool isDspValid(const TypeLib* item);

    void setBlockSize(int frames) override;
    void setSampleRate(double rate) override;
    void processReplacing(double** in, double** out, int frames) override;
    void efx_buf_clear() override;
    bool efx_copy_chain(FxChainSink& chain) override;
    int getNumOfInJacks() override;
    int getNumOfOutJacks() override;
    int getNumOfInSig(int jack) override;
    int getNumOfOutSig(int jack) override;
    int getStartNumInSig(int jack) override;
    int getStartNumOutSig(int jack) override;
    int getDryInSigNum() override;

    void setPrm(int index, int step, bool store) override;
    int getPrm(int index, bool stored) override;
    int getPrmMaxInt(int index) override;
    bool getPrmDisp(int index, juce::String& out) override;
    int getPrmNum() override;
    void initPrms() override;
    void doTap(int index, bool store) override;
    void setTime(int index, double seconds) override;
    ItemControl* createCtrl(int ctrlIndex) override;

    virtual bool getPrmName(int index, juce::String& out);
    virtual bool getPrmDisp(int index, int step, juce::String& out);
    virtual bool getPrmSuffix(int index, juce::String& out);
    virtual void CallBack(float value);

    // Appends exactly recordSize bytes: the type name as 16-bit little-endian
    // units, then the 32 parameter values as floats at valuesOffset.
    bool appendChunk(juce::MemoryBlock& dest);

    // Reads control description `ctrlIndex` with the parameter values filled
    // in; false when there is none or it makes no control.
    bool describeCtrl(int ctrlIndex, CtrlSpec& desc);

    K_TypeBase* getModule() const { return module; }
    TypeListner* getListener() const { return listener.get(); }
    float getDefaultValue(int index) const;
    float getCurrentValue(int index) const;

    static constexpr int recordSize = 768;
    static constexpr int valuesOffset = 640;
    static constexpr int maxNameLength = 255;

protected:
    // One block of silentFrames zero samples through the module.
    static void runSilentBlock(K_TypeBase* target, bool inPlace);
    static constexpr int silentFrames = 8;

    void initDSP();
    bool isParameter(int index) const { return index >= 0 && index < paramCount && module != nullptr; }
    // The step of a value of parameter index; 0 without a step rule.
    int stepOf(int index, float value) const;
    void _setLinkedPrms(int index, bool store);
    bool dispatchText(VstInt32 opcode, int index, juce::String& out);

    bool dspInitialised = false;
    K_TypeBase* module = nullptr;
    int paramCount = 0;
    std::unique_ptr<TypeListner> listener;
    std::unique_ptr<TapState> tapState;
    std::vector<std::unique_ptr<PrmPropLib>> table;
    float defaults[maxModuleParameters] = {};
    float current[maxModuleParameters] = {};

private:
    // The record's values of an item whose module is missing, written back
    // unchanged so a later save keeps the user's settings.
    bool keepStoredValues = false;
    unsigned char storedValues[maxModuleParameters * 4] = {};
};
