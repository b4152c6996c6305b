#pragma once

// The fixed roles of the signal path: each wraps one module type and adds
// the few operations the engine needs of that role. All create their module
// at once and load their effect description only when an operation needs it.

#include "TypeLib.h"

#include <atomic>

// "RateStageIn": brings the host's block down to the internal rate.
class TypeLibFsChkIn : public TypeLib
{
public:
    explicit TypeLibFsChkIn(ItemOwner* owner);

    // The host rate goes in; the module picks the internal rate.
    void setPseudoFreq(double rate);
    // The internal rate the rest of the chain runs at; 0 without a module.
    double getRealFreq() const;
    // Internal-rate samples the last block produced.
    int getPostSampleNum() const;
    // Phase of the rate-conversion cycle at the start of the last block.
    int getInterpolatePos() const;

    static constexpr const char* typeName = "RateStageIn";
};

// "RateStageOut": brings the internal rate back up to the host's.
class TypeLibFsChkOut : public TypeLib
{
public:
    explicit TypeLibFsChkOut(ItemOwner* owner);

    void setPseudoFreq(double rate);
    // The output stage runs the same conversion cycle as the input stage.
    void setInterpolatePos(int pos);

    static constexpr const char* typeName = "RateStageOut";
};

// Two level readings written by the audio thread after each block and taken
// by the message thread. A reading is handed out once: after it the level
// reads -1 until the next block has run.
class StageLevels
{
public:
    void store(int channel, float value) { levels[channel].store(value, std::memory_order_relaxed); }
    bool take(int channel, float& out)
    {
        if (channel < 0 || channel > 1)
            return false;
        out = levels[channel].exchange(-1.0f, std::memory_order_relaxed);
        return true;
    }

private:
    std::atomic<float> levels[2] = {{0.0f}, {0.0f}};
};

// "InStage": meters the input (parameters 0 and 1 are the levels).
class TypeLibInStage : public TypeLib
{
public:
    explicit TypeLibInStage(ItemOwner* owner);

    void processReplacing(double** in, double** out, int frames) override;
    // Channel 0 or 1; any other leaves out alone.
    void getLevel(int channel, float& out);

    static constexpr const char* typeName = "InStage";

private:
    StageLevels levels;
};

// "OutStage": master level (parameter 2) and output metering.
class TypeLibOutStage : public TypeLib
{
public:
    explicit TypeLibOutStage(ItemOwner* owner);

    void processReplacing(double** in, double** out, int frames) override;
    void getLevel(int channel, float& out);

    void setMaster(float value);
    void setMasterInt(int step);
    float getMaster();
    int getMasterInt();
    bool getMasterDisp(juce::String& out);
    ItemControl* createFaderKnob();

    static constexpr const char* typeName = "OutStage";
    static constexpr int masterParameter = 2;

private:
    StageLevels levels;
};

// "LevelMeter": the needle meter's level (parameter 0).
class TypeLibVU : public TypeLib
{
public:
    explicit TypeLibVU(ItemOwner* owner);

    void processReplacing(double** in, double** out, int frames) override;
    void getLevel(float& out);
    // The lowest dB the level display shows.
    int getDispDBMin();

    static constexpr const char* typeName = "LevelMeter";
    static constexpr int defaultDispMin = -20;

private:
    std::atomic<float> level{0.0f};
};

// "PatchGain": the patch level (parameter 0).
class TypeLibPatchLv : public TypeLib
{
public:
    explicit TypeLibPatchLv(ItemOwner* owner);

    // Sets the level and runs three silent blocks so it is in place before
    // audio resumes.
    void setPatchLvAndForce(float value);
    void setPatchLvInt(int step);
    float getPatchLv();
    int getPatchLvInt();
    bool getPatchLvDisp(juce::String& out);
    ItemControl* createFaderKnob();

    static constexpr const char* typeName = "PatchGain";
};

// "PickupSel": the pick-up selection (parameter 0).
class TypeLibPUSel : public TypeLib
{
public:
    explicit TypeLibPUSel(ItemOwner* owner);

    void setPuSel(int step);
    int getPuSel();

    static constexpr const char* typeName = "PickupSel";
};

// The converters a graph puts between outputs and inputs of different width.
class TypeLibMnSt : public TypeLib
{
public:
    explicit TypeLibMnSt(ItemOwner* owner);
    static constexpr const char* typeName = "MonoToSt";
};

class TypeLibStMn : public TypeLib
{
public:
    explicit TypeLibStMn(ItemOwner* owner);
    static constexpr const char* typeName = "StToMono";
};

// "Tuner": passes the audio unchanged and reports the detected pitch through
// the listener's tuner-pitch mode; without its bundle the stage has no module
// and the audio passes unchanged all the same.
class TypeLibTuner : public TypeLib
{
public:
    explicit TypeLibTuner(ItemOwner* owner);
    static constexpr const char* typeName = "Tuner";
};
